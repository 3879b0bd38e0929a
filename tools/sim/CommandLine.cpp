/*
 * Walks the arguments once from left to right, trying each against help, the caller's flags, the
 * file options of RunFiles and then the caller's value options, in that order. Whatever none of
 * these claims must be the single archive.
 */
#include "CommandLine.h"

namespace kestrel::sim {

std::string WalkCommandLine(const std::vector<std::string>& args, const CommandLineOptions& known,
                            RunFiles* files, bool* help, bool* haveArchive) {
  *haveArchive = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      *help = true;
      continue;
    }
    if (known.flag && known.flag(a)) continue;
    std::optional<std::filesystem::path>* path = files->FileOption(a);
    if (path != nullptr || (known.takesValue && known.takesValue(a))) {
      // A value that is missing or empty is an error, so "--orders" as the last argument, or
      // followed by "", stops the walk.
      if (i + 1 >= args.size() || args[i + 1].empty()) return a + " needs a value";
      const std::string& value = args[++i];
      if (path != nullptr) {
        *path = value;
        continue;
      }
      if (std::string error = known.value(a, value); !error.empty()) return error;
      continue;
    }
    // A lone "-" is too short to count as an option, so it becomes the archive.
    if (a.size() > 1 && a[0] == '-') return "unknown option " + a;
    if (*haveArchive) return "more than one archive given ('" + a + "')";
    files->archive = a;
    *haveArchive = true;
  }
  return "";
}

}  // namespace kestrel::sim
