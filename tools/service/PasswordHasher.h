#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "service/SlowCheckGate.h"

namespace kestrel::service {

// Salted slow password hashes (libsodium's Argon2id string format) with a cache of
// passwords already proven, because every page request carries the password and
// the client polls every few seconds. The cache holds keyed digests under a key
// that lives only in this process, never the password. Slow checks pass through
// a gate: a few run at once, a few more wait, and beyond that Verify and
// VerifyNothing throw ServiceBusy at once. Thread-safe.
class PasswordHasher {
 public:
  enum class Cost {
    kInteractive,  // libsodium's interactive limits: for real accounts
    kCheap,        // the library minimum: for tests and load runs only
  };

  static constexpr int kChecksAtOnce = 2;  // each takes tens of megabytes
  static constexpr int kChecksWaiting = 16;

  explicit PasswordHasher(Cost cost = Cost::kInteractive, int checksWaiting = kChecksWaiting);

  // The stored form of a password; empty when hashing failed (out of memory).
  std::string Hash(std::string_view password) const;
  bool Verify(std::string_view stored, std::string_view password);
  // Costs as much as a failed verification against `like` (any stored hash:
  // its cost is taken), so unknown ids answer as slowly as wrong passwords.
  void VerifyNothing(std::string_view password, std::string_view like = {});

  SlowCheckGate& gate() { return gate_; }

  using CostPair = std::pair<unsigned long long, size_t>;  // operations, memory bytes
  // The cost written in a stored Argon2id string; nothing for another format.
  static std::optional<CostPair> CostOf(std::string_view stored);

 private:
  using Digest = std::array<unsigned char, 32>;
  Digest DigestOf(std::string_view stored, std::string_view password) const;
  std::string DummyLike(std::string_view like);

  Cost cost_;
  std::array<unsigned char, 32> key_{};
  std::mutex mutex_;
  std::unordered_map<std::string, Digest> proven_;  // stored hash → digest
  std::map<CostPair, std::string> dummies_;         // a hash of nobody's password per cost
  SlowCheckGate gate_;
  std::string dummy_;
};

}  // namespace kestrel::service
