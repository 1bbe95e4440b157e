/*
 * Derived checks of the typed table views, and the reset of all eight tables. Each check reads the
 * current row of its table, so the caller positions the row first with Locate, First or Next.
 */
#include "settings/settings_tables.h"
#include "text/trim.h"

namespace kalvo {
namespace {

// Removes leading and trailing blanks and control characters.

}  // namespace

std::optional<std::string> ContainerTable::FileContent(std::string_view filename) const {
  if (!Locate(filename)) return std::nullopt;
  return content();
}

bool TemplateTable::ServesReport(char report_type) const {
  std::string types = xmlfile();
  // A blank xmlfile serves every report type. Otherwise only the first character is compared, so
  // "TG" serves 'T' but not 'G'.
  if (TrimBlanks(types).empty()) return true;
  return types[0] == report_type;
}

bool TemplateTable::IsFinWorkbook() const { return TrimBlanks(excelfilev()) == "FIN"; }

bool TemplateTable::InLineItemGroup() const { return !TrimBlanks(group_node()).empty(); }

bool ChecksTable::AppliesToReport(char report_type) const {
  std::string types = gt();
  // Unlike ServesReport, gt is not trimmed, so a gt of "T " or "TG" matches no report type.
  return types.empty() || types == std::string(1, report_type);
}

std::string MetaTable::Xsd(char report_type) const {
  return Text(std::string(1, report_type) + "_XSD");
}

std::string MetaTable::Liste(char report_type) const {
  return Text(std::string(1, report_type) + "_LISTE");
}

void SettingsTables::Clear() {
  for (MemTable* t : {&kbmMemTable1, &kbmTemplate, &kbmDtypes, &kbmAvars, &kbmChecks, &kbmMeta,
                      &kbmLineItem, &kbmRemove}) {
    t->ClearFields();
  }
}

}  // namespace kalvo
