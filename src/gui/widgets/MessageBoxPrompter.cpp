/*
 * Shows the core's prompts as modal Qt message boxes over the owner window. Both calls build a box
 * from the caption and text, relabel its standard buttons in Chinese and block in exec until the
 * user answers; Ask then maps the button pressed back onto the prompter's answer type.
 */
#include "widgets/MessageBoxPrompter.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>

namespace kestrel {

namespace {

// The caption alone picks the icon, so any caption other than the error and warning ones, an empty
// one included, gets the information icon.
QMessageBox::Icon IconFor(const std::string& caption) {
  if (caption == kCaptionError) return QMessageBox::Critical;
  if (caption == kCaptionWarning) return QMessageBox::Warning;
  return QMessageBox::Information;
}

// A box without a caption shows an empty title bar; an empty title would
// make the window system show the program's name instead.
QString BoxTitle(const std::string& caption) {
  return caption.empty() ? QStringLiteral(" ") : QString::fromStdString(caption);
}

// The program speaks Traditional Chinese; Qt's own button texts are English.
void LabelButtons(QMessageBox& box) {
  // Only buttons the box really holds are relabelled: box.button gives null for the others, and
  // they are skipped.
  const struct {
    QMessageBox::StandardButton button;
    const char* text;
  } labels[] = {{QMessageBox::Ok, "確定"},
                {QMessageBox::Cancel, "取消"},
                {QMessageBox::Yes, "是(&Y)"},
                {QMessageBox::No, "否(&N)"}};
  for (const auto& l : labels)
    if (QAbstractButton* b = box.button(l.button)) b->setText(QString::fromUtf8(l.text));
}

}  // namespace

void MessageBoxPrompter::Message(const std::string& text, const std::string& caption) {
  QMessageBox box(IconFor(caption), BoxTitle(caption), QString::fromStdString(text),
                  QMessageBox::Ok, owner_);
  LabelButtons(box);
  box.exec();
}

PromptAnswer MessageBoxPrompter::Ask(const std::string& text, const std::string& caption,
                                     PromptButtons buttons) {
  // Ok stays the set should the choice match none of the cases below.
  QMessageBox::StandardButtons set = QMessageBox::Ok;
  switch (buttons) {
    case PromptButtons::Ok: set = QMessageBox::Ok; break;
    case PromptButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case PromptButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case PromptButtons::YesNoCancel:
      set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      break;
  }
  // A question always carries the question icon, whatever its caption.
  QMessageBox box(QMessageBox::Question, BoxTitle(caption), QString::fromStdString(text), set,
                  owner_);
  LabelButtons(box);
  switch (box.exec()) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    // Ok, and any other value exec returns, answers Ok.
    default: return PromptAnswer::Ok;
  }
}

}  // namespace kestrel
