// RunLog: the run log as a model of coloured pieces. Each line is a list of pieces, each piece a
// text with its own colour, so one line can carry two colours ("Grešaka:" black, the count dark
// red). The run writes every line through a RunLog, which mirrors it to the RunView and saves it
// at the end of a run as Windows-1250 text with CR LF.
#ifndef KALVO_RUN_RUN_LOG_H_
#define KALVO_RUN_RUN_LOG_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/log_color.h"

namespace kalvo {

class RunView;

// The separator line: 104 hyphen-minus characters.
extern const std::string kSeparatorLine;

struct LogPiece {
  std::string text;  // UTF-8, no line breaks
  LogColor color = kLogBlack;
  bool operator==(const LogPiece&) const = default;
};

struct LogLine {
  std::vector<LogPiece> pieces;  // empty pieces are not kept
  // The line's text without colours.
  std::string Text() const;
  bool operator==(const LogLine&) const = default;
};

class RunLog {
 public:
  // `view`, when given, receives every change as it is made.
  explicit RunLog(RunView* view = nullptr) : view_(view) {}

  // The view that receives every later change; null for none.
  void set_view(RunView* view) { view_ = view; }

  // Removes every line.
  void Clear();

  // Adds `text` as a new line in `color`. A line break inside the text (CR LF, lone CR or lone
  // LF) starts a further line in the same colour, as a rich-text view shows it; a text ending in
  // a break therefore ends with an empty line.
  void AddLine(std::string_view text, LogColor color);

  // Adds `text` to the end of the last line in `color`; line breaks inside it start new lines as
  // in AddLine. Does nothing when the log has no line.
  void Append(std::string_view text, LogColor color);

  // The lines in order, each as its coloured pieces.
  const std::vector<LogLine>& lines() const { return lines_; }
  bool empty() const { return lines_.empty(); }

  // The lines as plain texts, one per log line, without colours.
  std::vector<std::string> PlainLines() const;

  // Saves the plain lines as Windows-1250 text, each followed by CR LF (characters Windows-1250
  // cannot hold become "?"). Throws IoError when the file cannot be written.
  void SaveAsText(const std::filesystem::path& path) const;

 private:
  void NewLine(LogColor color, std::string_view first);
  void AppendPiece(std::string_view text, LogColor color);

  RunView* view_;
  std::vector<LogLine> lines_;
};

}  // namespace kalvo

#endif  // KALVO_RUN_RUN_LOG_H_
