// The main of the test programs: like the programs' own mains it sets the process environment
// before anything can start a thread.
#include <gtest/gtest.h>

#include "common/process_environment.h"

int main(int argc, char** argv) {
  kalvo::PrepareProcessEnvironment();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
