#include "charts/KLineChart.h"

#include "charts/ChartCanvas.h"
#include "charts/ChartFrame.h"
#include "charts/ColourSchemes.h"

namespace kestrel {

const char* KLineTitle(int32_t mode) {
  switch (mode) {
    case 7: return "期貨日Ｋ線";
    case 8: return "期貨1分Ｋ";
    case 9: return "期貨5分Ｋ";
    case 10: return "期貨30分Ｋ";
    default: return "";
  }
}

void DrawKLineFrame(ChartCanvas& canvas, const ColourSettings& colours, int32_t width,
                    int32_t height, int32_t mode, bool withVolume, int32_t volumeRatio) {
  const FrameColours frame = KLineFrameColours(colours);
  canvas.Fill(frame.background);
  const double bandBottom = BandBottom(height, withVolume, volumeRatio);
  DrawPlotFrame(canvas, frame, width, height, bandBottom, withVolume, KLineTitle(mode),
                TitleX(width));
}

}  // namespace kestrel
