/*
 * Renders a Comparison as text: ComparisonTable stacks the lines from ComparisonHeading, a table
 * with one row per difference and the line from ComparisonSummary. The cells are first gathered as
 * strings, with OneLine turning line breaks and tabs into blanks. Column widths are then measured
 * in UTF-8 characters by Width, so Padded aligns columns that hold Croatian letters of two bytes.
 * PeriodNote adds the heading line that explains cumulative quarterly figures.
 */
#include "compare/comparison_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kalvo {
namespace {

// The number of characters of UTF-8 text (continuation bytes do not count).
std::size_t Width(const std::string& text) {
  // Counts every byte whose top two bits are not 10, that is one per character: "čš" is 4 bytes
  // but counts as 2.
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Number(double value) {
  char text[64];
  // %.15g prints the limits without trailing zeros: 50 prints as "50" and 12.5 as "12.5".
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// A value on one table line: line breaks and tabs become blanks.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  return text;
}

std::string Padded(const std::string& text, std::size_t width) {
  // Text that is already as wide as width, or wider, gets no padding, so the subtraction never
  // goes below zero.
  return text + std::string(width > Width(text) ? width - Width(text) : 0, ' ');
}

// What the change of a quarterly report covers: figures are cumulative from 1 January, so within
// a year the change is what happened after the previous report's end; across years the two cover
// different lengths of time.
std::string PeriodNote(const ReportFile& previous, const ReportFile& current) {
  // Indexed by previous.period - 1: a previous period of 1 gives "1. 4.", 2 gives "1. 7." and 3
  // gives "1. 10.".
  static const char* const kNextStart[] = {"1. 4.", "1. 7.", "1. 10."};
  // Only a quarterly current report gets a note; the empty string tells ComparisonHeading to add
  // no line.
  if (current.report_type != "T") return "";
  if (previous.year == current.year && previous.period == current.period) {
    return "Oba izvještaja pokrivaju isto razdoblje.";
  }
  const std::string lead = "Tromjesečni izvještaji su kumulativni od početka godine: ";
  // The range check keeps the kNextStart index within 0 to 2; a previous period of 4, or one that
  // is not before the current one, falls through to the general note.
  if (previous.year == current.year && previous.period >= 1 && previous.period <= 3 &&
      previous.period < current.period) {
    const std::string covers = current.Covers();
    // Takes the end of the current period as the text after the first "– " in current.Covers().
    return lead + "promjena obuhvaća razdoblje od " + kNextStart[previous.period - 1] + " do " +
           covers.substr(covers.find("– ") + std::string("– ").size()) + ", a ne cijelu godinu.";
  }
  return lead + "prethodni pokriva " + previous.Covers() + ", novi " + current.Covers() +
         ", pa promjena nije promjena jednog tromjesečja.";
}

}  // namespace

std::vector<std::string> ComparisonHeading(const Comparison& comparison) {
  const ReportFile& previous = comparison.previous;
  const ReportFile& current = comparison.current;
  std::vector<std::string> lines = {
      "Prethodni izvještaj: " + previous.Title() + " " + previous.path.string(),
      "Novi izvještaj: " + current.Title() + " " + current.path.string()};
  if (std::string note = PeriodNote(previous, current); !note.empty()) lines.push_back(note);
  if (previous.version != current.version) {
    lines.push_back("Verzije predložaka: " + previous.version + " i " + current.version + ".");
  }
  lines.push_back("Označeno (!): promjena veća od " + Number(comparison.limits.threshold_percent) +
                  " % i od " + Number(comparison.limits.min_amount) +
                  ", promjena predznaka, vrijednost na nulu ili s nule, pozicija ili redak samo u "
                  "jednom izvještaju.");
  return lines;
}

std::string DifferenceLabel(const Difference& difference) {
  // An ordinary position is labelled by its element alone; a whole added or removed row leaves out
  // the position, because there it is only the block's row element.
  if (difference.block.empty()) return difference.position;
  std::string label = difference.block + " [" + difference.row_key + "]";
  if (difference.kind != DifferenceKind::kRowAdded &&
      difference.kind != DifferenceKind::kRowRemoved) {
    label += " " + difference.position;
  }
  return label;
}

std::string PercentText(const std::optional<double>& percent) {
  if (!percent) return "";
  char text[64];
  // + 0.0 turns a rounded -0 into 0.
  std::snprintf(text, sizeof text, "%+.1f %%", std::round(*percent * 10) / 10 + 0.0);
  return text;
}

std::string ComparisonSummary(const Comparison& comparison) {
  if (comparison.differences.empty()) return "Nema razlika.";
  return "Razlika: " + std::to_string(comparison.differences.size()) +
         ", označeno (!): " + std::to_string(comparison.FlaggedCount()) + ".";
}

std::string ComparisonTable(const Comparison& comparison) {
  std::string text;
  for (const std::string& line : ComparisonHeading(comparison)) text += line + "\n";
  text += "\n";
  std::vector<std::vector<std::string>> rows = {
      {"", "Vrsta", "Pozicija", "Prethodno", "Sada", "Promjena", "%", "Opis"}};
  for (const Difference& d : comparison.differences) {
    rows.push_back({d.flagged ? "!" : "", DifferenceKindLabel(d.kind), OneLine(DifferenceLabel(d)),
                    OneLine(d.previous), OneLine(d.current), d.change.value_or(""),
                    PercentText(d.change_percent), OneLine(d.description)});
  }
  // One width per column of the header row; every data row pushes the same eight cells.
  std::vector<std::size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Width(row[i]));
  }
  // With no differences not even the header row is printed, so the text is the heading, a blank
  // line and "Nema razlika.".
  if (!comparison.differences.empty()) {
    for (const auto& row : rows) {
      std::string line;
      for (std::size_t i = 0; i < row.size(); ++i) {
        // Every column but the last is padded to its width and followed by two blanks; the
        // description stays unpadded, and blanks left at the end of the line are then cut.
        line += i + 1 == row.size() ? row[i] : Padded(row[i], widths[i]) + "  ";
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      text += line + "\n";
    }
    text += "\n";
  }
  return text + ComparisonSummary(comparison) + "\n";
}

}  // namespace kalvo
