// DecimalValue: a number of a report exactly as written ("-1234.5", "0.0271"), so that
// differences of amounts come out without binary rounding.
#ifndef KALVO_COMPARE_DECIMAL_VALUE_H_
#define KALVO_COMPARE_DECIMAL_VALUE_H_

#include <optional>
#include <string>
#include <string_view>

namespace kalvo {

class DecimalValue {
 public:
  __extension__ typedef __int128 Units;
  __extension__ typedef unsigned __int128 Magnitude;

  // The value of a report's number text: an optional "-" or "+", digits, an optional "." and
  // digits (at most 30 digits in all). Blanks around it are allowed. nullopt for anything else.
  static std::optional<DecimalValue> Parse(std::string_view text);

  // this - other, exact.
  [[nodiscard]] DecimalValue Minus(const DecimalValue& other) const;
  int Sign() const { return units_ > 0 ? 1 : (units_ < 0 ? -1 : 0); }
  bool IsZero() const { return units_ == 0; }
  double ToDouble() const;
  // The value with "." as decimal separator and as many decimals as its scale, without trailing
  // zeros after the point ("1250.5", "-3", "0.0271").
  std::string ToText() const;

 private:
  DecimalValue(Units units, int scale) : units_(units), scale_(scale) {}
  Units units_ = 0;  // the value times 10^scale_
  int scale_ = 0;
};

}  // namespace kalvo

#endif  // KALVO_COMPARE_DECIMAL_VALUE_H_
