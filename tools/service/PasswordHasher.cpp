/*
 * Hashes passwords with Argon2id and checks them, remembering proven pairs so a repeated login
 * skips the slow check. Verify first looks up a keyed digest of the stored hash and password and
 * compares it in constant time; only on a miss does it take a pass from the gate and run the slow
 * verification, caching the digest when that succeeds. VerifyNothing spends the same kind of pass
 * on a dummy hash at the cost parsed from a known hash, for ids that have none.
 */
#include "service/PasswordHasher.h"

#include <sodium.h>

#include <cstdlib>
#include <stdexcept>

namespace kestrel::service {

namespace {

// Both caches are cleared whole when they reach these caps.
constexpr size_t kMaxProven = 100000;
constexpr size_t kMaxDummies = 4;
constexpr const char* kNobodysPassword = "not a password of anyone";

void InitSodium() {
  // sodium_init runs once, on the first call; a failure throws on that call and on every later
  // one.
  static const int status = sodium_init();
  if (status < 0) throw std::runtime_error("libsodium cannot be initialised");
}

}  // namespace

// "$argon2id$v=19$m=65536,t=2,p=1$...": memory in KiB, iterations, one lane.
std::optional<PasswordHasher::CostPair> PasswordHasher::CostOf(std::string_view stored) {
  constexpr std::string_view kPrefix = "$argon2id$v=19$m=";
  if (stored.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  // At most 40 characters are copied, giving strtoull a terminated buffer.
  const std::string rest(stored.substr(kPrefix.size(), 40));
  char* end = nullptr;
  const unsigned long long kib = std::strtoull(rest.c_str(), &end, 10);
  if (end == rest.c_str() || std::string_view(end).substr(0, 3) != ",t=") return std::nullopt;
  const char* ops = end + 3;
  const unsigned long long iterations = std::strtoull(ops, &end, 10);
  if (end == ops || std::string_view(end).substr(0, 5) != ",p=1$") return std::nullopt;
  // Checked in KiB before multiplying so the byte count cannot overflow; "m=65536,t=2,p=1$" gives
  // 2 iterations and 67108864 bytes, kept if within libsodium's limits.
  if (kib > crypto_pwhash_MEMLIMIT_SENSITIVE / 1024) return std::nullopt;
  const unsigned long long bytes = kib * 1024;
  if (iterations < crypto_pwhash_OPSLIMIT_MIN || iterations > crypto_pwhash_OPSLIMIT_SENSITIVE ||
      bytes < crypto_pwhash_MEMLIMIT_MIN)
    return std::nullopt;
  return std::make_pair(iterations, static_cast<size_t>(bytes));
}

PasswordHasher::PasswordHasher(Cost cost, int checksWaiting)
    : cost_(cost), gate_(kChecksAtOnce, checksWaiting) {
  InitSodium();
  // A new key in each process, so cached digests mean nothing to another run.
  randombytes_buf(key_.data(), key_.size());
  dummy_ = Hash(kNobodysPassword);
}

std::string PasswordHasher::Hash(std::string_view password) const {
  const unsigned long long ops =
      cost_ == Cost::kCheap ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  const size_t memory =
      cost_ == Cost::kCheap ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), ops, memory) != 0) return {};
  return out;
}

PasswordHasher::Digest PasswordHasher::DigestOf(std::string_view stored,
                                                std::string_view password) const {
  Digest digest{};
  crypto_generichash_state state;
  crypto_generichash_init(&state, key_.data(), key_.size(), digest.size());
  // The stored hash is salted, so the digest is bound to this account and hash.
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(stored.data()),
                            stored.size());
  const unsigned char zero = 0;
  crypto_generichash_update(&state, &zero, 1);
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(password.data()),
                            password.size());
  crypto_generichash_final(&state, digest.data(), digest.size());
  return digest;
}

bool PasswordHasher::Verify(std::string_view stored, std::string_view password) {
  // A terminated copy for crypto_pwhash_str_verify, which also serves as the cache key.
  const std::string key(stored);
  const Digest digest = DigestOf(stored, password);
  {
    std::lock_guard lock(mutex_);
    auto it = proven_.find(key);
    // A wrong password for a proven hash gives another digest and still takes the slow path.
    if (it != proven_.end() && sodium_memcmp(it->second.data(), digest.data(), digest.size()) == 0)
      return true;
  }
  bool ok = false;
  {
    const SlowCheckGate::Pass pass = gate_.Enter();
    // Without a pass the check throws ServiceBusy instead of running.
    if (!pass) throw ServiceBusy();
    ok = crypto_pwhash_str_verify(key.c_str(), password.data(), password.size()) == 0;
  }
  if (ok) {
    std::lock_guard lock(mutex_);
    if (proven_.size() >= kMaxProven) proven_.clear();
    proven_[key] = digest;
  }
  return ok;
}

void PasswordHasher::VerifyNothing(std::string_view password, std::string_view like) {
  const SlowCheckGate::Pass pass = gate_.Enter();
  if (!pass) throw ServiceBusy();
  const std::string dummy = DummyLike(like);
  const int ignored = crypto_pwhash_str_verify(dummy.c_str(), password.data(), password.size());
  static_cast<void>(ignored);
}

// Accounts hashed at another cost than this process's (made with or without
// --cheap-hash) would otherwise tell unknown ids from known ones by the time.
// Called with a turn of the gate: making a dummy costs one slow hash, once.
std::string PasswordHasher::DummyLike(std::string_view like) {
  const auto cost = CostOf(like);
  if (!cost) return dummy_;
  {
    std::lock_guard lock(mutex_);
    if (auto it = dummies_.find(*cost); it != dummies_.end()) return it->second;
  }
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, kNobodysPassword, std::char_traits<char>::length(kNobodysPassword),
                            cost->first, cost->second, crypto_pwhash_ALG_ARGON2ID13) != 0)
    return dummy_;
  std::lock_guard lock(mutex_);
  if (dummies_.size() >= kMaxDummies) dummies_.clear();
  // The slow hash runs outside the lock, so two threads may make the same dummy; emplace keeps the
  // first one stored and returns it.
  return dummies_.emplace(*cost, out).first->second;
}

}  // namespace kestrel::service
