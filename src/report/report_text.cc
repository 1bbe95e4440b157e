#include "report/report_text.h"

#include "text/text_file.h"

namespace kalvo {

namespace {

bool HasBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

ReportText::ReportText(std::string_view template_text) : text_(Normalized(template_text)) {}

std::string ReportText::Normalized(std::string_view text) { return JoinCrLf(SplitLines(text)); }

int ReplaceAllIn(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return 0;
  std::size_t pos = text.find(from);
  if (pos == std::string::npos) return 0;
  int count = 0;
  std::string out;
  out.reserve(text.size() + (to.size() > from.size() ? 4 * (to.size() - from.size()) : 0));
  std::size_t start = 0;
  while (pos != std::string::npos) {
    out.append(text, start, pos - start);
    out.append(to);
    ++count;
    start = pos + from.size();
    pos = text.find(from, start);
  }
  out.append(text, start, std::string::npos);
  text = std::move(out);
  return count;
}

int ReportText::ReplaceAll(std::string_view from, std::string_view to) {
  int count = ReplaceAllIn(text_, from, to);
  if (count > 0 && (HasBreak(to) || HasBreak(from))) text_ = Normalized(text_);
  return count;
}

std::vector<std::string> ReportText::Lines() const { return SplitLines(text_); }

int ReportText::LineCount() const {
  int count = 0;
  for (std::size_t i = 0; i + 1 < text_.size(); ++i) {
    if (text_[i] == '\r' && text_[i + 1] == '\n') ++count;
  }
  return count;
}

void ReportText::SetLines(const std::vector<std::string>& lines) { text_ = JoinCrLf(lines); }

void ReportText::Save(const std::filesystem::path& path) const { WriteFileBytes(path, text_); }

}  // namespace kalvo
