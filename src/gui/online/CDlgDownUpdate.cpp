/*
 * Builds the update dialog on FetchJobDialog's status label, progress bar and close button, sized
 * from its dialog-unit template. RunUpdate runs kestrel::RunUpdate once with this dialog as its
 * UpdateView, so status and progress come back through the private overrides. An error in the
 * outcome is shown through the prompter before the result is returned.
 */
#include "online/CDlgDownUpdate.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "common/Prompter.h"

namespace kestrel {

namespace {

// Dialog units to pixels as the dialogs are laid out at 96 dots per inch: an
// 8-point template font is 11 pixels high, and the average character width
// comes from the 52 Latin letters.
QSize DialogUnitsToPixels(const QFont& base, int widthUnits, int heightUnits) {
  constexpr int kFontHeight = 11;  // ⌊8 × 96 ÷ 72 + 0.5⌋
  QFont font(base);
  font.setPixelSize(kFontHeight);
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // letters / 26 is twice the per-letter width, so this rounds letters / 52 to the nearest pixel.
  // For example, 312 pixels gives 312 / 26 = 12, then (12 + 1) / 2 = 6; 199 units then become 199
  // × 6 ÷ 4 + 0.5 → 299 pixels, and 50 units become 50 × 11 ÷ 8 + 0.5 → 69 pixels.
  const int average = (letters / 26 + 1) / 2;
  return QSize(static_cast<int>(widthUnits * average / 4.0 + 0.5),
               static_cast<int>(heightUnits * kFontHeight / 8.0 + 0.5));
}

}  // namespace

CDlgDownUpdate::CDlgDownUpdate(Fetcher& fetcher, Sleeper& sleeper, Prompter& prompter,
                               const ServiceBases& bases, std::string updateArchiveName,
                               std::filesystem::path programFolder, QWidget* parent)
    : FetchJobDialog("下載更新檔", parent),
      fetcher_(fetcher),
      sleeper_(sleeper),
      prompter_(prompter),
      bases_(bases),
      archiveName_(std::move(updateArchiveName)),
      programFolder_(std::move(programFolder)) {
  status_->setAlignment(Qt::AlignCenter);
  // The shaded button's tint.
  close_->setStyleSheet("background-color: rgb(55, 255, 55);");

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setVerticalSpacing(2);
  layout->addWidget(status_, 0, 0, 1, 2);
  layout->addWidget(bar_, 1, 0);
  layout->addWidget(close_, 1, 1);
  // expandedTo keeps the layout's own size hint wherever it is larger than the template.
  setFixedSize(DialogUnitsToPixels(font(), kWidthUnits, kHeightUnits).expandedTo(sizeHint()));
}

bool CDlgDownUpdate::RunUpdate() {
  // A false ClaimJob returns false without starting the update, which keeps the at-most-once rule.
  if (!ClaimJob()) return false;
  const UpdateOutcome outcome =
      kestrel::RunUpdate(fetcher_, sleeper_, bases_, archiveName_, programFolder_, *this);
  if (outcome.error) prompter_.Message(outcome.error->text, outcome.error->caption);
  return outcome.installed;
}

}  // namespace kestrel
