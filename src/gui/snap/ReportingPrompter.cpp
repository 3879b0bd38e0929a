/*
 * Answers the window's prompts without a user: each message goes to `err` as program, caption and
 * text, and each question gets its affirmative answer, Ok or Yes.
 */
#include "ReportingPrompter.h"

namespace kestrel::snap {

void ReportingPrompter::Message(const std::string& text, const std::string& caption) {
  err_ << program_ << ": " << caption << ": " << text << "\n";
}

PromptAnswer ReportingPrompter::Ask(const std::string&, const std::string&, PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::Ok:
    case PromptButtons::OkCancel: return PromptAnswer::Ok;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel: return PromptAnswer::Yes;
  }
  return PromptAnswer::Ok;
}

}  // namespace kestrel::snap
