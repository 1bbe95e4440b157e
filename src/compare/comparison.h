// CompareReports: the differences between a previous and a current report, position by
// position, and line-item rows matched by their key elements, each with whether it is flagged
// for a person to look at.
#ifndef KALVO_COMPARE_COMPARISON_H_
#define KALVO_COMPARE_COMPARISON_H_

#include <optional>
#include <string>
#include <vector>

#include "common/errors.h"
#include "compare/compare_settings.h"
#include "compare/report_file.h"

namespace kalvo {

// Two reports that cannot be compared (a different root element or report type).
class NotComparableError : public Error {
 public:
  using Error::Error;
  const char* TypeName() const override { return "NotComparableError"; }
};

// When a change of an amount is flagged: both limits exceeded.
struct CompareLimits {
  double threshold_percent = 50;  // |change| / |previous| in percent
  double min_amount = 10000;      // |change|
};

enum class DifferenceKind {
  kChanged,        // a number changed
  kSignFlipped,    // a number changed its sign
  kToZero,         // a value became zero or empty
  kFromZero,       // a zero or empty value got one
  kOnlyPrevious,   // a position only the previous report has
  kOnlyCurrent,    // a position only the current report has
  kTextChanged,    // a text changed
  kRowAdded,       // a line-item row only the current report has
  kRowRemoved,     // a line-item row only the previous report has
};

// Stable English name for the JSON ("sign_flipped").
const char* DifferenceKindName(DifferenceKind kind);
// Croatian label for people ("promjena predznaka").
const char* DifferenceKindLabel(DifferenceKind kind);

// One difference.
struct Difference {
  DifferenceKind kind = DifferenceKind::kChanged;
  bool flagged = false;
  std::string position;     // the element (nodename); a row's block element for a whole row
  std::string description;  // from the settings, "" when they have none
  std::string block;        // the block's node ("VI_555"), "" for an ordinary position
  std::string row_key;      // the row's key elements and values ("OIBOsobe 61572039842")
  std::string previous;     // the values as the reports hold them ("" when missing)
  std::string current;
  std::optional<std::string> change;     // current - previous, for two numbers
  std::optional<double> change_percent;  // change / |previous| * 100, previous not zero
  // The position's cell in the current workbooks (sheet empty: none known). For a line-item
  // row, its place counted from the block's first row in the current report.
  bool fin = false;
  std::string sheet;
  int row = 0;
  int column = 0;
};

struct Comparison {
  ReportFile previous;  // the reports without their leaves
  ReportFile current;
  CompareLimits limits;
  std::vector<Difference> differences;  // in the current report's order, then the previous'

  int FlaggedCount() const;
};

// Compares `previous` with `current`. Positions are matched by element name (the n-th element of
// a name with the n-th), line-item rows (elements named as a block's row element) by their key
// values within the block (rows of equal keys in order). Numbers are those of numeric positions
// (or, for a position the settings do not know, texts both of which read as numbers); every
// other value is compared as text. Throws NotComparableError when the root elements or report
// types differ; a different template version is allowed.
Comparison CompareReports(const ReportFile& previous, const ReportFile& current,
                          const CompareSettings& settings, const CompareLimits& limits);

}  // namespace kalvo

#endif  // KALVO_COMPARE_COMPARISON_H_
