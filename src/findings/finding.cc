/*
 * Maps finding kinds to their JSON names and Croatian labels, says which kinds are warnings, and
 * answers lookups over a run's findings. These lookups find the finding that covers a run-log
 * line, the cell a log line names, and the workbook file each cell belongs to. SetWorkbookFiles
 * relies on IsFinTag, so a cell's file follows the same trimmed FIN rule as the run.
 */
#include "findings/finding.h"

#include "text/trim.h"

namespace kalvo {

std::string_view FindingKindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::kPositionValue:
      return "position_value";
    case FindingKind::kSheetNotFound:
      return "sheet_not_found";
    case FindingKind::kLineItemBlock:
      return "line_item_block";
    case FindingKind::kSchema:
      return "schema";
    case FindingKind::kCheckFailed:
      return "check_failed";
    case FindingKind::kCheckSystemError:
      return "check_system_error";
    case FindingKind::kStoreWarning:
      return "store_warning";
    case FindingKind::kUnresolved:
      return "unresolved_placeholder";
    case FindingKind::kGuardedEnd:
      return "guarded_end";
    case FindingKind::kRunFailed:
      return "run_failed";
    case FindingKind::kSwappedWorkbooks:
      return "swapped_workbooks";
  }
  // Reached only for a value outside the enumerators, for example one cast from an integer.
  return "unknown";
}

std::string_view FindingKindLabel(FindingKind kind) {
  switch (kind) {
    case FindingKind::kPositionValue:
      return "Vrijednost pozicije";
    case FindingKind::kSheetNotFound:
      return "Sheet nije pronađen";
    case FindingKind::kLineItemBlock:
      return "Blok stavki";
    case FindingKind::kSchema:
      return "XSD validacija";
    case FindingKind::kCheckFailed:
      return "Provjera";
    case FindingKind::kCheckSystemError:
      return "Sistemska greška provjere";
    case FindingKind::kStoreWarning:
      return "Upozorenje baze";
    case FindingKind::kUnresolved:
      return "Neobrađene pozicije";
    case FindingKind::kGuardedEnd:
      return "Prekid izvođenja";
    case FindingKind::kRunFailed:
      return "Greška izvođenja";
    case FindingKind::kSwappedWorkbooks:
      return "Zamijenjene radne knjige";
  }
  return "";
}

bool IsWarning(FindingKind kind) {
  return kind == FindingKind::kStoreWarning || kind == FindingKind::kSwappedWorkbooks;
}

const FindingCell& Finding::Main() const {
  // A function-local static, so the returned reference stays valid for every finding that has no
  // cells.
  static const FindingCell kNone;
  return cells.empty() ? kNone : cells.front();
}

bool IsFinTag(std::string_view tag) { return TrimBlanks(tag) == "FIN"; }

void SetWorkbookFiles(std::vector<Finding>& findings, const std::string& fin_file,
                      const std::string& dod_file) {
  for (auto& finding : findings) {
    for (auto& cell : finding.cells) {
      // Cells without a tag keep their file; any tag that does not trim to exactly "FIN", such as
      // "DOD" or "fin", gets dod_file.
      if (!cell.tag.empty()) cell.file = IsFinTag(cell.tag) ? fin_file : dod_file;
    }
  }
}

const Finding* FindingAtLogLine(const std::vector<Finding>& findings, int log_line) {
  for (const auto& finding : findings) {
    if (finding.log_line >= 0 && log_line >= finding.log_line &&
        log_line < finding.log_line + finding.log_line_count) {
      return &finding;
    }
  }
  return nullptr;
}

int CellNamedByLogLine(const Finding& finding, std::string_view line) {
  const std::string_view text = TrimBlanks(line);
  for (std::size_t i = 0; i < finding.cells.size(); ++i) {
    const std::string& name = finding.cells[i].position;
    if (name.empty() || text.substr(0, name.size()) != name) continue;
    // The name must end the trimmed line or be followed by a blank, so position "A1" does not
    // match the line "A10 [FIN] ...".
    if (text.size() == name.size() || text[name.size()] == ' ') return static_cast<int>(i);
  }
  return -1;
}

}  // namespace kalvo
