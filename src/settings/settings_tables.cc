#include "settings/settings_tables.h"

namespace kalvo {
namespace {

// Removes leading and trailing blanks and control characters.
std::string_view Trimmed(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
}

}  // namespace

std::optional<std::string> ContainerTable::FileContent(std::string_view filename) const {
  if (!Locate(filename)) return std::nullopt;
  return content();
}

bool TemplateTable::ServesReport(char report_type) const {
  std::string types = xmlfile();
  if (Trimmed(types).empty()) return true;
  return types[0] == report_type;
}

bool TemplateTable::IsFinWorkbook() const { return Trimmed(excelfilev()) == "FIN"; }

bool TemplateTable::InLineItemGroup() const { return !Trimmed(group_node()).empty(); }

bool ChecksTable::AppliesToReport(char report_type) const {
  std::string types = gt();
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
