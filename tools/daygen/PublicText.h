#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Calendar.h"

namespace kestrel::daygen {

// One line of a downloaded exchange file, as UTF-8 text without its line end.
struct SourceLine {
  int number = 0;  // 1-based
  std::string text;
  bool ended = true;  // false for a last line the file cuts off without a line end
};

// A downloaded file's text: the name messages call it by, and its lines.
struct SourceText {
  std::string name;
  std::vector<SourceLine> lines;
};

// "NAME line N: what" (or "NAME: what" for line 0), the form of every import message.
std::string SourceMessage(const std::string& name, int line, const std::string& what);

// Turns a downloaded file's bytes into lines. A zip is opened and its one
// member read (the exchanges pack one CSV or .rpt file). A web page or a file
// too small to hold a table is refused: the exchanges answer those for a day
// without trading. The text is CP950, or UTF-8 throughout (a file saved again
// by a spreadsheet); a line in neither is refused as mixed encodings. An
// error text naming the file and the line, empty on success.
std::string DecodePublicFile(const std::string& name, const std::string& bytes, SourceText* text);

// One row of a table: its line and its cells, trimmed.
struct TableRow {
  int line = 0;
  std::vector<std::string> cells;
  bool ended = true;

  // The cell of a column; empty for a column the row does not reach (or -1,
  // a column the header lacks).
  std::string Cell(int column) const {
    return column >= 0 && static_cast<size_t>(column) < cells.size()
               ? cells[static_cast<size_t>(column)]
               : std::string();
  }
};

// A table of a source text: the header row, the lines above it (titles) and
// the non-empty rows below it.
struct SourceTable {
  std::string file;
  int headerLine = 0;
  bool fixedWidth = false;
  std::vector<std::string> header;
  std::vector<SourceLine> preamble;
  std::vector<TableRow> rows;

  // The column named by one of `names`: an exact name first, then a name that
  // begins with one of them (headers add units and notes in brackets).
  // Blanks and quotes are ignored and full-width brackets read as ASCII. -1
  // when there is none.
  int Column(std::initializer_list<std::string_view> names) const;
};

// Finds the header among the first lines of the text: the first line with a
// cell named `key` (compared as Column compares). Comma-separated cells, with
// quotes and ="..." cells as the stock exchange writes them; or fixed-width
// columns when a line of dashes follows the header (the columns are the runs
// of dashes, a CP950 character two wide). Nothing when no line has the key.
std::optional<SourceTable> FindTable(const SourceText& text, std::string_view key);

// A header name as compared: blanks and quotes dropped, full-width brackets
// and plus signs as ASCII.
std::string NormalisedName(std::string_view name);

// A number of a cell: optional sign, digits with thousands separators, an
// optional fraction. Nothing for anything else (an empty cell, "-", text).
std::optional<double> ParseNumber(std::string_view cell);
// A whole number of a cell (a fraction of zeros allowed); nothing otherwise.
std::optional<int64_t> ParseWhole(std::string_view cell);

// A date written in a file name: YYYY_MM_DD, YYYY-MM-DD or YYYYMMDD.
std::optional<Date> DateInName(std::string_view name);
// A date in a title line: the Republic-era "110年08月05日" or YYYY/MM/DD.
std::optional<Date> DateInTitle(std::string_view text);
// A date cell: YYYYMMDD or YYYY/MM/DD (YYYY-MM-DD).
std::optional<Date> ParseDateCell(std::string_view cell);

}  // namespace kestrel::daygen
