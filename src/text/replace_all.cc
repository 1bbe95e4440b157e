/*
 * Builds the result in a new string from the untouched stretches and the replacements, then moves
 * it over `text`; searching resumes after each match, so "aa" in "aaa" is replaced once.
 */
#include "text/replace_all.h"

namespace kalvo {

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

}  // namespace kalvo
