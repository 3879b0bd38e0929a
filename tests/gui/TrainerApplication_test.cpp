/*
 * Checks that the program's application object catches an out-of-memory exception thrown from an
 * event handler, shows one error prompt and keeps delivering events. The test uses the application
 * created by the test main and routes its prompts to a scripted prompter for the duration. It
 * sends one event directly and then posts a second one.
 */
#include "app/TrainerApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <new>

#include "app/OutOfMemory.h"
#include "common/Prompter.h"

namespace kestrel::test {
namespace {

// A handler that runs out of memory on its first user event.
class GreedyObject final : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    ++seen;
    // Only the first event throws, so a second delivery that counts and returns shows that the
    // program went on.
    if (seen == 1) throw std::bad_alloc();
    return true;
  }
  int seen = 0;
};

TEST(TrainerApplication, MemoryRunningOutInAHandlerIsShownAndTheProgramGoesOn) {
  auto* app = dynamic_cast<TrainerApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  ScriptedPrompter prompter;
  app->SetPrompter(&prompter);
  GreedyObject greedy;
  QEvent sent(QEvent::User);
  const bool handled = QCoreApplication::sendEvent(&greedy, &sent);
  // Posted events reach the handler from the event loop.
  QCoreApplication::postEvent(&greedy, new QEvent(QEvent::User));
  QCoreApplication::sendPostedEvents(&greedy, QEvent::User);
  app->SetPrompter(nullptr);

  // The event whose handler threw is reported as not handled.
  EXPECT_FALSE(handled);
  EXPECT_EQ(greedy.seen, 2);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, kOutOfMemory);
  EXPECT_EQ(prompter.shown[0].caption, kCaptionError);
}

}  // namespace
}  // namespace kestrel::test
