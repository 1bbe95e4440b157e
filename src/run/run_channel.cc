/*
 * Forwards log text to the RunLog, and status, message-loop, control and progress calls to the
 * RunView. The progress position is kept here so that steps which do not move it send nothing to
 * the view.
 */
#include "run/run_channel.h"

#include "run/run_view.h"

namespace kalvo {

void RunChannel::AddLogLine(std::string_view text, LogColor color) { log_.AddLine(text, color); }

void RunChannel::AppendLogText(std::string_view text, LogColor color) {
  log_.Append(text, color);
}

void RunChannel::AppendLogText(const std::string& text, LogColor color) {
  log_.Append(text, color);
}

void RunChannel::ShowStatus(std::string_view text) { view_.ShowStatus(text); }

void RunChannel::ShowStatus(const std::string& text) { view_.ShowStatus(text); }

void RunChannel::ProcessMessages() { view_.ProcessMessages(); }

void RunChannel::EnableControls(bool enabled) { view_.EnableControls(enabled); }

void RunChannel::StepProgress(int steps) {
  // Clamped at the maximum. With maximum 10 and position 9, a step of 3 sets 10, and the next step
  // changes nothing and is not sent.
  int next = position_ + steps;
  if (next > maximum_) next = maximum_;
  if (next == position_) return;
  position_ = next;
  view_.SetProgressPosition(position_);
}

void RunChannel::ZeroProgress() {
  position_ = 0;
  view_.SetProgressPosition(0);
}

void RunChannel::ResetProgress(int maximum) {
  position_ = 0;
  maximum_ = maximum;
  view_.SetProgressPosition(0);
  view_.SetProgressMaximum(maximum);
}

void RunChannel::FinishProgress() {
  position_ = maximum_;
  view_.SetProgressPosition(position_);
}

}  // namespace kalvo
