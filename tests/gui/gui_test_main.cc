// The GUI tests run inside one QApplication (offscreen platform, set by CTest).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "db/engine_environment.h"

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  kalvo::PrepareDatabaseEngine();  // before the application can start threads
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kalvo"));
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
