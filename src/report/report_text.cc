#include "report/report_text.h"

#include "text/replace_all.h"
#include "text/text_file.h"

namespace kalvo {

namespace {

bool HasBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// `text` with every line break (CR LF, lone CR, lone LF) written as CR LF.
std::string CrLfBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// "{name}" with no other brace and no line break inside.
bool IsSimplePlaceholder(std::string_view s) {
  return s.size() >= 2 && s.front() == '{' && s.back() == '}' &&
         s.substr(1, s.size() - 2).find_first_of("{}\r\n") == std::string_view::npos;
}

}  // namespace

ReportText::ReportText(std::string_view template_text) : text_(Normalized(template_text)) {}

std::string ReportText::Normalized(std::string_view text) { return JoinCrLf(SplitLines(text)); }

void ReportText::ReplaceAll(std::string_view from, std::string_view to) {
  if (from.empty()) return;
  if (IsSimplePlaceholder(from) && to.find_first_of("{}\r\n") == std::string_view::npos) {
    pending_.try_emplace(std::string(from), std::string(to));
    return;
  }
  Flush();
  if (HasBreak(from)) {
    if (ReplaceAllIn(text_, from, to) > 0) text_ = Normalized(text_);
    return;
  }
  // The text's breaks are all CR LF and `from` holds none, so giving `to` CR LF breaks keeps the
  // whole text as a new split and join would make it.
  ReplaceAllIn(text_, from, HasBreak(to) ? CrLfBreaks(to) : std::string(to));
}

void ReportText::Flush() const {
  if (pending_.empty()) return;
  std::string out;
  out.reserve(text_.size() + text_.size() / 4);
  std::size_t copied = 0;
  std::size_t open = text_.find('{');
  while (open != std::string::npos) {
    std::size_t next = text_.find_first_of("{}", open + 1);
    if (next == std::string::npos) break;
    if (text_[next] == '{') {
      open = next;
      continue;
    }
    auto it = pending_.find(text_.substr(open, next + 1 - open));
    if (it != pending_.end()) {
      out.append(text_, copied, open - copied);
      out.append(it->second);
      copied = next + 1;
    }
    open = text_.find('{', next + 1);
  }
  out.append(text_, copied, std::string::npos);
  text_ = std::move(out);
  pending_.clear();
}

const std::string& ReportText::text() const {
  Flush();
  return text_;
}

std::vector<std::string> ReportText::Lines() const { return SplitLines(text()); }

int ReportText::LineCount() const {
  const std::string& t = text();
  int count = 0;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] == '\r' && t[i + 1] == '\n') ++count;
  }
  return count;
}

void ReportText::SetLines(const std::vector<std::string>& lines) {
  pending_.clear();
  text_ = JoinCrLf(lines);
}

void ReportText::Save(const std::filesystem::path& path) const { WriteFileBytes(path, text()); }

}  // namespace kalvo
