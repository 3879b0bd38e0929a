// kestrel-fuzz-seeds: writes the seed corpora that need the archive code (day
// archives as plain zips, day members, training notes in each encoding, the
// day download's replies) from practice data made by kestrel-daygen.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "DayReplay.h"
#include "common/FileUtil.h"
#include "common/TextCodec.h"
#include "tradingday/ArchiveWriter.h"
#include "tradingday/Scramble.h"
#include "tradingday/ZipReader.h"

namespace {

using namespace kestrel;
namespace fs = std::filesystem;

constexpr char kReplySeparator = '\x1e';

std::optional<std::vector<ArchiveMember>> Members(const fs::path& stored) {
  std::optional<std::string> bytes = ReadWholeFile(stored);
  if (!bytes) return std::nullopt;
  Descramble(*bytes);
  ZipReader zip;
  if (!zip.Open(std::move(*bytes))) return std::nullopt;
  std::vector<ArchiveMember> members;
  bool ok = true;
  zip.ForEachMember([&](const std::string& name, std::optional<std::string> member) {
    if (!member) return ok = false;
    members.push_back({name, std::move(*member)});
    return true;
  });
  if (!ok) return std::nullopt;
  return members;
}

// Day members as they lie inside the zip; plain text out.
void PlainDayMembers(std::vector<ArchiveMember>& members) {
  for (ArchiveMember& m : members)
    if (ArchiveWriter::IsScrambledDayMember(m.name)) Descramble(m.bytes);
}

std::string FirstLines(std::string_view text, size_t count) {
  size_t end = 0;
  for (size_t n = 0; n < count && end < text.size(); ++n) {
    const size_t lf = text.find('\n', end);
    end = lf == std::string_view::npos ? text.size() : lf + 1;
  }
  return std::string(text.substr(0, end));
}

// A short day: the first half hour of ticks and book, the first three stocks.
std::vector<ArchiveMember> Trimmed(const std::vector<ArchiveMember>& members) {
  std::vector<ArchiveMember> out;
  std::vector<std::string> stocks;
  for (const ArchiveMember& m : members) {
    if (m.name == "StockPrice.Dat") {
      const std::string list = FirstLines(m.bytes, 3);
      out.push_back({m.name, list});
      for (size_t start = 0; start < list.size();) {
        const size_t comma = list.find(',', start);
        if (comma == std::string::npos) break;
        stocks.push_back(list.substr(start, comma - start) + ".DAT");
        const size_t lf = list.find('\n', comma);
        start = lf == std::string::npos ? list.size() : lf + 1;
      }
    }
  }
  for (const ArchiveMember& m : members) {
    if (m.name == "StockPrice.Dat") continue;
    const bool stock = std::find(stocks.begin(), stocks.end(), m.name) != stocks.end();
    const bool fixed = m.name == "FTX.DAT" || m.name == "OPEN.DAT" || m.name == "DAYK.DAT" ||
                       m.name == "TX.DAT" || m.name == "TXE.DAT" || m.name == "TXF.DAT" ||
                       m.name.find(".B5") != std::string::npos || m.name.rfind("TX00_", 0) == 0;
    if (!stock && !fixed) continue;
    const size_t lines = m.name == "OPEN.DAT" || m.name == "DAYK.DAT" ? 1000 : stock ? 40 : 400;
    out.push_back({m.name, FirstLines(m.bytes, lines)});
  }
  return out;
}

// The day members as the zip holds them (scrambled where the day archive
// scrambles them) followed by the book members as they are.
std::string PlainZip(std::vector<ArchiveMember> day, const std::vector<ArchiveMember>& book) {
  for (ArchiveMember& m : day)
    if (ArchiveWriter::IsScrambledDayMember(m.name)) Scramble(m.bytes);
  day.insert(day.end(), book.begin(), book.end());
  return ArchiveWriter::Zip(day);
}

bool Write(const fs::path& path, std::string_view bytes) {
  const std::string error = WriteFileAtomically(path, bytes);
  if (!error.empty()) std::fprintf(stderr, "kestrel-fuzz-seeds: %s\n", error.c_str());
  return error.empty();
}

bool MemberSeeds(const fs::path& dir, const std::string& tag,
                 const std::vector<ArchiveMember>& members) {
  bool ok = true;
  for (const ArchiveMember& m : members)
    ok = Write(dir / (tag + "-" + m.name), m.name + "\n" + m.bytes) && ok;
  return ok;
}

std::string Reply(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) {
    if (!out.empty()) out += kReplySeparator;
    out += p;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kestrel-fuzz-seeds PRACTICE_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path practice = argv[1], out = argv[2];
  const int y = fuzz::kDayYear, mo = fuzz::kDayMonth, d = fuzz::kDayOfMonth;
  const fs::path dayPath = practice / "DATA" / ArchiveWriter::DayArchiveName(y, mo, d);
  const fs::path bookPath = practice / "TICKDATA" / ArchiveWriter::BookArchiveName(y, mo, d);
  auto day = Members(dayPath);
  const auto book = Members(bookPath);
  if (!day || !book) {
    std::fprintf(stderr, "kestrel-fuzz-seeds: no day %d-%02d-%02d in %s\n", y, mo, d,
                 practice.string().c_str());
    return 1;
  }
  PlainDayMembers(*day);
  std::error_code ec;
  for (const char* target : {"day-archive", "day-members", "training-notes", "service-replies"})
    fs::create_directories(out / target, ec);

  std::vector<ArchiveMember> shortDay = Trimmed(*day);
  std::vector<ArchiveMember> shortBook = Trimmed(*book);
  const std::vector<ArchiveMember> smallDay = fuzz::SmallDayMembers();
  const std::vector<ArchiveMember> smallBook = fuzz::SmallBookMembers();
  const fs::path zips = out / "day-archive";
  // The whole generated day without its book (some 2.5 MB more, too slow to mutate).
  bool ok = Write(zips / "generated-day.zip", PlainZip(*day, {})) &&
            Write(zips / "short-day.zip", PlainZip(shortDay, {})) &&
            Write(zips / "short-day-with-book.zip", PlainZip(shortDay, shortBook)) &&
            Write(zips / "small-day-with-book.zip", PlainZip(smallDay, smallBook));

  const fs::path members = out / "day-members";
  ok = MemberSeeds(members, "short", shortDay) && MemberSeeds(members, "short", shortBook) &&
       MemberSeeds(members, "small", smallDay) && MemberSeeds(members, "small", smallBook) && ok;

  // Training notes as the service sends them (UTF-8), as the download stores
  // them (UTF-16LE with its mark) and as an old CP950 file.
  const fs::path notes = out / "training-notes";
  for (const auto& entry : fs::directory_iterator(practice / "DB", ec)) {
    const std::optional<std::string> text = ReadWholeFile(entry.path());
    if (!text) continue;
    const std::string stem = entry.path().stem().string();
    ok = Write(notes / (stem + "-utf8.txt"), *text) &&
         Write(notes / (stem + "-utf16.dat"), std::string(kUtf16LeBom) + Utf8ToUtf16Le(*text)) &&
         Write(notes / (stem + "-cp950.dat"), Utf8ToCp950(*text)) && ok;
  }

  // The day download: file name, day archive, trading days, a K-line archive,
  // the book archive; a short day keeps the inputs small enough to mutate.
  const auto stored = [](const fs::path& p) { return ReadWholeFile(p).value_or(std::string()); };
  const std::string name = ArchiveWriter::DayArchiveName(y, mo, d);
  const std::string shortStored = ArchiveWriter::DayArchive(shortDay);
  const std::string kLines =
      stored(practice / "DATA" / ArchiveWriter::KLineArchiveName(2013, 5, 3));
  const fs::path replies = out / "service-replies";
  // The short day's archive is under the size that sends the client to the
  // primary host for another copy, hence twice.
  ok = Write(replies / "download.txt", Reply({name, shortStored, shortStored, "2013/05/03,", kLines,
                                              ArchiveWriter::BookArchive(shortBook)})) &&
       ok;

  // A day's trade file as the futures exchange packs it (the script writes the
  // plain text layouts).
  const std::string trades = Utf8ToCp950(
      "成交日期,商品代號,到期月份(週別),成交時間,成交價格,成交數量(B+S),近月價格,遠月價格,"
      "開盤集合競價 \r\n"
      "20210804,TX     ,202108     ,150000,17180,40,-,-,*\r\n"
      "20210805,TX     ,202108     ,084500,17200,600,-,-,*\r\n"
      "20210805,TX     ,202108     ,084500,17201,2,-,-, \r\n"
      "20210805,TX     ,202108/202109,084501,-35,4,17250,17215, \r\n"
      "20210805,TX     ,202109     ,084502,17170,20,-,-, \r\n"
      "20210805,TX     ,202108     ,134500,17220,10,-,-, \r\n");
  fs::create_directories(out / "exchange-files", ec);
  ok = Write(out / "exchange-files" / "trades.zip", ArchiveWriter::Zip({{"trades.csv", trades}})) &&
       ok;
  return ok ? 0 : 1;
}
