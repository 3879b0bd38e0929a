/*
 * Reads ZIP archive members held wholly in memory through minizip. Open hands minizip callbacks
 * that read and seek within a MemoryStream owned by the heap-allocated Impl. ForEachMember walks
 * the members in order and reads each one that passes the filter and the name check. Each read is
 * bounded by a per-member cap and by a running total set with LimitInflatedBytes, and each member
 * goes to the visitor with its bytes or nothing.
 */
#include "tradingday/ZipReader.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>

namespace kestrel {

namespace {

// minizip reads through these callbacks from the bytes held by the reader.
struct MemoryStream {
  std::string bytes;
  uint64_t pos = 0;
};

// The file name minizip passes is ignored; opening rewinds to the start and write mode gets no
// handle.
voidpf OpenMemory(voidpf opaque, const void*, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_WRITE) != 0) return nullptr;
  auto* stream = static_cast<MemoryStream*>(opaque);
  stream->pos = 0;
  return stream;
}

uLong ReadMemory(voidpf, voidpf handle, void* buffer, uLong size) {
  auto* stream = static_cast<MemoryStream*>(handle);
  // The min keeps `left` at 0 when pos lies past the end, so the subtraction cannot wrap.
  const uint64_t left =
      stream->bytes.size() - std::min<uint64_t>(stream->pos, stream->bytes.size());
  const uint64_t n = std::min<uint64_t>(size, left);
  if (n > 0) std::memcpy(buffer, stream->bytes.data() + stream->pos, n);
  stream->pos += n;
  return static_cast<uLong>(n);
}

uLong WriteMemory(voidpf, voidpf, const void*, uLong) {
  return 0;
}

ZPOS64_T TellMemory(voidpf, voidpf handle) {
  return static_cast<MemoryStream*>(handle)->pos;
}

long SeekMemory(voidpf, voidpf handle, ZPOS64_T offset, int origin) {
  auto* stream = static_cast<MemoryStream*>(handle);
  const uint64_t size = stream->bytes.size();
  uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = stream->pos; break;
    case ZLIB_FILEFUNC_SEEK_END: base = size; break;
    default: return -1;
  }
  // The check is written without computing base + offset, which could wrap: e.g. size 100, pos 90,
  // offset 20 gives 90 > 80 and the seek fails.
  if (offset > size || base > size - offset) return -1;
  stream->pos = base + offset;
  return 0;
}

int CloseMemory(voidpf, voidpf) {
  return 0;
}
int ErrorMemory(voidpf, voidpf) {
  return 0;
}

// The current member's bytes, or nothing when they cannot be read in full with
// a matching CRC or would inflate past `limit`.
std::optional<std::string> ReadCurrent(unzFile zip, uint64_t announcedSize, uint64_t limit) {
  // The announced size is checked first: it decides the buffer reserved below.
  if (announcedSize > limit) return std::nullopt;
  // The loop reads in 64 KiB chunks and stops on a read error or once the total would pass
  // `limit`.
  if (unzOpenCurrentFile(zip) != UNZ_OK) return std::nullopt;
  std::string bytes;
  bytes.reserve(static_cast<size_t>(announcedSize));
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const int n = unzReadCurrentFile(zip, buffer, sizeof buffer);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > limit) {
      ok = false;
      break;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  // Closing checks the CRC once the member was read to its end.
  const int closed = unzCloseCurrentFile(zip);
  // A member shorter or longer than its announced size is rejected, even with a good CRC.
  if (!ok || closed != UNZ_OK || bytes.size() != announcedSize) return std::nullopt;
  return bytes;
}

}  // namespace

bool IsSafeMemberName(std::string_view name) {
  // Names that are empty, ".", contain "..", a path separator, a colon or a NUL are refused, so a
  // member name can only be a single plain file name.
  if (name.empty() || name == ".") return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
  }
  return true;
}

struct ZipReader::Impl {
  MemoryStream stream;
  unzFile zip = nullptr;

  ~Impl() {
    if (zip != nullptr) unzClose(zip);
  }
};

ZipReader::ZipReader() = default;
ZipReader::~ZipReader() = default;
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;

bool ZipReader::Open(std::string bytes) {
  // A failed Open therefore leaves the reader closed, not holding the previous archive.
  Close();
  // The stream must not move while minizip holds it, hence the heap object.
  auto impl = std::make_unique<Impl>();
  impl->stream.bytes = std::move(bytes);
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenMemory;
  functions.zread_file = ReadMemory;
  functions.zwrite_file = WriteMemory;
  functions.ztell64_file = TellMemory;
  functions.zseek64_file = SeekMemory;
  functions.zclose_file = CloseMemory;
  functions.zerror_file = ErrorMemory;
  functions.opaque = &impl->stream;
  // The name is only passed through to OpenMemory, which ignores it.
  impl->zip = unzOpen2_64("memory", &functions);
  if (impl->zip == nullptr) return false;
  impl_ = std::move(impl);
  return true;
}

void ZipReader::Close() {
  impl_.reset();
}

bool ZipReader::IsOpen() const {
  return impl_ != nullptr;
}

uint64_t ZipReader::MemberCount() const {
  if (!impl_) return 0;
  unz_global_info64 info{};
  if (unzGetGlobalInfo64(impl_->zip, &info) != UNZ_OK) return 0;
  return info.number_entry;
}

void ZipReader::LimitInflatedBytes(uint64_t total) {
  inflateLeft_ = total;
}

void ZipReader::SetReadableNames(NameCheck check) {
  readable_ = std::move(check);
}

bool ZipReader::ForEachMember(const Visitor& visit, const NameFilter& wanted) {
  if (!impl_) return false;
  // An empty archive visits nothing and counts as success.
  if (MemberCount() == 0) return true;
  unzFile zip = impl_->zip;
  int status = unzGoToFirstFile(zip);
  while (status == UNZ_OK) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    // The first call only learns the name length, so the second call can fill a buffer of exactly
    // that size.
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr,
                                0, nullptr, 0) != UNZ_OK) {
      break;
    }
    // Members the filter rejects are skipped without a visit.
    if (wanted && !wanted(name)) {
      status = unzGoToNextFile(zip);
      continue;
    }
    std::optional<std::string> bytes;
    // A custom name check replaces IsSafeMemberName; a refused name is still visited, with no
    // bytes.
    if (readable_ ? readable_(name) : IsSafeMemberName(name)) {
      const uint64_t limit = std::min<uint64_t>(ZipReader::kMaxMemberBytes, inflateLeft_);
      bytes = ReadCurrent(zip, info.uncompressed_size, limit);
      // The limit is never above inflateLeft_, so the subtraction cannot underflow and the total
      // stays capped across members.
      if (bytes) inflateLeft_ -= bytes->size();
    }
    // A visitor returning false stops the walk, and the method returns false.
    if (!visit(name, std::move(bytes))) return false;
    status = unzGoToNextFile(zip);
  }
  if (status == UNZ_END_OF_LIST_OF_FILE) return true;
  // A walk that ends on anything but the end of the list is reported to the visitor as an empty
  // name with no bytes.
  visit(std::string(), std::nullopt);
  return false;
}

}  // namespace kestrel
