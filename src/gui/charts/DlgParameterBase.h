#pragma once

#include <QDialog>

#include <cstdint>

#include "charts/ChartParameters.h"

class QLayout;
class QLineEdit;
class QPushButton;

namespace kestrel {

struct AppSettings;
class Prompter;

// The frame of the chart parameter dialogs: the subclass lays out its fields
// above a confirm and a "取消" button. Confirm runs Store(); a refused check is
// shown with the caption "警告" and the dialog stays open, otherwise it closes
// Accepted. "取消" stores nothing.
class CDlgParameterBase : public QDialog {
  Q_OBJECT

 public:
  QPushButton* ConfirmButton() const { return confirm_; }
  QPushButton* CancelButton() const { return cancel_; }

  // The confirm button's work.
  void OnConfirm();

 protected:
  CDlgParameterBase(AppSettings& settings, Prompter& prompter, const char* caption,
                    const char* confirmText, QWidget* parent);

  // Puts `body` above the buttons; the dialog keeps the size of its contents.
  void SetBody(QLayout* body);
  // A field that takes digits only, showing `value`, wide enough for `digits`.
  QLineEdit* NumberField(int32_t value, int digits);
  // A field's number: decimal digits, 0 when empty.
  static int32_t Value(const QLineEdit* field);

  // Checks and stores the fields.
  virtual ParameterCheck Store() = 0;

  AppSettings& settings_;

 private:
  Prompter& prompter_;
  QPushButton* confirm_;
  QPushButton* cancel_;
};

}  // namespace kestrel
