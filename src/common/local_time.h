// The local calendar.
#ifndef KALVO_COMMON_LOCAL_TIME_H_
#define KALVO_COMMON_LOCAL_TIME_H_

namespace kalvo {

// The current year of the local calendar (2025, not 125).
int CurrentYear();

}  // namespace kalvo

#endif  // KALVO_COMMON_LOCAL_TIME_H_
