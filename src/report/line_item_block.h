// Line-item blocks: the sheets "12. VI" and "13. KR" of the DOD workbook, read row by row into
// repeated copies of a block text of lineitem.mem, inserted before the block's marker element
// "<" + node + "/>" in the report.
#ifndef KALVO_REPORT_LINE_ITEM_BLOCK_H_
#define KALVO_REPORT_LINE_ITEM_BLOCK_H_

#include <string>
#include <vector>

#include "report/position_context.h"

namespace kalvo {

class Spreadsheet;

// The fixed description of one block.
struct LineItemBlock {
  const char* sheet;          // sheet name, compared with the trimmed sheet names
  const char* node;           // lineitem.mem node; the marker is "<" + node + "/>"
  const char* header;         // the text whose first cell gives the header row
  int first_row_offset;       // first data row = header row + this
  int rows;                   // rows read
  int columns;                // columns 1..columns read per row
  bool vi_rule;               // true: VI's row test and column-1 memory; false: KR's
  const char* insert_failed;  // suffix of a failed VARS insert of a valid value
  const char* range_failed;   // suffix of a failed VARS insert of an out-of-range value
};

extern const LineItemBlock kBlockVI;  // "12. VI" -> "VI_555"
extern const LineItemBlock kBlockKR;  // "13. KR" -> "KR_531"

// The data type a block's column is validated with, fixed by its element name, and whether a
// failed VARS insert of that column is logged.
struct LineItemColumnType {
  std::string datatype;
  bool log_insert_failures = false;
};
LineItemColumnType LineItemDataType(const LineItemBlock& block, const std::string& element);

// Reads `block` from the DOD workbook `dod` into the report: one copy of the block text per used
// row, before the marker, every cell validated, stored and marked. Spreadsheet and settings errors
// propagate. Details: docs/CONTRACTS.md.
void ReadLineItemBlock(const LineItemBlock& block, Spreadsheet& dod, PositionContext& context);

}  // namespace kalvo

#endif  // KALVO_REPORT_LINE_ITEM_BLOCK_H_
