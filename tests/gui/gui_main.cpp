#include <gtest/gtest.h>

#include "app/TrainerApplication.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Widget tests never need a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The program's own application object, so that its event handling is tested too.
  kestrel::TrainerApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
