/*
 * Validates the OIB format: eleven digits, the last being the check digit of the first ten.
 */
#include "values/oib.h"

namespace kalvo {

bool IsValidOib(std::string_view text) {
  if (text.size() != 11) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  // ISO 7064 MOD 11,10 over the first ten digits.
  int rest = 10;
  for (int i = 0; i < 10; ++i) {
    rest = (rest + (text[i] - '0')) % 10;
    if (rest == 0) rest = 10;
    rest = (rest * 2) % 11;
  }
  // After each step rest lies in 1..10, because doubling a value in 1..10 modulo the prime 11
  // never gives 0. So check is 1..10, and 10 maps to 0.
  int check = 11 - rest;
  if (check == 10) check = 0;
  return check == text[10] - '0';
}

}  // namespace kalvo
