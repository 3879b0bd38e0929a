#pragma once

#include <ostream>
#include <string>

#include "common/Prompter.h"

namespace kestrel::snap {

// The headless user in front of the window: every message box is written to
// `err` as "PROGRAM: caption: text" and every question is confirmed ("確定",
// "是"), as kestrel-sim's user does. Not thread-safe.
class ReportingPrompter final : public Prompter {
 public:
  ReportingPrompter(std::ostream& err, std::string program)
      : err_(err), program_(std::move(program)) {}

  void Message(const std::string& text, const std::string& caption) override;
  PromptAnswer Ask(const std::string& text, const std::string& caption,
                   PromptButtons buttons) override;

 private:
  std::ostream& err_;
  std::string program_;
};

}  // namespace kestrel::snap
