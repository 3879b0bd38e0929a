#include "SimOptions.h"

#include "CommandLine.h"

#include "common/Decimal.h"

namespace kestrel::sim {

namespace {

// The speeds the trainer's speed commands offer.
constexpr int32_t kSpeeds[] = {1, 2, 4, 8, 16, 32};

bool IsCommandSpeed(std::string_view text, int32_t* speed) {
  if (text.empty() || text.size() > 2) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const int32_t n = ParseDecimal(text);
  for (int32_t s : kSpeeds) {
    if (s == n) {
      *speed = n;
      return true;
    }
  }
  return false;
}

}  // namespace

const char* SimUsage() {
  return "usage: kestrel-sim ARCHIVE [--book BOOKARCHIVE] [--data DIR] [--settings setup.ini]\n"
         "                   [--speed 1|2|4|8|16|32] [--smooth] [--student] [--orders FILE]\n"
         "Replays the day archive on a simulated clock, runs the order script and prints\n"
         "the detailed deal export followed by the margin-account text.\n"
         "Script lines: HH:MM:SS,limit,buy|sell,PRICE,LOTS  HH:MM:SS,market,buy|sell,LOTS\n"
         "              HH:MM:SS,ladder,buy|sell,PRICE,LOTS HH:MM:SS,trigger,buy|sell,PRICE,LOTS\n"
         "              HH:MM:SS,cancel,NO  HH:MM:SS,cancel-all  HH:MM:SS,end\n";
}

std::string ParseSimOptions(const std::vector<std::string>& args, SimOptions* o) {
  *o = SimOptions{};
  CommandLineOptions known;
  known.flag = [o](const std::string& a) {
    if (a == "--smooth") return o->smooth = true;
    if (a == "--student") return o->student = true;
    return false;
  };
  known.takesValue = [](const std::string& a) { return a == "--speed"; };
  known.value = [o](const std::string&, const std::string& value) -> std::string {
    int32_t speed = 0;
    if (!IsCommandSpeed(value, &speed))
      return "--speed must be 1, 2, 4, 8, 16 or 32, not '" + value + "'";
    o->speed = speed;
    return "";
  };
  bool haveArchive = false;
  if (std::string error = WalkCommandLine(args, known, o, &o->help, &haveArchive); !error.empty())
    return error;
  if (o->help) return "";
  if (!haveArchive) return "no day archive given";
  if (o->smooth && o->speed && *o->speed != 1) return "--smooth runs at normal speed only";
  return "";
}

}  // namespace kestrel::sim
