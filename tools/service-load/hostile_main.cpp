// kestrel-service-hostile: attacks a running kestrel-service on 127.0.0.1 the
// way a hostile client would (a flood of unknown ids, slow clients, endless
// headers) and prints how long ordinary requests take meanwhile. A benchmark:
// it prints figures and passes no judgement.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "HostileLoad.h"
#include "service/TextLines.h"

using namespace kestrel::service;
using namespace kestrel::service::load;

namespace {

// Printed to stderr, with exit status 2, for any unknown flag, out-of-range number, dangling flag
// or missing port.
constexpr const char* kUsage =
    "usage: kestrel-service-hostile --port PORT [--attack none|unknown-ids|slow|headers]\n"
    "       [--clients N] [--seconds S] [--header-mb MB] [--pid PID]\n"
    "The service's data folder needs the practice account demo (password demo).\n";

// Takes the vector by value so sorting leaves the caller's order alone. The index is fraction
// times count, clamped to the last element. With 10 values, 0.5 picks index 5 (the sixth smallest)
// and 0.9 picks index 9, the largest. An empty list gives 0.
double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(fraction * values.size()))];
}

// VmRSS and VmHWM of the service process, in MiB.
std::string MemoryOf(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
  std::string line, out;
  while (std::getline(status, line)) {
    // rfind at position 0 tests for a prefix. The number starts after the six-character label, and
    // atol skips the blanks before it.
    if (line.rfind("VmRSS:", 0) == 0 || line.rfind("VmHWM:", 0) == 0) {
      const long kib = std::atol(line.c_str() + 6);
      // substr(0, 5) keeps the label without its colon. Integer division drops the remainder, so
      // 1500 KiB prints as 1 MiB.
      out += line.substr(0, 5) + " " + std::to_string(kib / 1024) + " MiB  ";
    }
  }
  // An unreadable status file yields no lines, so a wrong or finished pid prints this marker
  // instead of an empty field.
  return out.empty() ? "(no such process)" : out;
}

void PrintTimes(const char* what, const std::vector<double>& ms) {
  // ms.size() counts only the requests that were answered, so unanswered probes are reported
  // separately rather than as times.
  std::printf("%-34s %4zu answered, p50 %8.2f ms, p90 %8.2f ms, max %8.2f ms\n", what, ms.size(),
              Percentile(ms, 0.5), Percentile(ms, 0.9),
              ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()));
}

}  // namespace

int main(int argc, char** argv) {
  HostileOptions options;
  std::string pid, attack = "none";
  // Arguments are read as flag-value pairs. A trailing flag without a value is skipped here and
  // caught by the argc check below.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i], value = argv[i + 1];
    const auto number = ParseInteger(value);
    if (arg == "--attack") {
      attack = value;
    } else if (arg == "--pid") {
      pid = value;
    } else if (!number || *number < 1) {
      std::cerr << kUsage;
      return 2;
    } else if (arg == "--port" && *number < 65536) {
      options.port = static_cast<int>(*number);
    } else if (arg == "--clients" && *number <= 2000) {
      options.clients = static_cast<int>(*number);
    } else if (arg == "--seconds" && *number <= 3600) {
      options.duration = std::chrono::seconds(*number);
    } else if (arg == "--header-mb" && *number <= 4096) {
      // Shifting by 20 turns MiB into bytes: --header-mb 4 gives 4194304.
      options.headerBytes = *number << 20;
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  // An even argc means an odd number of words after the program name, that is, a flag left without
  // a value. A port still at 0 means no accepted --port.
  if (argc % 2 == 0 || options.port == 0) {
    std::cerr << kUsage;
    return 2;
  }
  // With "none" the attack stays at whatever HostileOptions holds by default, and only the
  // ordinary probes run.
  if (attack == "unknown-ids") {
    options.attack = Attack::kUnknownIds;
  } else if (attack == "slow") {
    options.attack = Attack::kSlowClients;
  } else if (attack == "headers") {
    options.attack = Attack::kEndlessHeaders;
  } else if (attack != "none") {
    std::cerr << kUsage;
    return 2;
  }

  std::printf("attack %s, %d clients, %lld s against 127.0.0.1:%d\n", attack.c_str(),
              options.clients, static_cast<long long>(options.duration.count()), options.port);
  if (!pid.empty()) std::printf("service memory before  %s\n", MemoryOf(pid).c_str());
  const HostileReport r = RunHostile(options);
  PrintTimes("page without a password", r.pageMs);
  PrintTimes("user data, password proven", r.provenMs);
  std::printf("probes unanswered                  %d\n", r.unansweredProbes);
  std::printf("attack requests or connections     %lld\n", static_cast<long long>(r.attacks));
  std::printf("  refused after a password check   %lld\n",
              static_cast<long long>(r.refusedAfterCheck));
  std::printf("  turned away (503 or 4xx)         %lld\n", static_cast<long long>(r.turnedAway));
  std::printf("  dropped by the service           %lld\n", static_cast<long long>(r.dropped));
  std::printf("  unanswered                       %lld\n", static_cast<long long>(r.unanswered));
  // The average over all attack connections, in KiB. Only printed when there was at least one,
  // which avoids a division by zero.
  if (options.attack == Attack::kEndlessHeaders && r.attacks > 0)
    std::printf(
        "header bytes sent per connection   %.0f KiB before the service closed it "
        "(the kernel buffers a few MiB)\n",
        r.headerBytesSent / 1024.0 / static_cast<double>(r.attacks));
  if (!pid.empty()) std::printf("service memory after   %s\n", MemoryOf(pid).c_str());
  return 0;
}
