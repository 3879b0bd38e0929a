#pragma once

#include <filesystem>
#include <string>

class QImage;

namespace kestrel::snap {

// Whether a PNG can be written at `path` later: its folder exists and takes
// new files, and the path is no folder. An error text, empty when it can.
std::string CheckPictureTarget(const std::filesystem::path& path);

// Writes the picture as PNG (RGB, no alpha) in one go: the file is either the
// whole new picture or left as it was. An error text, empty on success.
std::string WritePicture(const QImage& picture, const std::filesystem::path& path);

}  // namespace kestrel::snap
