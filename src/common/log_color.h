// Colours of run-log lines and pieces, as 0x00BBGGRR values.
#ifndef KALVO_COMMON_LOG_COLOR_H_
#define KALVO_COMMON_LOG_COLOR_H_

#include <cstdint>

namespace kalvo {

using LogColor = std::uint32_t;

inline constexpr LogColor kLogBlack = 0;        // ordinary lines
inline constexpr LogColor kLogDarkRed = 128;    // errors
inline constexpr LogColor kLogRed = 255;        // system errors, the failed summary
inline constexpr LogColor kLogGreen = 32768;    // the correct-report line

}  // namespace kalvo

#endif  // KALVO_COMMON_LOG_COLOR_H_
