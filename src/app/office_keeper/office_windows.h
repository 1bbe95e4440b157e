// What the keeper asks of an office that has been left to the user, over the office's pipe.
#ifndef KALVO_APP_OFFICE_KEEPER_OFFICE_WINDOWS_H_
#define KALVO_APP_OFFICE_KEEPER_OFFICE_WINDOWS_H_

#include <optional>
#include <string>

namespace kalvo {

// The office listening on one pipe, reached again whenever the connection was lost.
class OfficeWindows {
 public:
  explicit OfficeWindows(std::string pipe) : pipe_(std::move(pipe)) {}

  // How many documents the office has open: its windows (frames) whose view shows a document,
  // visible or not. The Start Center, shown once the last document is closed, is none. nullopt
  // when the office cannot be reached (it is ending, or it no longer listens).
  std::optional<int> DocumentCount();
  // Asks the office to end as its "Exit" does: a modified document it still holds stops it. False
  // when it cannot be reached or does not end.
  bool Terminate();

 private:
  std::string pipe_;
};

}  // namespace kalvo

#endif  // KALVO_APP_OFFICE_KEEPER_OFFICE_WINDOWS_H_
