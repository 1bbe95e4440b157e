// One real LibreOffice (hr-HR number format, like the demo workbooks) for a whole test program:
// started before its first test, shut down after its last.
#ifndef KALVO_TESTS_CLI_OFFICE_ENVIRONMENT_H_
#define KALVO_TESTS_CLI_OFFICE_ENVIRONMENT_H_

#include "sheets/libre_office.h"

namespace kalvo::testing {

// The program's office; valid from the first test to the last.
LibreOffice& SharedOffice();

}  // namespace kalvo::testing

#endif  // KALVO_TESTS_CLI_OFFICE_ENVIRONMENT_H_
