#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrel::service::load {

enum class Attack {
  kNone,
  kUnknownIds,      // logins for ids that do not exist, each with a slow check
  kSlowClients,     // requests sent a byte every few seconds, never finished
  kEndlessHeaders,  // header lines without end
};

struct HostileOptions {
  int port = 0;
  Attack attack = Attack::kNone;
  int clients = 200;
  std::chrono::seconds duration{20};
  std::chrono::milliseconds probeInterval{250};
  std::chrono::seconds slowByteInterval{3};
  int64_t headerBytes = 200ll << 20;  // per client, endless headers
};

struct HostileReport {
  // A page without a password, and the user data of an account whose
  // password is already proven, asked again and again during the attack.
  std::vector<double> pageMs, provenMs;
  int unansweredProbes = 0;
  // What the attackers saw.
  int64_t attacks = 0;            // requests or connections started
  int64_t refusedAfterCheck = 0;  // unknown id answered "0"
  int64_t turnedAway = 0;         // answered busy (503) or refused (4xx)
  int64_t dropped = 0;            // closed by the service before finishing
  int64_t unanswered = 0;         // no reply at all
  int64_t headerBytesSent = 0;
};

// Runs the attack against a service on 127.0.0.1:port for the duration while
// probing it with ordinary requests; the account "demo" (password "demo") is
// used for the proven-password probe.
HostileReport RunHostile(const HostileOptions& options);

}  // namespace kestrel::service::load
