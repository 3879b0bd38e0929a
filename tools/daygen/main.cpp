// kestrel-daygen: writes practice trading days, imports real ones from the exchanges'
// public files, and packs or unpacks day archives.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "DayFacts.h"
#include "DayGenerator.h"
#include "DayImport.h"
#include "DayPacking.h"

namespace {

void Usage() {
  std::fprintf(
      stderr,
      "usage:\n"
      "  kestrel-daygen generate --from YYYY-MM-DD --to YYYY-MM-DD --seed N --out DIR\n"
      "                          [--pattern random|rising|falling|oscillating|"
      "long-squeeze|short-squeeze] [--training N]\n"
      "  kestrel-daygen import --futures FILE [--index FILE] [--stats FILE] [--daily FILE]\n"
      "                        [--reference PRICE] [--month YYYYMM] --out DIR\n"
      "  kestrel-daygen import --futures-dir DIR [--daily FILE] [--month YYYYMM] --out DIR\n"
      "  kestrel-daygen check ARCHIVE|DIR...\n"
      "  kestrel-daygen pack DIR ARCHIVE\n"
      "  kestrel-daygen unpack ARCHIVE DIR\n");
}

// --key value pairs; false on a malformed or unknown option.
bool ParseOptions(int argc, char** argv, int first, const std::vector<std::string>& known,
                  std::map<std::string, std::string>* options) {
  for (int i = first; i < argc; i += 2) {
    const std::string key = argv[i];
    if (key.rfind("--", 0) != 0 || i + 1 >= argc) {
      std::fprintf(stderr, "kestrel-daygen: expected --option value at '%s'\n", argv[i]);
      return false;
    }
    bool ok = false;
    for (const auto& k : known) ok = ok || k == key.substr(2);
    if (!ok) {
      std::fprintf(stderr, "kestrel-daygen: unknown option %s\n", key.c_str());
      return false;
    }
    (*options)[key.substr(2)] = argv[i + 1];
  }
  return true;
}

// The day archives of the arguments: files as given, folders (or their DATA/)
// searched for TICK_YYYY_MM_DD.zip.
std::vector<std::string> DayArchives(int argc, char** argv, int first) {
  namespace fs = std::filesystem;
  std::vector<std::string> archives;
  for (int i = first; i < argc; ++i) {
    fs::path path = argv[i];
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
      archives.push_back(path.string());
      continue;
    }
    if (fs::is_directory(path / "DATA", ec)) path /= "DATA";
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(path, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.size() == 19 && name.rfind("TICK_", 0) == 0 && name[9] == '_')
        found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    archives.insert(archives.end(), found.begin(), found.end());
  }
  return archives;
}

// Prints the facts of the days beside their target ranges: 0 when every fact is
// in range, 1 when one is not or a day cannot be read.
int Check(int argc, char** argv) {
  using namespace kestrel::daygen;
  const std::vector<std::string> archives = DayArchives(argc, argv, 2);
  if (archives.empty()) {
    std::fprintf(stderr, "kestrel-daygen: no day archive (TICK_YYYY_MM_DD.zip) to check\n");
    return 1;
  }
  std::vector<DayFacts> days;
  for (const std::string& archive : archives) {
    DayFacts facts;
    const std::string error = MeasureDayArchive(archive, &facts);
    if (!error.empty()) {
      std::fprintf(stderr, "kestrel-daygen: %s\n", error.c_str());
      return 1;
    }
    days.push_back(facts);
  }
  std::sort(days.begin(), days.end(),
            [](const DayFacts& a, const DayFacts& b) { return a.date < b.date; });
  bool failed = false;
  std::fputs(FactsReport(days, &failed).c_str(), stdout);
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kestrel::daygen;
  if (argc < 2) {
    Usage();
    return 2;
  }
  const std::string command = argv[1];
  std::string error;
  if (command == "generate") {
    std::map<std::string, std::string> o;
    if (!ParseOptions(argc, argv, 2, {"from", "to", "seed", "out", "pattern", "training"}, &o)) {
      Usage();
      return 2;
    }
    GenerateRequest request;
    error = ParseGenerateRequest(o, &request);
    if (error.empty()) error = Generate(request);
  } else if (command == "import") {
    std::map<std::string, std::string> o;
    if (!ParseOptions(
            argc, argv, 2,
            {"futures", "futures-dir", "index", "stats", "daily", "reference", "month", "out"},
            &o)) {
      Usage();
      return 2;
    }
    ImportRequest request;
    error = ParseImportRequest(o, &request);
    std::vector<std::string> report;
    if (error.empty()) error = Import(request, &report);
    for (const std::string& line : report) std::printf("%s\n", line.c_str());
  } else if (command == "check" && argc >= 3) {
    return Check(argc, argv);
  } else if (command == "pack" && argc == 4) {
    error = PackDayArchive(argv[2], argv[3]);
  } else if (command == "unpack" && argc == 4) {
    error = UnpackDayArchive(argv[2], argv[3]);
  } else {
    Usage();
    return 2;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "kestrel-daygen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
