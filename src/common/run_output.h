// RunOutput: what the phases of a report run (position reading, line-item blocks, checks) write
// to: the run log, the status bar, the progress bar and the front end's message loop. The run
// driver implements it over its run log and its view.
#ifndef KALVO_COMMON_RUN_OUTPUT_H_
#define KALVO_COMMON_RUN_OUTPUT_H_

#include <string_view>

#include "common/log_color.h"

namespace kalvo {

class RunOutput {
 public:
  virtual ~RunOutput() = default;
  // A new run-log line in `color` (line breaks inside the text start further lines).
  virtual void AddLogLine(std::string_view text, LogColor color) = 0;
  // Text added to the last run-log line, coloured on its own; nothing when the log is empty.
  virtual void AppendLogText(std::string_view text, LogColor color) = 0;
  // The status bar text; the window repaints.
  virtual void ShowStatus(std::string_view text) = 0;
  // Lets the front end handle pending events.
  virtual void ProcessMessages() = 0;
  // Advances the progress bar by `steps` (never past its maximum).
  virtual void StepProgress(int steps) = 0;
};

}  // namespace kalvo

#endif  // KALVO_COMMON_RUN_OUTPUT_H_
