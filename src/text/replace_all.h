// Exact, case-sensitive replacement of every occurrence of a text.
#ifndef KALVO_TEXT_REPLACE_ALL_H_
#define KALVO_TEXT_REPLACE_ALL_H_

#include <string>
#include <string_view>

namespace kalvo {

// Replaces every occurrence of `from` in `text` by `to`, left to right, never rescanning what was
// put in; returns how many. An empty `from` replaces nothing.
int ReplaceAllIn(std::string& text, std::string_view from, std::string_view to);

}  // namespace kalvo

#endif  // KALVO_TEXT_REPLACE_ALL_H_
