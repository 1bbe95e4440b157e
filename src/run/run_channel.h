// RunChannel: the run's one way of speaking. It writes log lines into the RunLog (which mirrors
// them to the view), passes status and message-loop calls to the view, keeps the progress
// position, and adapts all of it to what the phases (RunOutput) and the settings loader
// (LoadObserver) expect.
#ifndef KALVO_RUN_RUN_CHANNEL_H_
#define KALVO_RUN_RUN_CHANNEL_H_

#include <string>
#include <string_view>

#include "common/run_output.h"
#include "run/run_log.h"
#include "settings/load_observer.h"

namespace kalvo {

class RunView;

class RunChannel : public RunOutput, public LoadObserver {
 public:
  // Writes into `log` and hands status, progress and the message loop to `view`.
  RunChannel(RunLog& log, RunView& view) : log_(log), view_(view) {}

  // RunOutput.
  void AddLogLine(std::string_view text, LogColor color) override;
  void AppendLogText(std::string_view text, LogColor color) override;
  void ShowStatus(std::string_view text) override;
  void ProcessMessages() override;
  void StepProgress(int steps) override;

  // LoadObserver.
  void AppendLogText(const std::string& text, LogColor color) override;
  void ShowStatus(const std::string& text) override;
  void EnableControls(bool enabled) override;

  // Progress: position 0 and the given maximum; to the maximum.
  void ResetProgress(int maximum);
  void ZeroProgress();
  void FinishProgress();
  int progress() const { return position_; }

 private:
  RunLog& log_;
  RunView& view_;
  int position_ = 0;
  int maximum_ = 0;
};

}  // namespace kalvo

#endif  // KALVO_RUN_RUN_CHANNEL_H_
