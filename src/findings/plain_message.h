// PlainMessage: what a finding means, in plain Croatian, where the run log keeps a technical text
// (" ... Error writing variable", "GREŠKA: SpreadsheetError:..."). The run log stays as it is;
// the window's error list and status bar show this text instead.
#ifndef KALVO_FINDINGS_PLAIN_MESSAGE_H_
#define KALVO_FINDINGS_PLAIN_MESSAGE_H_

#include <string>

#include "findings/finding.h"

namespace kalvo {

// The plain text of `finding`, naming the workbook (FIN or DOD, and its file name) and the sheet
// it concerns when the finding has a cell or its message names one of the two files
// (`fin_file`, `dod_file`: the run's workbooks, may be empty). Empty when the logged message is
// already plain (a bad value, a failed check, a schema error).
std::string PlainMessage(const Finding& finding, const std::string& fin_file,
                         const std::string& dod_file);

}  // namespace kalvo

#endif  // KALVO_FINDINGS_PLAIN_MESSAGE_H_
