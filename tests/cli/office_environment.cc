#include "cli/office_environment.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "common/number_format.h"

namespace kalvo::testing {
namespace {

LibreOffice* g_office = nullptr;

class OfficeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The office pipe can close under a write while the office ends; that is an error, not a death.
    ::signal(SIGPIPE, SIG_IGN);
    OfficeOptions options;
    options.number_format = NumberFormatForLocale("hr-HR");
    g_office = new LibreOffice(options);
  }
  void TearDown() override {
    delete g_office;
    g_office = nullptr;
  }
};

::testing::Environment* const kOffice =
    ::testing::AddGlobalTestEnvironment(new OfficeEnvironment);

}  // namespace

LibreOffice& SharedOffice() { return *g_office; }

}  // namespace kalvo::testing
