#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "trading/ShadedButton.h"

namespace kestrel::test {
namespace {

int Distance(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
         std::abs(a.blue() - b.blue());
}

// How near the pixels of `image` inside `area` come to `colour`: the least and
// the greatest distance, summed over the channels.
std::pair<int, int> DistanceRange(const QImage& image, const QRect& area, const QColor& colour) {
  int least = 3 * 255, greatest = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const int d = Distance(image.pixelColor(x, y), colour);
      least = std::min(least, d);
      greatest = std::max(greatest, d);
    }
  return {least, greatest};
}

// Where the text of a 120 x 40 button lies.
const QRect kTextArea(30, 8, 60, 24);

TEST(ShadedButtonLook, ShowsItsTextInAReadableInkOnTheTint) {
  struct Case {
    QColor tint;
    bool enabled;
    QColor ink;
  };
  const Case cases[] = {
      {QColor(255, 55, 55), true, Qt::black},
      {QColor(55, 255, 55), true, Qt::black},
      {QColor(218, 218, 138), true, Qt::black},
      {QColor(20, 20, 120), true, Qt::white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tint.name().toStdString());
    ShadedButton button("市價買", QColor(Qt::gray));
    button.SetTint(c.tint);
    button.resize(120, 40);
    EXPECT_EQ(button.Ink(), c.ink);
    const QImage shot = button.grab().toImage();
    // The lower half beside the text is the tint itself.
    for (const QPoint at : {QPoint(5, 20), QPoint(114, 30), QPoint(60, 36)})
      EXPECT_EQ(shot.pixelColor(at), c.tint) << at.x() << "," << at.y();
    EXPECT_LT(DistanceRange(shot, kTextArea, c.ink).first, 60);
  }
}

TEST(ShadedButtonLook, FadesWhenDisabled) {
  const QColor tint(255, 55, 55);
  ShadedButton button("市價買", tint);
  button.resize(120, 40);
  button.setEnabled(false);
  const QImage shot = button.grab().toImage();
  const QColor face = shot.pixelColor(5, 30);
  // Greyer: its channels lie closer together than the tint's.
  EXPECT_LT(face.red() - face.green(), tint.red() - tint.green());
  // The text still stands out from the face, only paler than black.
  EXPECT_GT(DistanceRange(shot, kTextArea, face).second, 120);
  EXPECT_GT(DistanceRange(shot, kTextArea, Qt::black).first, 60);
}

}  // namespace
}  // namespace kestrel::test
