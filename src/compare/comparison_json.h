// The comparison as JSON (kalvo-cli compare --json), in the format of
// docs/kalvo-compare.schema.json; "format_version" changes only when a field changes meaning or
// goes away.
#ifndef KALVO_COMPARE_COMPARISON_JSON_H_
#define KALVO_COMPARE_COMPARISON_JSON_H_

#include <string>

#include "compare/comparison.h"

namespace kalvo {

inline constexpr int kCompareFormatVersion = 1;

// Both reports, the limits, the counts, every difference and the exit status it gives.
std::string ComparisonJson(const Comparison& comparison, int exit_status);

}  // namespace kalvo

#endif  // KALVO_COMPARE_COMPARISON_JSON_H_
