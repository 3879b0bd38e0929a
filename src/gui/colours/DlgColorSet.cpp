/*
 * Builds the colour dialogs from a table of sections. Each dialog lists the ColourKeys of its
 * section, optionally narrowed by the section's `only` list, edits a copy of ColourSettings and
 * writes the copy back on Apply. Menu command ids are mapped to sections through kCommands, with a
 * separate candle-only section. The shape subclass adds a line-width field, which ApplyExtra
 * validates before any colour is written. A preset is asked about, then loaded into the copy,
 * shown and applied in one step.
 */
#include "colours/DlgColorSet.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

#include "common/Decimal.h"
#include "common/Prompter.h"
#include "widgets/ColoredStatusBar.h"

namespace kestrel {

namespace {

// kCommands refers to these entries by index, so reordering them changes which dialog a command
// opens.
constexpr CDlgColorSet::Section kSections[] = {
    {"KLINECOLOR", "Ｋ線圖顏色設定", "這會將K線圖顏色調整成預設的黑底畫面，您確定嗎？",
     "這會將K線圖顏色調整成預設的白底畫面，您確定嗎？"},
    {"WAVECOLOR", "江波圖顏色設定", "這會將江波圖顏色調整成預設的黑底畫面，您確定嗎？",
     "這會將江波圖顏色調整成預設的白底畫面，您確定嗎？"},
    {"INDEXCOLOR", "指數圖顏色設定", "這會將指數圖顏色調整成預設的黑底畫面，您確定嗎？",
     "這會將指數圖顏色調整成預設的白底畫面，您確定嗎？"},
    {"STOCKCOLOR", "個股顏色設定", "這會將個股列表顏色調整成預設的黑底畫面，您確定嗎？",
     "這會將個股列表顏色調整成預設的白底畫面，您確定嗎？"},
    {"TRADECOLOR", "成交回報顏色設定", "這會將成交回報視窗顏色調整成預設的黑底畫面，您確定嗎？",
     "這會將成交回報視窗顏色調整成預設的白底畫面，您確定嗎？"},
    {"TICKCOLOR", "成交明細顏色設定", "這會將成交明細視窗顏色調整成預設的黑底畫面，您確定嗎？",
     "這會將成交明細視窗顏色調整成預設的白底畫面，您確定嗎？"},
    {"TECHCOLOR", "技術分析顏色設定", "這會將技術分析視窗顏色調整成預設的黑底畫面，您確定嗎？",
     "這會將技術分析視窗顏色調整成預設的白底畫面，您確定嗎？"},
    {"SHAPECOLOR", "繪圖參數設定", "這會將繪圖物件調整成預設的黑底風格，您確定嗎？",
     "這會將繪圖物件調整成預設的白底風格，您確定嗎？"},
};

constexpr const char* kCandleKeys[] = {"KLINE_COLOR_KUP", "KLINE_COLOR_KDOWN"};
// Shares the KLINECOLOR keys but offers only the two candle colours, and has no preset buttons
// because both questions are null.
constexpr CDlgColorSet::Section kCandles = {"KLINECOLOR", "顏色設定",  nullptr,
                                            nullptr,      kCandleKeys, 2};

// With no `only` list, every key is listed except SHAPE_COLOR_WIDTH, which is not a colour. With a
// list, a key is listed only if strcmp finds it among the first onlyCount names.
bool Listed(const CDlgColorSet::Section& section, const char* key) {
  if (section.only == nullptr) return std::strcmp(key, "SHAPE_COLOR_WIDTH") != 0;
  for (int i = 0; i < section.onlyCount; ++i)
    if (std::strcmp(section.only[i], key) == 0) return true;
  return false;
}

struct SectionCommand {
  int32_t command;
  size_t section;
};
// Index 7 ties the shape command to the SHAPECOLOR section, which CDlgShapeColorSet relies on when
// it dereferences the lookup.
constexpr SectionCommand kCommands[] = {{33051, 0}, {33055, 1}, {33057, 2}, {33053, 3},
                                        {33060, 4}, {33062, 5}, {33064, 6}, {kCmdShapeColours, 7}};

constexpr const char* kWidthRefused = "線條粗細必須介於1-5";

void Paint(QPushButton& swatch, int32_t value) {
  // The top byte of the value is dropped before conversion, so 0x01FF0000 paints the same as
  // 0xFF0000.
  swatch.setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;")
                           .arg(ColourFromRef(value & 0xFFFFFF).name()));
}

}  // namespace

const CDlgColorSet::Section* ColourSectionOfCommand(int32_t command) {
  // The candle command is checked first; an unknown id falls through both checks to null.
  if (command == kCmdCandleColours) return &kCandles;
  for (const SectionCommand& c : kCommands)
    if (c.command == command) return &kSections[c.section];
  return nullptr;
}

const char* PresetQuestion(ColourPreset preset) {
  return preset == ColourPreset::Black ? "這會將全部視窗顏色調整成預設的黑底畫面，您確定嗎？"
                                       : "這會將全部視窗顏色調整成預設的白底畫面，您確定嗎？";
}

CDlgColorSet::CDlgColorSet(const Section& section, ColourSettings& colours, Prompter& prompter,
                           std::function<void()> applied, QWidget* parent)
    : QDialog(parent),
      section_(section),
      colours_(colours),
      copy_(colours),
      prompter_(prompter),
      applied_(std::move(applied)),
      choose_([](QWidget* parent, const QColor& initial) {
        return QColorDialog::getColor(initial, parent);
      }) {
  setWindowTitle(QString::fromUtf8(section.caption));
  setObjectName(QStringLiteral("colourDialog"));
  grid_ = new QGridLayout;
  grid_->setHorizontalSpacing(8);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid_);
  BuildSwatches();
  auto* buttons = new QHBoxLayout;
  auto button = [this, buttons](const char* text, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  if (section.blackQuestion != nullptr) {
    QPushButton* black = button("黑底", "black");
    QPushButton* white = button("白底", "white");
    connect(black, &QPushButton::clicked, this, [this] { LoadPreset(ColourPreset::Black); });
    connect(white, &QPushButton::clicked, this, [this] { LoadPreset(ColourPreset::White); });
  }
  buttons->addStretch(1);
  QPushButton* apply = button("套用", "apply");
  QPushButton* ok = button("確定", "ok");
  QPushButton* cancel = button("取消", "cancel");
  layout->addLayout(buttons);
  connect(apply, &QPushButton::clicked, this, &CDlgColorSet::Apply);
  connect(ok, &QPushButton::clicked, this, [this] {
    Apply();
    accept();  // in either case, as the width rule says
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDlgColorSet::BuildSwatches() {
  // Two columns of swatches in the keys' order; the shape width is no colour.
  for (const ColourKey& k : ColourKeys())
    if (std::strcmp(k.section, section_.name) == 0 && Listed(section_, k.key)) keys_.push_back(&k);
  // rows is half the key count, rounded up. With 5 keys there are 3 rows: key 3 gives row 3%3=0
  // and column 3/3*2=2, so its label goes in column 2 and its swatch in column 3.
  const int rows = static_cast<int>((keys_.size() + 1) / 2);
  for (size_t i = 0; i < keys_.size(); ++i) {
    const int row = static_cast<int>(i) % rows, column = static_cast<int>(i) / rows * 2;
    auto* swatch = new QPushButton(this);
    swatch->setObjectName(QString::fromLatin1(keys_[i]->key));
    swatch->setFixedSize(40, 18);
    swatch->setAutoDefault(false);
    grid_->addWidget(new QLabel(QString::fromUtf8(keys_[i]->label), this), row, column,
                     Qt::AlignRight);
    grid_->addWidget(swatch, row, column + 1);
    // The lambda captures the index rather than a pointer; keys_ and swatches_ are parallel and
    // only grow here.
    connect(swatch, &QPushButton::clicked, this, [this, i] { Pick(i); });
    swatches_.push_back(swatch);
  }
  // Extra rows start below the last swatch row, and AddExtraRow spans the field across columns 1
  // to 3.
  extraRow_ = rows;
  // During the base constructor, the virtual ShowExtra inside ShowSwatches resolves to the base
  // version, so the shape dialog calls ShowExtra again from its own constructor once width_
  // exists.
  ShowSwatches();
}

void CDlgColorSet::ShowSwatches() {
  for (size_t i = 0; i < keys_.size(); ++i) Paint(*swatches_[i], copy_.*keys_[i]->field);
  ShowExtra();
}

void CDlgColorSet::AddExtraRow(const QString& label, QWidget* field) {
  grid_->addWidget(new QLabel(label, this), extraRow_, 0, Qt::AlignRight);
  grid_->addWidget(field, extraRow_, 1, 1, 3);
  ++extraRow_;
}

int32_t CDlgColorSet::Value(const char* key) const {
  // Searches every key, not only this section's, and returns -1 when the name is unknown.
  for (const ColourKey& k : ColourKeys())
    if (std::strcmp(k.key, key) == 0) return copy_.*k.field;
  return -1;
}

QPushButton* CDlgColorSet::Swatch(const char* key) const {
  for (size_t i = 0; i < keys_.size(); ++i)
    if (std::strcmp(keys_[i]->key, key) == 0) return swatches_[i];
  return nullptr;
}

void CDlgColorSet::Pick(size_t index) {
  int32_t& value = copy_.*keys_[index]->field;
  const QColor chosen = choose_(this, ColourFromRef(value & 0xFFFFFF));
  if (!chosen.isValid()) return;
  // Packs red into the low byte, green into the next and blue into the third: (255,128,0) gives
  // 0x0080FF. Only the copy changes until Apply.
  value = chosen.red() | chosen.green() << 8 | chosen.blue() << 16;
  Paint(*swatches_[index], value);
}

void CDlgColorSet::LoadPreset(ColourPreset preset) {
  const char* question =
      preset == ColourPreset::Black ? section_.blackQuestion : section_.whiteQuestion;
  // A No leaves the copy untouched. On Yes, the preset overwrites the whole section in the copy;
  // if ApplyExtra then refuses, the swatches show the preset while the settings stay as they were.
  if (prompter_.Ask(question, "提示", PromptButtons::YesNo) != PromptAnswer::Yes) return;
  ApplySectionPreset(copy_, section_.name, preset);
  ShowSwatches();
  Apply();
}

bool CDlgColorSet::Apply() {
  // ApplyExtra runs first, so a refused width writes no colour and skips applied_. The width key
  // is copied separately because Listed excludes it.
  if (!ApplyExtra()) return false;
  for (const ColourKey& k : ColourKeys())
    if (std::strcmp(k.section, section_.name) == 0 &&
        (Listed(section_, k.key) || std::strcmp(k.key, "SHAPE_COLOR_WIDTH") == 0))
      colours_.*k.field = copy_.*k.field;
  if (applied_) applied_();
  return true;
}

CDlgShapeColorSet::CDlgShapeColorSet(ColourSettings& colours, Prompter& prompter,
                                     std::function<void()> applied, QWidget* parent)
    : CDlgColorSet(*ColourSectionOfCommand(kCmdShapeColours), colours, prompter, std::move(applied),
                   parent) {
  width_ = new QLineEdit(this);
  width_->setObjectName(QStringLiteral("lineWidth"));
  width_->setPlaceholderText(QStringLiteral("(1-5)"));
  auto* field = new QWidget(this);
  auto* row = new QHBoxLayout(field);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(width_);
  row->addWidget(new QLabel(QStringLiteral("(1-5)"), field));
  AddExtraRow(QStringLiteral("線條粗細"), field);
  ShowExtra();
}

void CDlgShapeColorSet::ShowExtra() {
  if (width_ != nullptr) width_->setText(QString::number(Copy().SHAPE_COLOR_WIDTH));
}

bool CDlgShapeColorSet::ApplyExtra() {
  // Empty text is refused whatever ParseDecimal returns for it; on refusal, the copy keeps its old
  // width.
  const std::string text = width_->text().trimmed().toStdString();
  const int32_t width = ParseDecimal(text);
  if (text.empty() || width < kShapeWidthMin || width > kShapeWidthMax) {
    Prompts().Message(kWidthRefused, "");
    return false;
  }
  Copy().SHAPE_COLOR_WIDTH = width;
  return true;
}

}  // namespace kestrel
