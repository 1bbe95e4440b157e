/*
 * Makes a UTF-8 text storable in a fixed-width Windows-1250 column and phrases what was lost for
 * the run log. FitToColumn's result carries the counts that AppendFitWarning turns into a
 * sentence, so the two are called in that order.
 */
#include "db/column_fit.h"

#include <algorithm>

#include "text/win1250.h"

namespace kalvo {

FittedText FitToColumn(std::string_view utf8, std::size_t width) {
  FittedText fitted;
  // The common case: plain ASCII that fits, kept as it is.
  if (utf8.size() <= width &&
      std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; })) {
    fitted.text = std::string(utf8);
    fitted.length = utf8.size();
    return fitted;
  }
  fitted.length = Utf8Length(utf8);
  std::size_t lost = 0;
  std::string win1250 = Utf8ToWin1250(utf8, &lost);
  fitted.replaced = lost;
  // Converting back only when something was lost turns each unconvertible character into "?";
  // length still counts the original characters.
  std::string text = lost > 0 ? Win1250ToUtf8(win1250) : std::string(utf8);
  if (fitted.length > width) {
    std::string_view kept = Utf8Prefix(text, width);
    std::string_view rest = std::string_view(text).substr(kept.size());
    // Only blanks past the width are no cut: "Zagreb  " fitted to 6 keeps "Zagreb" with cut false.
    fitted.cut = rest.find_first_not_of(' ') != std::string_view::npos;
    text.resize(kept.size());
  }
  fitted.text = std::move(text);
  return fitted;
}

void AppendFitWarning(const FittedText& fitted, std::string_view var_id, std::string_view column,
                      std::size_t width, std::string* warning) {
  if (warning == nullptr || (!fitted.cut && fitted.replaced == 0)) return;
  std::string sentence = "Upozorenje: pozicija ";
  sentence += var_id;
  sentence += ", polje ";
  sentence += column;
  sentence += ":";
  if (fitted.replaced > 0) {
    sentence += " znakova koje Windows-1250 ne podržava: " + std::to_string(fitted.replaced) +
                ", spremljeni kao \"?\"";
    if (fitted.cut) sentence += ";";
  }
  if (fitted.cut) {
    sentence += " tekst od " + std::to_string(fitted.length) + " znakova skraćen na " +
                std::to_string(width);
  }
  sentence += ".";
  if (!warning->empty()) *warning += " ";
  *warning += sentence;
}

}  // namespace kalvo
