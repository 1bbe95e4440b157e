/*
 * Compares two parsed reports leaf by leaf and lists their differences. Each report is split, in
 * document order, into two kinds of item. Ordinary positions are keyed by name and occurrence.
 * Line-item rows are leaves that share a parent that is a block's row element. Rows of the two
 * reports are paired by block and key values. Comparer walks the current report, comparing matched
 * items and noting new ones, then walks the previous report for what stayed unmatched. Values are
 * compared as numbers when the settings or both values allow it, otherwise as texts. Each
 * difference gets a kind, a flag and, where known, its workbook cell.
 */
#include "compare/comparison.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "compare/decimal_value.h"
#include "text/trim.h"

namespace kalvo {
namespace {

// A line-item row of one report: its cells by element name.
struct BlockRow {
  const CompareBlock* block = nullptr;
  std::map<std::string, std::string> cells;
  int ordinal = 0;  // its place among the rows of its block, from 0
  // Filled by RowKey only after the last leaf of the row is added.
  std::string key;  // its key values, for matching
};

// One report split into ordinary positions and line-item rows, in document order.
struct SplitReport {
  struct Item {
    bool is_row = false;
    int index = 0;  // into positions or rows
  };
  // The key is MatchKey's, unique within one report.
  std::vector<std::pair<std::string, const ReportLeaf*>> positions;  // match key -> leaf
  std::vector<BlockRow> rows;
  std::vector<Item> order;
};

// The first "Iznos" keeps its name and the second becomes "Iznos#2", so repeated positions pair
// with their same-numbered counterparts.
std::string MatchKey(const std::string& name, int occurrence) {
  return occurrence == 1 ? name : name + "#" + std::to_string(occurrence);
}

// Each key element's trimmed value is followed by '\x1f', and a missing element counts as empty;
// the separator keeps ("ab", "c") apart from ("a", "bc").
std::string RowKey(const BlockRow& row) {
  std::string key;
  for (const std::string& element : row.block->keys) {
    auto found = row.cells.find(element);
    key += Trimmed(found == row.cells.end() ? "" : found->second);
    key += '\x1f';
  }
  return key;
}

SplitReport Split(const ReportFile& report, const CompareSettings& settings) {
  SplitReport split;
  std::map<std::string, int> occurrences;
  std::map<int, int> row_of_parent;           // parent_id -> index into rows
  std::map<const CompareBlock*, int> row_counts;
  for (const ReportLeaf& leaf : report.leaves) {
    // A leaf whose parent element is a block's row element belongs to a row; any other leaf is an
    // ordinary position.
    const CompareBlock* block = settings.BlockOfRow(leaf.parent);
    if (!block) {
      split.positions.emplace_back(MatchKey(leaf.name, ++occurrences[leaf.name]), &leaf);
      split.order.push_back({false, static_cast<int>(split.positions.size()) - 1});
      continue;
    }
    // Leaves of one parent_id share a row. The row is created at its first leaf, which also fixes
    // its place in `order` and its ordinal within its block.
    auto [at, added] = row_of_parent.emplace(leaf.parent_id, static_cast<int>(split.rows.size()));
    if (added) {
      split.rows.push_back({block, {}, row_counts[block]++, ""});
      split.order.push_back({true, at->second});
    }
    // emplace keeps the first value when an element repeats inside one row.
    split.rows[at->second].cells.emplace(leaf.name, leaf.value);
  }
  // Keys are made only now, when every row has all its cells.
  for (BlockRow& row : split.rows) row.key = RowKey(row);
  return split;
}

bool IsEmptyValue(const std::string& value) { return TrimBlanks(value).empty(); }

bool IsZeroOrEmpty(const std::optional<DecimalValue>& value) { return !value || value->IsZero(); }

// Fills kind, flag, change and percent of two numbers (either may be empty); false when equal.
bool CompareNumbers(const std::optional<DecimalValue>& previous,
                    const std::optional<DecimalValue>& current, const CompareLimits& limits,
                    Difference& difference) {
  // An empty side counts as zero in the change.
  const DecimalValue zero = *DecimalValue::Parse("0");
  const DecimalValue change = current.value_or(zero).Minus(previous.value_or(zero));
  const bool previous_zero = IsZeroOrEmpty(previous);
  const bool current_zero = IsZeroOrEmpty(current);
  // Equal amounts differ only when exactly one side is empty: "" against "0" gives kChanged with
  // change "0" and sets no flag.
  if (change.IsZero()) {
    if (previous_zero == current_zero && previous.has_value() == current.has_value()) return false;
    difference.kind = DifferenceKind::kChanged;  // "0" against an empty value
    difference.change = change.ToText();
    return true;
  }
  difference.change = change.ToText();
  if (!previous_zero) {
    // The percent is relative to the previous value's size: 200 to 150 gives change -50 and -25
    // percent. A zero or empty previous value gives no percent.
    difference.change_percent = change.ToDouble() / std::fabs(previous->ToDouble()) * 100.0;
  }
  if (previous_zero) {
    difference.kind = DifferenceKind::kFromZero;
    difference.flagged = true;
  } else if (current_zero) {
    difference.kind = DifferenceKind::kToZero;
    difference.flagged = true;
  } else if (previous->Sign() != current->Sign()) {
    difference.kind = DifferenceKind::kSignFlipped;
    difference.flagged = true;
  } else {
    difference.kind = DifferenceKind::kChanged;
    // For an ordinary change to be flagged, its amount must exceed min_amount and its percent must
    // exceed threshold_percent, both strictly. With limits 10 and 20, 200 to 150 is flagged, and
    // 200 to 195 is not.
    difference.flagged = std::fabs(change.ToDouble()) > limits.min_amount &&
                         std::fabs(*difference.change_percent) > limits.threshold_percent;
  }
  return true;
}

// Fills the kind and flag of two texts; false when equal.
bool CompareTexts(const std::string& previous, const std::string& current,
                  Difference& difference) {
  // Exact comparison, so a change of spaces alone differs; the empty checks that follow trim.
  if (previous == current) return false;
  if (IsEmptyValue(previous)) {
    difference.kind = DifferenceKind::kFromZero;
    difference.flagged = true;
  } else if (IsEmptyValue(current)) {
    difference.kind = DifferenceKind::kToZero;
    difference.flagged = true;
  } else {
    // A change between two non-empty texts sets no flag.
    difference.kind = DifferenceKind::kTextChanged;
  }
  return true;
}

// Whether the position is compared as numbers: the settings say so, or (unknown to them) both
// values read as numbers.
bool AsNumbers(const ComparePosition* known, const std::string& previous,
               const std::string& current, std::optional<DecimalValue>& previous_number,
               std::optional<DecimalValue>& current_number) {
  // A position that the settings call non-numeric is always compared as text.
  if (known && !known->numeric) return false;
  previous_number = DecimalValue::Parse(previous);
  current_number = DecimalValue::Parse(current);
  // A side that is neither a number nor blank makes it a text comparison.
  if (!previous_number && !IsEmptyValue(previous)) return false;
  if (!current_number && !IsEmptyValue(current)) return false;
  // Two blank values of a position unknown to the settings go to the text comparison; for a known
  // numeric position they stay numbers and agree.
  return previous_number || current_number || known;
}

// A difference of two values of position `name` (either may be ""), or nullopt when they agree.
std::optional<Difference> CompareValues(const std::string& name, const std::string& previous,
                                        const std::string& current,
                                        const CompareSettings& settings,
                                        const CompareLimits& limits) {
  const ComparePosition* known = settings.Position(name);
  Difference difference;
  std::optional<DecimalValue> previous_number, current_number;
  const bool differs =
      AsNumbers(known, previous, current, previous_number, current_number)
          ? CompareNumbers(previous_number, current_number, limits, difference)
          : CompareTexts(previous, current, difference);
  if (!differs) return std::nullopt;
  difference.position = name;
  difference.previous = previous;
  difference.current = current;
  // Description and cell come only from the settings; an unknown position keeps the defaults.
  if (known) {
    difference.description = known->description;
    difference.fin = known->fin;
    difference.sheet = known->sheet;
    difference.row = known->row;
    difference.column = known->column;
  }
  return difference;
}

// A position one report has and the other has not: a difference unless it is empty (a removal
// rule drops an empty element's line).
std::optional<Difference> OnlyInOne(const ReportLeaf& leaf, bool in_current,
                                    const CompareSettings& settings,
                                    const CompareLimits& limits) {
  if (IsEmptyValue(leaf.value)) return std::nullopt;
  std::optional<Difference> difference =
      in_current ? CompareValues(leaf.name, "", leaf.value, settings, limits)
                 : CompareValues(leaf.name, leaf.value, "", settings, limits);
  if (difference) {
    // The kind computed by CompareValues is replaced, and the difference is flagged.
    difference->kind = in_current ? DifferenceKind::kOnlyCurrent : DifferenceKind::kOnlyPrevious;
    difference->flagged = true;
  }
  return difference;
}

std::string RowKeyText(const BlockRow& row) {
  std::string text;
  for (const std::string& element : row.block->keys) {
    auto found = row.cells.find(element);
    const std::string value = found == row.cells.end() ? "" : Trimmed(found->second);
    if (!text.empty()) text += ", ";
    // e.g. "OIB 12345, Oznaka (prazno)" for keys OIB and Oznaka when Oznaka is empty.
    text += element + " " + (value.empty() ? "(prazno)" : value);
  }
  return text;
}

// The texts of a row that are no numbers, for people: "VI-01, Adriatic Transport d.o.o., S11".
std::string RowSummary(const BlockRow& row, const CompareSettings& settings) {
  std::string text;
  for (const std::string& element : row.block->elements) {
    auto found = row.cells.find(element);
    if (found == row.cells.end() || IsEmptyValue(found->second)) continue;
    const ComparePosition* known = settings.Position(element);
    // Numbers are left out: by the settings' kind when the element is known, else by whether the
    // value parses.
    if (known ? known->numeric : DecimalValue::Parse(found->second).has_value()) continue;
    if (!text.empty()) text += ", ";
    text += Trimmed(found->second);
  }
  return text;
}

// Places a difference of a row at the row's cell in the current workbook.
void PlaceInRow(const BlockRow& row, const std::string& element, const CompareSettings& settings,
                Difference& difference) {
  const ComparePosition* known = settings.Position(element);
  // An unknown element leaves the difference without a cell.
  if (!known) return;
  difference.fin = known->fin;
  difference.sheet = known->sheet;
  // Row n of a block sits n rows below the block's first cell: first row 10 and ordinal 2 give row
  // 12. A position without a cell keeps row 0.
  difference.row = known->row > 0 ? known->row + row.ordinal : 0;
  difference.column = known->column;
}

class Comparer {
 public:
  Comparer(const CompareSettings& settings, const CompareLimits& limits,
           std::vector<Difference>& out)
      : settings_(settings), limits_(limits), out_(out) {}

  void Run(const SplitReport& previous, const SplitReport& current) {
    // Position keys are unique within a report, so the map loses none.
    std::map<std::string, const ReportLeaf*> previous_positions(previous.positions.begin(),
                                                                previous.positions.end());
    std::set<std::string> matched_positions;
    const std::vector<int> partner = MatchRows(previous, current);
    std::vector<bool> previous_row_matched(previous.rows.size(), false);
    // The current report's order decides the output order; what only the previous report has comes
    // after it.
    for (const SplitReport::Item& item : current.order) {
      if (item.is_row) {
        const int other = partner[item.index];
        if (other < 0) {
          AddRow(current.rows[item.index], DifferenceKind::kRowAdded);
        } else {
          previous_row_matched[other] = true;
          CompareRows(previous.rows[other], current.rows[item.index]);
        }
        continue;
      }
      const auto& [key, leaf] = current.positions[item.index];
      auto found = previous_positions.find(key);
      if (found == previous_positions.end()) {
        Add(OnlyInOne(*leaf, true, settings_, limits_));
      } else {
        matched_positions.insert(key);
        Add(CompareValues(leaf->name, found->second->value, leaf->value, settings_, limits_));
      }
    }
    for (const SplitReport::Item& item : previous.order) {
      if (item.is_row) {
        if (!previous_row_matched[item.index]) {
          AddRow(previous.rows[item.index], DifferenceKind::kRowRemoved);
        }
      } else if (const auto& [key, leaf] = previous.positions[item.index];
                 matched_positions.count(key) == 0) {
        Add(OnlyInOne(*leaf, false, settings_, limits_));
      }
    }
  }

 private:
  // For each current row the index of its previous row, or -1: the n-th row of a key in a block
  // with the n-th row of that key in the previous report.
  static std::vector<int> MatchRows(const SplitReport& previous, const SplitReport& current) {
    std::map<std::pair<const CompareBlock*, std::string>, std::vector<int>> waiting;
    // Indices go in backwards so that back() is the earliest. Previous rows 3 and 7 of one key
    // give [7, 3]: the first current row with that key takes 3, the second takes 7, and a third
    // finds none and counts as added.
    for (int i = static_cast<int>(previous.rows.size()) - 1; i >= 0; --i) {
      waiting[{previous.rows[i].block, previous.rows[i].key}].push_back(i);
    }
    std::vector<int> partner(current.rows.size(), -1);
    for (std::size_t i = 0; i < current.rows.size(); ++i) {
      auto found = waiting.find({current.rows[i].block, current.rows[i].key});
      // An empty vector means all previous rows of that key are already paired.
      if (found == waiting.end() || found->second.empty()) continue;
      partner[i] = found->second.back();
      found->second.pop_back();
    }
    return partner;
  }

  void CompareRows(const BlockRow& previous, const BlockRow& current) {
    // The compared elements are the block's columns in order, then the cells of either row that
    // the block does not list, current ones before previous ones.
    std::vector<std::string> elements = current.block->elements;
    for (const auto* row : {&current, &previous}) {
      for (const auto& [name, value] : row->cells) {
        if (std::find(elements.begin(), elements.end(), name) == elements.end()) {
          elements.push_back(name);
        }
      }
    }
    for (const std::string& element : elements) {
      auto p = previous.cells.find(element);
      auto c = current.cells.find(element);
      // A cell missing on one side compares as an empty value.
      std::optional<Difference> difference = CompareValues(
          element, p == previous.cells.end() ? "" : p->second,
          c == current.cells.end() ? "" : c->second, settings_, limits_);
      if (!difference) continue;
      // Block and key text come from the current row of the pair.
      difference->block = current.block->node;
      difference->row_key = RowKeyText(current);
      PlaceInRow(current, element, settings_, *difference);
      Add(std::move(difference));
    }
  }

  void AddRow(const BlockRow& row, DifferenceKind kind) {
    Difference difference;
    difference.kind = kind;
    difference.flagged = true;
    difference.position = row.block->row_element;
    difference.description = row.block->description;
    difference.block = row.block->node;
    difference.row_key = RowKeyText(row);
    // An added row shows its summary as the current value, a removed row as the previous one.
    const std::string summary = RowSummary(row, settings_);
    (kind == DifferenceKind::kRowAdded ? difference.current : difference.previous) = summary;
    if (!row.block->elements.empty()) {
      PlaceInRow(row, row.block->elements.front(), settings_, difference);
      // A removed row has no place in the current workbook, so the ordinal that PlaceInRow added
      // is subtracted again.
      if (kind == DifferenceKind::kRowRemoved) difference.row -= row.ordinal;
    }
    out_.push_back(std::move(difference));
  }

  void Add(std::optional<Difference> difference) {
    if (difference) out_.push_back(std::move(*difference));
  }

  // References: the settings, limits and output vector must outlive the Comparer.
  const CompareSettings& settings_;
  const CompareLimits& limits_;
  std::vector<Difference>& out_;
};

// Copies the report's head fields without its leaves, so the Comparison does not carry the full
// contents of both reports.
ReportFile WithoutLeaves(const ReportFile& report) {
  ReportFile head;
  head.path = report.path;
  head.root = report.root;
  head.report_type = report.report_type;
  head.version = report.version;
  head.year = report.year;
  head.period = report.period;
  return head;
}

}  // namespace

const char* DifferenceKindName(DifferenceKind kind) {
  switch (kind) {
    case DifferenceKind::kChanged: return "changed";
    case DifferenceKind::kSignFlipped: return "sign_flipped";
    case DifferenceKind::kToZero: return "to_zero";
    case DifferenceKind::kFromZero: return "from_zero";
    case DifferenceKind::kOnlyPrevious: return "only_previous";
    case DifferenceKind::kOnlyCurrent: return "only_current";
    case DifferenceKind::kTextChanged: return "text_changed";
    case DifferenceKind::kRowAdded: return "row_added";
    case DifferenceKind::kRowRemoved: return "row_removed";
  }
  // Reached only by a value outside the enumerators.
  return "changed";
}

const char* DifferenceKindLabel(DifferenceKind kind) {
  switch (kind) {
    case DifferenceKind::kChanged: return "promjena";
    case DifferenceKind::kSignFlipped: return "promjena predznaka";
    case DifferenceKind::kToZero: return "na nulu ili prazno";
    case DifferenceKind::kFromZero: return "s nule ili praznog";
    case DifferenceKind::kOnlyPrevious: return "samo u prethodnom";
    case DifferenceKind::kOnlyCurrent: return "samo u novom";
    case DifferenceKind::kTextChanged: return "promjena teksta";
    case DifferenceKind::kRowAdded: return "redak dodan";
    case DifferenceKind::kRowRemoved: return "redak uklonjen";
  }
  return "promjena";
}

int Comparison::FlaggedCount() const {
  int count = 0;
  for (const Difference& difference : differences) count += difference.flagged ? 1 : 0;
  return count;
}

Comparison CompareReports(const ReportFile& previous, const ReportFile& current,
                          const CompareSettings& settings, const CompareLimits& limits) {
  // Reports with different roots or report types are refused before any leaf is compared.
  if (previous.root != current.root) {
    throw NotComparableError("Izvještaji nisu iste vrste: korijenski element " + previous.root +
                             " i " + current.root);
  }
  if (previous.report_type != current.report_type) {
    throw NotComparableError("Izvještaji nisu iste vrste: " + previous.report_type + " i " +
                             current.report_type);
  }
  Comparison comparison;
  comparison.previous = WithoutLeaves(previous);
  comparison.current = WithoutLeaves(current);
  comparison.limits = limits;
  // Both splits hold pointers into the two reports' leaves, which live through this call.
  Comparer(settings, limits, comparison.differences)
      .Run(Split(previous, settings), Split(current, settings));
  return comparison;
}

}  // namespace kalvo
