// The general number form with 15 significant digits, used for the XML report and for counting
// a number's decimals.
#ifndef KALVO_VALUES_NUMBER_FORM_H_
#define KALVO_VALUES_NUMBER_FORM_H_

#include <string>

namespace kalvo {

// `value` rounded to at most 15 significant digits (halves away from zero), trailing zeros and a
// trailing separator dropped, no grouping. Fixed notation when the value is 0, or its magnitude
// is at least 0.0001 and its integer part has at most 15 digits; otherwise scientific notation:
// the mantissa in the same form, "E", "-" for a negative exponent and the exponent without
// leading zeros ("5E-5", "1.5E20"). Zero, also negative zero, is "0".
std::string FormatGeneral(double value, char decimal_separator);

// The XML number form: FormatGeneral with "." as the decimal separator.
inline std::string XmlNumber(double value) { return FormatGeneral(value, '.'); }

}  // namespace kalvo

#endif  // KALVO_VALUES_NUMBER_FORM_H_
