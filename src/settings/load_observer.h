// LoadObserver: what loading the settings package tells the person waiting for it. The run's
// view implements it; tests record the calls.
#ifndef KALVO_SETTINGS_LOAD_OBSERVER_H_
#define KALVO_SETTINGS_LOAD_OBSERVER_H_

#include <string>

#include "common/log_color.h"

namespace kalvo {

class LoadObserver {
 public:
  virtual ~LoadObserver() = default;

  // Adds `text` at the end of the last run-log line in `color` (nothing when the log is empty).
  virtual void AppendLogText(const std::string& text, LogColor color) = 0;
  // Shows `text` in the status bar and lets the window repaint.
  virtual void ShowStatus(const std::string& text) = 0;
  // Enables or disables the controls that could start another run.
  virtual void EnableControls(bool enabled) = 0;
  // Lets the window's message loop run once; called often while a packet loads.
  virtual void ProcessMessages() = 0;
};

}  // namespace kalvo

#endif  // KALVO_SETTINGS_LOAD_OBSERVER_H_
