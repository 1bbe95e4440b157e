/*
 * Gives the current year of the local calendar from the system clock.
 */
#include "common/local_time.h"

#include <ctime>

namespace kalvo {

int CurrentYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

}  // namespace kalvo
