// OIB, the Croatian personal identification number.
#ifndef KALVO_VALUES_OIB_H_
#define KALVO_VALUES_OIB_H_

#include <string_view>

namespace kalvo {

// True when `text` is exactly 11 decimal digits whose last digit is the ISO 7064 MOD 11,10
// check digit of the first ten.
bool IsValidOib(std::string_view text);

}  // namespace kalvo

#endif  // KALVO_VALUES_OIB_H_
