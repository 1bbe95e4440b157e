/*
 * Keeps the log's lines as coloured pieces and mirrors each change to the view when one is set.
 * AddLine and Append split text at line breaks with SplitSegments. The first segment of Append
 * joins the last line, and every further segment opens a new line through NewLine.
 */
#include "run/run_log.h"

#include "run/run_view.h"
#include "text/text_file.h"

namespace kalvo {

const std::string kSeparatorLine(104, '-');

std::string LogLine::Text() const {
  std::string text;
  for (const auto& piece : pieces) text += piece.text;
  return text;
}

void RunLog::Clear() {
  lines_.clear();
  if (view_ != nullptr) view_->ClearLog();
}

void RunLog::NewLine(LogColor color, std::string_view first) {
  lines_.emplace_back();
  // An empty segment still opens a line, with no piece, and is still sent to the view.
  if (!first.empty()) lines_.back().pieces.push_back({std::string(first), color});
  if (view_ != nullptr) view_->AddLogLine(first, color);
}

void RunLog::AppendPiece(std::string_view text, LogColor color) {
  if (text.empty()) return;
  auto& pieces = lines_.back().pieces;
  // Consecutive text in the same colour merges into one piece, so neighbouring pieces of a line
  // always differ in colour.
  if (!pieces.empty() && pieces.back().color == color) {
    pieces.back().text += text;
  } else {
    pieces.push_back({std::string(text), color});
  }
  if (view_ != nullptr) view_->AppendLogText(text, color);
}

void RunLog::AddLine(std::string_view text, LogColor color) {
  auto segments = SplitSegments(text);
  for (const auto& segment : segments) NewLine(color, segment);
}

void RunLog::Append(std::string_view text, LogColor color) {
  // With no line there is nothing to append to, and the text is dropped.
  if (lines_.empty()) return;
  auto segments = SplitSegments(text);
  AppendPiece(segments[0], color);
  for (std::size_t i = 1; i < segments.size(); ++i) NewLine(color, segments[i]);
}

std::vector<std::string> RunLog::PlainLines() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const auto& line : lines_) out.push_back(line.Text());
  return out;
}

void RunLog::SaveAsText(const std::filesystem::path& path) const {
  WriteWin1250Lines(path, PlainLines());
}

}  // namespace kalvo
