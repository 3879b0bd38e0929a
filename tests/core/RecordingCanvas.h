/*
 * Keeps every drawing call a chart makes on a ChartCanvas as a Call, in the order made, so tests
 * can check what was drawn, where and in which colour. Each override goes through Add, which
 * appends a Call holding the op, two points and a colour. The override then fills in the fields
 * only it has, such as width, alpha, text, size or corners. Of, Texts and FindText search that
 * list afterwards.
 */
#pragma once

#include <string>
#include <vector>

#include "charts/ChartCanvas.h"

namespace kestrel::test {

// A canvas that keeps every call, for tests of what a chart draws where.
class RecordingCanvas final : public ChartCanvas {
 public:
  enum class Op { Fill, Line, Dashed, Rect, Text, TextRight, Underlined, Clip, Unclip, Polygon, Antialias };
  // Fields an op has no use for keep these defaults, so a Fill call has zero coordinates, width 1
  // and alpha 255.
  struct Call {
    Op op = Op::Fill;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t colour = 0;
    double width = 1;
    int32_t alpha = 255;
    std::string text;
    int32_t size = 0;
    std::vector<double> points;  // polygons' corners
  };

  void Fill(int32_t colour) override { Add(Op::Fill, 0, 0, 0, 0, colour); }
  void Line(double x1, double y1, double x2, double y2, int32_t colour, double width,
            int32_t alpha) override {
    // Add fills only the fields every op shares, so the line's width and alpha are set on the new
    // entry afterwards.
    Add(Op::Line, x1, y1, x2, y2, colour).width = width;
    calls.back().alpha = alpha;
  }
  void DashedLine(double x1, double y1, double x2, double y2, int32_t colour) override {
    Add(Op::Dashed, x1, y1, x2, y2, colour);
  }
  void FillRect(double l, double t, double r, double b, int32_t colour) override {
    Add(Op::Rect, l, t, r, b, colour);
  }
  void Text(std::string_view text, int32_t size, double x, double y, int32_t colour) override {
    Call& c = Add(Op::Text, x, y, x, y, colour);
    c.text = std::string(text);
    c.size = size;
  }
  void TextRight(std::string_view text, int32_t size, double right, double y,
                 int32_t colour) override {
    // Right-aligned text stores its right edge as both x1 and x2; tests read the anchor from x1.
    Call& c = Add(Op::TextRight, right, y, right, y, colour);
    c.text = std::string(text);
    c.size = size;
  }
  void UnderlinedText(std::string_view text, int32_t size, double x, double y,
                      int32_t colour) override {
    Call& c = Add(Op::Underlined, x, y, x, y, colour);
    c.text = std::string(text);
    c.size = size;
  }
  void Clip(int32_t l, int32_t t, int32_t r, int32_t b) override { Add(Op::Clip, l, t, r, b, 0); }
  void Unclip() override { Add(Op::Unclip, 0, 0, 0, 0, 0); }
  void FillPolygon(const double* xy, int32_t count, int32_t colour) override {
    // xy must hold at least one corner. x2 and y2 get the second corner only when there is one,
    // and points keeps all 2 * count numbers.
    Call& c = Add(Op::Polygon, xy[0], xy[1], count > 1 ? xy[2] : 0, count > 1 ? xy[3] : 0, colour);
    c.points.assign(xy, xy + 2 * count);
  }
  // The flag is kept as 1 or 0 in x1.
  void SetAntialiasing(bool on) override { Add(Op::Antialias, on ? 1 : 0, 0, 0, 0, 0); }

  std::vector<Call> Of(Op op) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }
  // Only plain Text calls count here; right-aligned and underlined text is left out.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Call& c : calls)
      if (c.op == Op::Text) out.push_back(c.text);
    return out;
  }
  // Looks through all three text ops and returns the first match. The pointer points into calls
  // and holds only while calls is unchanged.
  const Call* FindText(const std::string& text) const {
    for (const Call& c : calls)
      if ((c.op == Op::Text || c.op == Op::TextRight || c.op == Op::Underlined) && c.text == text)
        return &c;
    return nullptr;
  }

  std::vector<Call> calls;

 private:
  // The returned reference is used before any later push, since growing calls may move its
  // elements.
  Call& Add(Op op, double x1, double y1, double x2, double y2, int32_t colour) {
    Call c;
    c.op = op;
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.colour = colour;
    calls.push_back(c);
    return calls.back();
  }
};

}  // namespace kestrel::test
