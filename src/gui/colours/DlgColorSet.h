#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "charts/ColourSchemes.h"

class QGridLayout;
class QLineEdit;
class QPushButton;

namespace kestrel {

class Prompter;

// One section's colour dialog: a swatch per colour key beside its label, the
// colour picker behind each swatch, "套用", "確定", "取消", and the section's
// "黑底" / "白底" presets (asked first, applied at once). The dialog works on
// a copy; applying writes the copy into the settings and calls `applied`,
// which repaints the panes of the section. UI thread only.
class CDlgColorSet : public QDialog {
  Q_OBJECT

 public:
  // The section's caption and the questions of its two preset buttons.
  struct Section {
    const char* name;  // "KLINECOLOR", ...
    const char* caption;
    const char* blackQuestion;  // null: no preset buttons
    const char* whiteQuestion;
    // Only these keys of the section (all of them when null).
    const char* const* only = nullptr;
    int onlyCount = 0;
  };
  // How a swatch's colour is chosen: the picker, or a test's answer; an
  // invalid colour cancels.
  using ChooseColour = std::function<QColor(QWidget* parent, const QColor& initial)>;

  CDlgColorSet(const Section& section, ColourSettings& colours, Prompter& prompter,
               std::function<void()> applied, QWidget* parent = nullptr);

  void SetChooseColour(ChooseColour choose) { choose_ = std::move(choose); }
  // The dialog's copy of a key's value.
  int32_t Value(const char* key) const;
  QPushButton* Swatch(const char* key) const;

 public slots:
  // "套用": false when the copy cannot be applied (the dialog stays as it is).
  bool Apply();

 protected:
  // A section with more than colours checks and stores its own fields here;
  // false refuses the apply.
  virtual bool ApplyExtra() { return true; }
  void AddExtraRow(const QString& label, QWidget* field);
  const Section& SectionInfo() const { return section_; }
  ColourSettings& Copy() { return copy_; }
  Prompter& Prompts() { return prompter_; }

 private:
  void Pick(size_t index);
  void LoadPreset(ColourPreset preset);
  void BuildSwatches();
  void ShowSwatches();
  virtual void ShowExtra() {}

  Section section_;
  ColourSettings& colours_;
  ColourSettings copy_;
  Prompter& prompter_;
  std::function<void()> applied_;
  ChooseColour choose_;
  std::vector<const ColourKey*> keys_;
  std::vector<QPushButton*> swatches_;
  QGridLayout* grid_ = nullptr;
  int extraRow_ = 0;
};

// The drawing-shape dialog ("繪圖參數設定"): the two shape colours and the
// line width "線條粗細" (1-5), refused otherwise.
class CDlgShapeColorSet final : public CDlgColorSet {
  Q_OBJECT

 public:
  CDlgShapeColorSet(ColourSettings& colours, Prompter& prompter, std::function<void()> applied,
                    QWidget* parent = nullptr);

  QLineEdit* WidthBox() const { return width_; }

 protected:
  bool ApplyExtra() override;

 private:
  void ShowExtra() override;

  QLineEdit* width_ = nullptr;
};

// The colour sections' dialogs, by their menu command; null for another id.
const CDlgColorSet::Section* ColourSectionOfCommand(int32_t command);
// The shape dialog's command.
inline constexpr int32_t kCmdShapeColours = 33089;
// "顏色設定" of the chart menu: the K-line candles' up and down colours.
inline constexpr int32_t kCmdCandleColours = 32970;
// The whole-program presets' questions.
const char* PresetQuestion(ColourPreset preset);

}  // namespace kestrel
