// The main of the test programs that use the working database: like the programs' own mains, it
// sets the engine's environment before anything can start a thread.
#include <gtest/gtest.h>

#include "db/engine_environment.h"

int main(int argc, char** argv) {
  kalvo::PrepareDatabaseEngine();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
