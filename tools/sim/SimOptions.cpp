/*
 * Parses kestrel-sim's arguments into a fresh SimOptions. Three callbacks teach WalkCommandLine
 * the sim-only options and write straight into the options. Cross-checks then decide between a
 * single run and a batch. A speed must be one of the six trainer speeds, and --jobs a number from
 * 1 to 256.
 */
#include "SimOptions.h"

#include "CommandLine.h"

#include "common/Decimal.h"

namespace kestrel::sim {

namespace {

// The speeds the trainer's speed commands offer.
constexpr int32_t kSpeeds[] = {1, 2, 4, 8, 16, 32};

// Only one or two digits pass, so "3" gets past the digit test but matches no speed and is
// refused.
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
         "       kestrel-sim --batch SCRIPTS_DIR --days DAYS_DIR [--jobs N] [--csv OUT]\n"
         "                   [--data DIR] [--settings setup.ini] [--speed N] [--smooth] [--student]\n"
         "Replays the day archive on a simulated clock, runs the order script and prints\n"
         "the detailed deal export followed by the margin-account text.\n"
         "With --batch every script of SCRIPTS_DIR runs against every day archive of\n"
         "DAYS_DIR (with its book when the folder holds it) and one CSV row per pair\n"
         "gives the margin-account figures or the failure's messages.\n"
         "Script lines: HH:MM:SS,limit,buy|sell,PRICE,LOTS  HH:MM:SS,market,buy|sell,LOTS\n"
         "              HH:MM:SS,ladder,buy|sell,PRICE,LOTS HH:MM:SS,trigger,buy|sell,PRICE,LOTS\n"
         "              HH:MM:SS,cancel,NO  HH:MM:SS,cancel-all  HH:MM:SS,end\n";
}

std::string ParseSimOptions(const std::vector<std::string>& args, SimOptions* o) {
  *o = SimOptions{};
  CommandLineOptions known;
  known.flag = [o](const std::string& a) {
    // Each flag returns the assigned true, telling WalkCommandLine that the argument was consumed.
    if (a == "--smooth") return o->smooth = true;
    if (a == "--student") return o->student = true;
    return false;
  };
  known.takesValue = [](const std::string& a) {
    return a == "--speed" || a == "--batch" || a == "--days" || a == "--csv" || a == "--jobs";
  };
  // Only options accepted by takesValue reach here, so anything other than --batch, --days, --csv
  // or --jobs is --speed.
  known.value = [o](const std::string& a, const std::string& value) -> std::string {
    std::optional<std::filesystem::path>* folderOrFile = a == "--batch" ? &o->batchScripts
                                                         : a == "--days"  ? &o->batchDays
                                                         : a == "--csv"   ? &o->csv
                                                                          : nullptr;
    if (folderOrFile != nullptr) {
      *folderOrFile = value;
      return "";
    }
    if (a == "--jobs") {
      // Capping at three digits bounds the number before ParseDecimal. "1000" fails the length
      // test, while "0" and "300" reach the range test and fail it.
      const bool digits = !value.empty() && value.size() <= 3 &&
                          value.find_first_not_of("0123456789") == std::string::npos;
      const int32_t n = digits ? ParseDecimal(value) : 0;
      if (n < 1 || n > 256) return "--jobs must be a number from 1 to 256, not '" + value + "'";
      o->jobs = n;
      return "";
    }
    int32_t speed = 0;
    if (!IsCommandSpeed(value, &speed))
      return "--speed must be 1, 2, 4, 8, 16 or 32, not '" + value + "'";
    o->speed = speed;
    return "";
  };
  bool haveArchive = false;
  // o is passed as the RunFiles, so the file options and the archive land directly in the
  // SimOptions.
  if (std::string error = WalkCommandLine(args, known, o, &o->help, &haveArchive); !error.empty())
    return error;
  // With --help no cross-check runs, so "--help --csv x" succeeds.
  if (o->help) return "";
  if (o->batchScripts) {
    if (!o->batchDays) return "--batch needs --days DAYS_DIR";
    if (haveArchive) return "--batch takes no archive ('" + o->archive.string() + "')";
    if (o->orders) return "--batch takes its scripts from the folder, not --orders";
    if (o->book) return "--batch takes the books from the days folder, not --book";
  } else {
    if (o->batchDays) return "--days needs --batch";
    if (o->csv) return "--csv needs --batch";
    // The reset leaves the default, so any --jobs other than 1 without --batch is refused, while
    // --jobs 1 passes unnoticed.
    if (o->jobs != 1) return "--jobs needs --batch";
    if (!haveArchive) return "no day archive given";
  }
  // An unset speed counts as normal, so --smooth alone or with --speed 1 is accepted, but --smooth
  // --speed 4 is not.
  if (o->smooth && o->speed && *o->speed != 1) return "--smooth runs at normal speed only";
  return "";
}

}  // namespace kestrel::sim
