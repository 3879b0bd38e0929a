#include <QApplication>

#include <gtest/gtest.h>

#include "app/ProgramLocale.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The pictures are made offscreen, as kestrel-snap makes them.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kestrel::SetProgramLocale();
  return RUN_ALL_TESTS();
}
