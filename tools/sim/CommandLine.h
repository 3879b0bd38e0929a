#pragma once

#include <functional>
#include <string>
#include <vector>

#include "RunFiles.h"

namespace kestrel::sim {

// What a headless program's command line knows besides the file options of
// RunFiles, "--help" and the one archive.
struct CommandLineOptions {
  // A flag without a value ("--smooth"); false when it is not one.
  std::function<bool(const std::string& flag)> flag;
  // Whether an option takes the next argument as its value.
  std::function<bool(const std::string& option)> takesValue;
  // Takes an option's value; an error text, empty when it is good.
  std::function<std::string(const std::string& option, const std::string& value)> value;
};

// Walks the arguments after the program name: options may come before or
// after the archive, each takes its value as the next argument. Fills the file
// options and the archive of `files` and sets `help`. An error text, empty
// when every argument was understood; a missing archive is not checked here.
std::string WalkCommandLine(const std::vector<std::string>& args, const CommandLineOptions& known,
                            RunFiles* files, bool* help, bool* haveArchive);

}  // namespace kestrel::sim
