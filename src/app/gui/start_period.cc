/*
 * Steps back one quarter from today's, wrapping January to March onto the previous year's fourth.
 */
#include "app/gui/start_period.h"

namespace kalvo {

StartPeriod LastEndedQuarter(const QDate& today) {
  const int current = (today.month() - 1) / 3 + 1;
  if (current == 1) return {4, today.year() - 1};
  return {current - 1, today.year()};
}

}  // namespace kalvo
