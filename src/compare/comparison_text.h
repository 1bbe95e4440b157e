// The comparison for people: the heading lines that say which reports are compared and what
// they cover, the texts of one difference, and the whole table that kalvo-cli prints.
#ifndef KALVO_COMPARE_COMPARISON_TEXT_H_
#define KALVO_COMPARE_COMPARISON_TEXT_H_

#include <optional>
#include <string>
#include <vector>

#include "compare/comparison.h"

namespace kalvo {

// The lines above the table: both reports with the periods they cover, a note that quarterly
// figures are cumulative within a year, and the limits of a flag.
std::vector<std::string> ComparisonHeading(const Comparison& comparison);

// The position of a difference: the element, and for a line-item row its block and key
// ("VI_555 [OIBOsobe 61572039842] NetoIzlozenostEUR").
std::string DifferenceLabel(const Difference& difference);

// A percentage with one decimal and its sign ("+61.3 %"), "" for none.
std::string PercentText(const std::optional<double>& percent);

// The summary line: "Razlika: 3, označeno (!): 2." or "Nema razlika.".
std::string ComparisonSummary(const Comparison& comparison);

// The whole comparison as UTF-8 text: the heading, one table line per difference ("!" first on
// a flagged one, then the kind, position, previous and current value, change, change in percent
// and the description), and the summary; every line ends with "\n".
std::string ComparisonTable(const Comparison& comparison);

}  // namespace kalvo

#endif  // KALVO_COMPARE_COMPARISON_TEXT_H_
