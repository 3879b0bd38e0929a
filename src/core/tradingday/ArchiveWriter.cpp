/*
 * Builds ZIP archives in memory: each member is raw-deflated with a CRC-32, followed by a local
 * header and a central directory entry, then the end record. WriteArchive optionally scrambles
 * each member's stored bytes before zipping, then scrambles the whole archive. The day, book and
 * K-line variants differ only in which members are scrambled, and the name helpers format the file
 * names they are saved under.
 */
#include "tradingday/ArchiveWriter.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <limits>

#include "tradingday/Scramble.h"

namespace kestrel {

namespace {

// 2011-01-17 00:00:00 in DOS form; archives carry no meaningful timestamps.
constexpr uint16_t kDosTime = 0;
// DOS date bits: year minus 1980 in bits 9-15, month in bits 5-8, day in bits 0-4.
constexpr uint16_t kDosDate = ((2011 - 1980) << 9) | (1 << 5) | 17;
constexpr uint16_t kVersion = 20;  // 2.0: deflate
constexpr uint16_t kDeflated = 8;

// ZIP integers are little-endian, so the low byte goes first.
void Put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The fastest level: a first start generates weeks of practice days, and the
// archives are read once each.
bool Deflate(const std::string& plain, std::string& out) {
  z_stream z{};
  // Negative window bits give raw deflate with no zlib header or checksum, which is the form a ZIP
  // member stores.
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  // deflateBound sizes the buffer so that a single Z_FINISH call can finish the stream.
  out.resize(deflateBound(&z, static_cast<uLong>(plain.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  // The buffer is trimmed to the bytes actually produced.
  out.resize(z.total_out);
  deflateEnd(&z);
  return rc == Z_STREAM_END;
}

// The argument is taken by value, so the caller's bytes stay unscrambled.
std::string Scrambled(std::string bytes) {
  Scramble(bytes);
  return bytes;
}

std::string WriteArchive(const std::vector<ArchiveMember>& members,
                         bool (*scrambleMember)(std::string_view)) {
  std::vector<ArchiveMember> stored;
  stored.reserve(members.size());
  for (const auto& m : members) {
    // The name decides per member whether its bytes are scrambled before compression.
    stored.push_back({m.name, scrambleMember(m.name) ? Scrambled(m.bytes) : m.bytes});
  }
  return Scrambled(ArchiveWriter::Zip(stored));
}

bool Always(std::string_view) {
  return true;
}
bool Never(std::string_view) {
  return false;
}

std::string Format(const char* format, int a, int b, int c) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a, b, c);
  return buffer;
}

}  // namespace

std::string ArchiveWriter::Zip(const std::vector<ArchiveMember>& members) {
  constexpr uint64_t kLimit = std::numeric_limits<uint32_t>::max();
  // Counts and lengths go in 16-bit fields and sizes and offsets in 32-bit ones. Any value too
  // large, or a failed deflate, makes the whole result an empty string.
  if (members.size() > 0xFFFF) return {};
  std::string out;
  std::string directory;
  for (const auto& m : members) {
    if (m.name.size() > 0xFFFF || m.bytes.size() > kLimit) return {};
    std::string packed;
    if (!Deflate(m.bytes, packed)) return {};
    // The CRC covers the uncompressed bytes.
    const uint32_t crc = static_cast<uint32_t>(crc32(
        0L, reinterpret_cast<const Bytef*>(m.bytes.data()), static_cast<uInt>(m.bytes.size())));
    const uint64_t offset = out.size();
    if (offset > kLimit) return {};

    // Local file header signature.
    Put32(out, 0x04034b50);
    Put16(out, kVersion);
    Put16(out, 0);  // flags
    Put16(out, kDeflated);
    Put16(out, kDosTime);
    Put16(out, kDosDate);
    Put32(out, crc);
    Put32(out, static_cast<uint32_t>(packed.size()));
    Put32(out, static_cast<uint32_t>(m.bytes.size()));
    Put16(out, static_cast<uint32_t>(m.name.size()));
    Put16(out, 0);  // extra field
    out += m.name;
    out += packed;

    // Central directory entry for the same member, pointing back to its local header at `offset`.
    Put32(directory, 0x02014b50);
    Put16(directory, kVersion);  // made by: MS-DOS, 2.0
    Put16(directory, kVersion);
    Put16(directory, 0);
    Put16(directory, kDeflated);
    Put16(directory, kDosTime);
    Put16(directory, kDosDate);
    Put32(directory, crc);
    Put32(directory, static_cast<uint32_t>(packed.size()));
    Put32(directory, static_cast<uint32_t>(m.bytes.size()));
    Put16(directory, static_cast<uint32_t>(m.name.size()));
    Put16(directory, 0);  // extra field
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, static_cast<uint32_t>(offset));
    directory += m.name;
  }
  const uint64_t directoryOffset = out.size();
  if (directoryOffset > kLimit || directory.size() > kLimit) return {};
  out += directory;
  // End-of-central-directory record. The member count appears twice, once for this disk and once
  // in total, since the archive is a single disk.
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(members.size()));
  Put16(out, static_cast<uint32_t>(members.size()));
  Put32(out, static_cast<uint32_t>(directory.size()));
  Put32(out, static_cast<uint32_t>(directoryOffset));
  Put16(out, 0);  // comment
  return out;
}

bool ArchiveWriter::IsScrambledDayMember(std::string_view name) {
  // Every member except FTX.DAT is scrambled.
  return name != "FTX.DAT";
}

std::string ArchiveWriter::DayArchive(const std::vector<ArchiveMember>& members) {
  return WriteArchive(members, &ArchiveWriter::IsScrambledDayMember);
}

std::string ArchiveWriter::BookArchive(const std::vector<ArchiveMember>& members) {
  return WriteArchive(members, &Never);
}

std::string ArchiveWriter::KLineArchive(const std::vector<ArchiveMember>& members) {
  return WriteArchive(members, &Always);
}

std::string ArchiveWriter::DayArchiveName(int year, int month, int day) {
  return Format("TICK_%04d_%02d_%02d.zip", year, month, day);
}

std::string ArchiveWriter::BookArchiveName(int year, int month, int day) {
  // The year is counted from 1911 and printed with three digits.
  return Format("TICK_%03d_%02d_%02d.zip", year - 1911, month, day);
}

std::string ArchiveWriter::BookMemberStem(int year, int month, int day) {
  return Format("TX00_%03d_%02d_%02d", year - 1911, month, day);
}

std::string ArchiveWriter::KLineArchiveName(int year, int month, int day) {
  // "%4d" pads with spaces rather than zeros; for four-digit years the name matches what "%04d"
  // would give.
  return Format("K_%4d_%02d_%02d.zip", year, month, day);
}

}  // namespace kestrel
