// The main of the test programs that use the working database: like the programs' own mains, it
// sets the process's and the engine's environment before anything can start a thread.
#include <gtest/gtest.h>

#include "common/process_environment.h"
#include "db/engine_environment.h"

int main(int argc, char** argv) {
  kalvo::PrepareProcessEnvironment();
  kalvo::PrepareDatabaseEngine();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
