#pragma once

#include <QApplication>

#include "widgets/MessageBoxPrompter.h"

namespace kestrel {

// The application object. Memory running out inside any event handler is
// shown and the event given up, where it would otherwise end the program
// without a word. UI thread only.
class TrainerApplication final : public QApplication {
 public:
  TrainerApplication(int& argc, char** argv);

  // Where the message goes; message boxes without an owner when null.
  void SetPrompter(Prompter* prompter) { prompter_ = prompter; }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  MessageBoxPrompter boxes_;
  Prompter* prompter_ = nullptr;
};

}  // namespace kestrel
