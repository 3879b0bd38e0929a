#include "PictureFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <unistd.h>

#include <string_view>

#include "common/FileUtil.h"

namespace kestrel::snap {

namespace fs = std::filesystem;

std::string CheckPictureTarget(const fs::path& path) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code ec;
  if (!fs::is_directory(folder, ec))
    return "cannot write " + path.string() + ": no such folder " + folder.string();
  if (fs::is_directory(path, ec)) return "cannot write " + path.string() + ": it is a folder";
  // The picture goes in beside a temporary file, so the folder must take new files.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return "cannot write " + path.string() + ": the folder " + folder.string() + " is not writable";
  return "";
}

std::string WritePicture(const QImage& picture, const fs::path& path) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.convertToFormat(QImage::Format_RGB32).save(&buffer, "PNG"))
    return "cannot encode the picture as PNG";
  // The message names the file and the reason.
  return WriteFileAtomically(
      path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

}  // namespace kestrel::snap
