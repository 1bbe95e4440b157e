// Reading number texts as the user writes them: optional spaces, an optional sign, digits with at
// most one decimal separator, an optional exponent (E or e, an optional sign, digits), optional
// spaces. The separators are passed in; nothing depends on the process locale.
#ifndef KALVO_VALUES_NUMBER_TEXT_H_
#define KALVO_VALUES_NUMBER_TEXT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/trim.h"

namespace kalvo {

// A number read from text exactly: (-1 if negative) * digits * 10^exponent. `digits` holds no
// leading zeros; it is empty for zero.
struct DecimalNumber {
  bool negative = false;
  std::string digits;
  std::int64_t exponent = 0;

  // True for zero (no significant digit).
  bool IsZero() const { return digits.empty(); }
  // True when the number has no fractional part.
  bool IsWhole() const;
};

// The number written in `text` with `decimal_separator`, or nullopt when the text is not a
// number text (thousands separators are not accepted here: remove them first).
std::optional<DecimalNumber> ParseDecimal(std::string_view text, char decimal_separator);

// The number as the nearest double, first divided by 10^`shift_down` exactly (2 divides by 100);
// nullopt when the magnitude is beyond the range of a double or a non-zero value becomes zero.
std::optional<double> DecimalToDouble(const DecimalNumber& number, int shift_down = 0);

// ParseDecimal followed by DecimalToDouble.
std::optional<double> ReadNumber(std::string_view text, char decimal_separator,
                                 int shift_down = 0);

// `text` without any occurrence of `c`.
std::string RemoveChar(std::string_view text, char c);

}  // namespace kalvo

#endif  // KALVO_VALUES_NUMBER_TEXT_H_
