// ReportFile: a saved report read back for a comparison: its kind (root element, report type,
// template version), its year and period, and every leaf element with its text in document order.
#ifndef KALVO_COMPARE_REPORT_FILE_H_
#define KALVO_COMPARE_REPORT_FILE_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kalvo {

// One element that holds no element: a position's value.
struct ReportLeaf {
  std::string name;    // the element's name
  std::string value;   // its text, as the report holds it (entities resolved)
  std::string parent;  // the name of the element around it
  int parent_id = 0;   // which element that is: the count of elements before it in the file
};

struct ReportFile {
  std::filesystem::path path;
  std::string root;         // the root element's name: "PELORIN"
  std::string report_type;  // "T" or "G": the element VrstaIzvjesca, else the schema's first letter
  std::string version;      // the root's attribute "verzija" ("" when it has none)
  int year = 0;             // the element Godina (0 when missing)
  int period = 0;           // the element Razdoblje (0 in an annual report)
  std::vector<ReportLeaf> leaves;  // every leaf but the three above, in document order

  // "1. 1. – 30. 9. 2025.": the months the report's figures cover. Quarterly figures are
  // cumulative from the start of the year; an annual report covers the whole year.
  std::string Covers() const;
  // The report for people: "T 2025., razdoblje 3 (1. 1. – 30. 9. 2025.)".
  std::string Title() const;
};

// Reads the report `path` with libxml2 (no network, no external entities). Throws IoError with a
// Croatian reason when the file cannot be read, is not well-formed XML (with the line), or is no
// report of this program's kind (no report type).
ReportFile ReadReportFile(const std::filesystem::path& path);

// What a report says of itself at its start: the report type (the element VrstaIzvjesca), the
// year and the period. Reads the file only up to them (at most its first 64 elements), so many
// reports are told apart quickly. nullopt for a file that is no readable report or names no type.
struct ReportHead {
  std::string report_type;
  int year = 0;
  int period = 0;
};
std::optional<ReportHead> ReadReportHead(const std::filesystem::path& path);

}  // namespace kalvo

#endif  // KALVO_COMPARE_REPORT_FILE_H_
