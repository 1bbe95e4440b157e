// CompareSettings: what a comparison of two reports takes from the settings package: the
// positions' descriptions, kinds and cells (template.mem with dtypes.mem) and the line-item
// blocks with the elements that identify a row (lineitem.mem).
#ifndef KALVO_COMPARE_COMPARE_SETTINGS_H_
#define KALVO_COMPARE_COMPARE_SETTINGS_H_

#include <map>
#include <string>
#include <vector>

namespace kalvo {

struct SettingsTables;

// One position as the settings describe it.
struct ComparePosition {
  std::string description;  // template.mem descr
  bool numeric = false;     // its data type is "numeric" or "integer"
  bool fin = false;         // its cell is in the FIN workbook (else DOD)
  std::string sheet;        // its cell: sheet, row and column from 1 (0: none)
  int row = 0;
  int column = 0;
};

// One line-item block.
struct CompareBlock {
  std::string node;         // "VI_555"
  std::string row_element;  // the element of one row, the first element of its xml: "VelikaIzlozenost"
  std::string description;  // lineitem.mem descr when the package has it
  std::vector<std::string> elements;  // the row's elements in column order ({DUMMY} left out)
  std::vector<std::string> keys;      // the elements that identify a row
};

struct CompareSettings {
  std::map<std::string, ComparePosition> positions;  // by nodename
  std::vector<CompareBlock> blocks;

  // The position named `name`, or nullptr.
  const ComparePosition* Position(const std::string& name) const;
  // The block whose row element is `element`, or nullptr.
  const CompareBlock* BlockOfRow(const std::string& element) const;
};

// The elements that identify a row of a block with these `elements`: the lineitem.mem column
// `keys` (a comma list of element names) when the package has it and it is not blank, else the
// first element whose name starts with "OIB" (a person's identification number), else the first
// element (a contract's mark).
std::vector<std::string> DefaultBlockKeys(const std::vector<std::string>& elements);

// Reads the settings of a report of `report_type` ('T' or 'G') from loaded `tables`: the first
// template.mem row serving the type per nodename, the block columns of every lineitem.mem row.
// Throws what the tables throw for a missing column.
CompareSettings ReadCompareSettings(SettingsTables& tables, char report_type);

}  // namespace kalvo

#endif  // KALVO_COMPARE_COMPARE_SETTINGS_H_
