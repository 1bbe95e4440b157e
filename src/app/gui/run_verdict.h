// RunVerdict: the status bar's text after a run.
#ifndef KALVO_APP_GUI_RUN_VERDICT_H_
#define KALVO_APP_GUI_RUN_VERDICT_H_

#include <QString>
#include <string>

#include "run/run_request.h"

namespace kalvo {

// The verdict and, for an incorrect report, its error count. A run that failed or stopped says
// plainly what ended it (and the workbook it concerns); workbooks that look exchanged are named;
// values stored otherwise than read are counted as warnings, with where they are. `fin_file`
// and `dod_file` are the run's workbooks.
QString RunVerdict(const RunOutcome& outcome, bool cancelled, const std::string& fin_file = "",
                   const std::string& dod_file = "");

}  // namespace kalvo

#endif  // KALVO_APP_GUI_RUN_VERDICT_H_
