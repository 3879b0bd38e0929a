#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "RunFiles.h"
#include "SnapPanes.h"
#include "charts/ColourSchemes.h"

namespace kestrel::snap {

// The picture's limits: the window's own least size, and an 8K screen.
inline constexpr int kWindowMinWidth = 800;
inline constexpr int kWindowMinHeight = 600;
// A pane is never laid out lower than 30 pixels; below 100 pixels wide no
// list shows a whole column.
inline constexpr int kPaneMinWidth = 100;
inline constexpr int kPaneMinHeight = 30;
inline constexpr int kMaxWidth = 7680;
inline constexpr int kMaxHeight = 4320;
// The window's size when --size is not given.
inline constexpr int kDefaultWidth = 1920;
inline constexpr int kDefaultHeight = 1080;

struct PixelSize {
  int width = 0;
  int height = 0;
};

// The snapshot's command line: the files it reads (as kestrel-sim), the
// simulated time to stop at, the picture's size and pane, and the PNG to
// write. Plain value; not thread-safe.
struct SnapOptions : sim::RunFiles {
  int32_t until = 0;      // seconds of the day, 08:45:00..13:45:00
  std::string untilText;  // HH:MM:SS as given
  // --size; without it the window's default size, or the pane's size as the
  // window lays it out.
  std::optional<PixelSize> size;
  const SnapPane* pane = nullptr;  // --pane; the whole window when null
  int tab = 3;                     // --tab: the account window's tab, 0..4
  // --colours black|white: a whole-window preset over the settings' colours.
  std::optional<ColourPreset> colours;
  std::filesystem::path out;
  bool help = false;
};

// The usage text.
std::string SnapUsage();

// Reads the arguments after the program name; an error text, empty on
// success. Options may come before or after the archive; each takes its value
// as the next argument. --until and --out are required.
std::string ParseSnapOptions(const std::vector<std::string>& args, SnapOptions* options);

}  // namespace kestrel::snap
