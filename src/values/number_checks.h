// The range and decimals tests of decimal and whole numbers.
#ifndef KALVO_VALUES_NUMBER_CHECKS_H_
#define KALVO_VALUES_NUMBER_CHECKS_H_

#include <cstdint>
#include <string_view>

#include "common/number_format.h"

namespace kalvo {

// The number of characters after the first `separator` of `text` that are not the separator
// itself (any character counts: "12,50%" with "," gives 3); 0 without a separator.
int CountDecimals(std::string_view text, char separator);

// True when both bounds are empty. Otherwise `text` is read as a number, divided by 100 when
// `percent` is set, and the test fails when a non-empty `lower` is greater than it or a
// non-empty `upper` is less than it (both bounds inclusive, read with the same number rule).
// Throws ConversionError when the text or a non-empty bound is not a number text.
bool InRange(std::string_view text, std::string_view lower, bool percent, std::string_view upper,
             const NumberFormat& format);

// True when `number` in the general 15-digit form (with the format's decimal separator) has at
// most `allowed` decimals, and `cell_text` without thousands separators and trimmed has at most
// `allowed` decimals or is "0" or empty.
bool DecimalsFit(std::int64_t allowed, std::string_view cell_text, double number,
                 const NumberFormat& format);

}  // namespace kalvo

#endif  // KALVO_VALUES_NUMBER_CHECKS_H_
