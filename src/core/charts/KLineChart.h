#pragma once

#include <cstdint>

namespace kestrel {

class ChartCanvas;
struct ColourSettings;

// Titles of the K-line display modes 7 to 10.
const char* KLineTitle(int32_t mode);

// A K-line picture's frame: background, title, edges and, with a volume band
// of `volumeRatio` percent, its separator.
void DrawKLineFrame(ChartCanvas& canvas, const ColourSettings& colours, int32_t width,
                    int32_t height, int32_t mode, bool withVolume, int32_t volumeRatio);

}  // namespace kestrel
