/*
 * Turns kestrel-snap's arguments into SnapOptions. sim::WalkCommandLine walks the arguments, asks
 * `takesValue` which options consume the next argument, and hands each such option and its value
 * to the `value` callback here, which checks and stores it. Checks that need the whole command
 * line (required options, and the size against --pane) run after the walk. Every check reports an
 * error text; an empty text means success.
 */
#include "SnapOptions.h"

#include <optional>
#include <string_view>

#include "CommandLine.h"
#include "SimScript.h"
#include "common/Decimal.h"
#include "common/FileUtil.h"
#include "replay/ReplayClock.h"

namespace kestrel::snap {

namespace {

// 13:45:00, the end of the day's data.
constexpr int32_t kLastSecond = 49500;
// Five digits cap a size side at 99999, so it always fits in an int; the real range is checked
// later by CheckSize.
constexpr size_t kMaxSizeDigits = 5;

// Accepts only one to five plain digits, with no sign, space or empty side, so '+800' or '' are
// refused before ParseDecimal sees them.
std::optional<int> SizeNumber(std::string_view text) {
  if (text.empty() || text.size() > kMaxSizeDigits) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return ParseDecimal(text);
}

// The time must parse and lie between the replay's origin and kLastSecond: 13:45:01 is 49501 and
// is refused. The text is kept as given so later messages repeat it.
std::string ParseUntil(const std::string& text, SnapOptions* o) {
  const std::optional<int32_t> second = sim::ParseClockTime(text);
  if (!second) return "--until must be a time HH:MM:SS, not '" + text + "'";
  if (*second < kReplayOriginSeconds || *second > kLastSecond)
    return "--until must lie from 08:45:00 to 13:45:00, not " + text;
  o->until = *second;
  o->untilText = text;
  return "";
}

// Splits at the first x or X, so '1920x1080' gives 1920 and 1080. Without an x both sides stay
// empty and the text is refused. A second x lands in the height side and fails the digit check, so
// '1x2x3' is refused too.
std::string ParseSize(const std::string& text, SnapOptions* o) {
  const size_t x = text.find_first_of("xX");
  const std::optional<int> w =
      x == std::string::npos ? std::nullopt : SizeNumber(text.substr(0, x));
  const std::optional<int> h =
      x == std::string::npos ? std::nullopt : SizeNumber(text.substr(x + 1));
  if (!w || !h) return "--size must be WIDTHxHEIGHT in pixels, not '" + text + "'";
  o->size = PixelSize{*w, *h};
  return "";
}

// Checked once every option is read: the least size depends on --pane.
std::string CheckSize(const SnapOptions& o) {
  // Without --size there is nothing to check; RunSnap picks the default window size or leaves the
  // pane as laid out.
  if (!o.size) return "";
  const auto [width, height] = *o.size;
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  // The least size depends on --pane: 100x30 passes for a pane but fails for the whole window,
  // which needs 800x600.
  const int minWidth = o.pane != nullptr ? kPaneMinWidth : kWindowMinWidth;
  const int minHeight = o.pane != nullptr ? kPaneMinHeight : kWindowMinHeight;
  if (width < minWidth || height < minHeight)
    return "--size " + size + " is smaller than the least " +
           (o.pane != nullptr ? "pane of " : "window of ") + std::to_string(minWidth) + "x" +
           std::to_string(minHeight);
  // The upper limit is the same with or without --pane.
  if (width > kMaxWidth || height > kMaxHeight)
    return "--size " + size + " is larger than the most of " + std::to_string(kMaxWidth) + "x" +
           std::to_string(kMaxHeight);
  return "";
}

// Compares the last four characters of the file name, ignoring case, so 'out.PNG' passes. The name
// must be longer than '.png', so a bare '.png', or a path ending in a folder separator (empty file
// name), is refused.
bool EndsWithPng(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  return name.size() > 4 &&
         EqualsIgnoreCase(std::string_view(name).substr(name.size() - 4), ".png");
}

}  // namespace

// The pane list comes from the pane table, joined with '|', so the usage always names exactly what
// FindSnapPane accepts.
std::string SnapUsage() {
  return "usage: kestrel-snap ARCHIVE --until HH:MM:SS --out FILE.png [--book BOOKARCHIVE]\n"
         "                    [--data DIR] [--settings setup.ini] [--orders FILE]\n"
         "                    [--size WIDTHxHEIGHT] [--pane " +
         SnapPaneNames("|") +
         "]\n"
         "                    [--tab 0..4] [--colours black|white]\n"
         "Replays the day archive in the trainer's main window, offscreen, on a simulated\n"
         "clock up to --until (08:45:00..13:45:00), running the order script as kestrel-sim\n"
         "does, and writes a picture of the window as PNG. Speed, panes and colours come\n"
         "from the settings, which are never written to.\n"
         "--size   the window's size (default 1920x1080, at least 800x600); with --pane\n"
         "         the pane's size (default: as the window lays it out)\n"
         "--pane   one pane alone; a pane the settings hide is shown with its window\n"
         "         command first, as the user would; the book pane needs --book;\n"
         "         ladder, simple, easy and account are the order panels and the\n"
         "         account window, opened before the session as a user trading from\n"
         "         them would\n"
         "--tab    the account window's tab: 0 orders, 1 pending, 2 open lots,\n"
         "         3 deals (the default), 4 margin account\n"
         "--book   the day's recorded five-level book, used as if switched on\n"
         "--colours the whole-window black or white colour preset instead of the\n"
         "         settings' colours\n";
}

// Resets *o first, so a struct that is parsed again keeps nothing from an earlier parse.
std::string ParseSnapOptions(const std::vector<std::string>& args, SnapOptions* o) {
  *o = SnapOptions{};
  bool haveUntil = false;
  sim::CommandLineOptions known;
  known.takesValue = [](const std::string& a) {
    return a == "--until" || a == "--size" || a == "--pane" || a == "--out" || a == "--tab" ||
           a == "--colours";
  };
  // haveUntil is set as soon as --until is seen; a bad value still fails through ParseUntil's
  // error text.
  known.value = [o, &haveUntil](const std::string& a, const std::string& value) -> std::string {
    if (a == "--until") {
      haveUntil = true;
      return ParseUntil(value, o);
    }
    if (a == "--size") return ParseSize(value, o);
    if (a == "--colours") {
      if (value != "black" && value != "white")
        return "--colours must be black or white, not '" + value + "'";
      o->colours = value == "black" ? ColourPreset::Black : ColourPreset::White;
      return "";
    }
    if (a == "--tab") {
      // Exactly one character from 0 to 4, so '03' or '5' are refused.
      if (value.size() != 1 || value[0] < '0' || value[0] > '4')
        return "--tab must be 0 to 4, not '" + value + "'";
      o->tab = value[0] - '0';
      return "";
    }
    if (a == "--pane") {
      o->pane = FindSnapPane(value);
      if (o->pane == nullptr) return "unknown pane '" + value + "' (" + SnapPaneNames() + ")";
      return "";
    }
    // Any value option not matched above is taken as --out.
    o->out = value;
    if (!EndsWithPng(o->out)) return "--out must name a .png file, not '" + value + "'";
    return "";
  };
  bool haveArchive = false;
  if (std::string error = sim::WalkCommandLine(args, known, o, &o->help, &haveArchive);
      !error.empty())
    return error;
  // With --help the required options are not demanded, so '--help' alone succeeds.
  if (o->help) return "";
  if (!haveArchive) return "no day archive given";
  if (!haveUntil) return "no --until time given";
  if (o->out.empty()) return "no --out picture given";
  // Size is checked last because --pane, which sets the least size, may come after --size.
  return CheckSize(*o);
}

}  // namespace kestrel::snap
