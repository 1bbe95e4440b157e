/*
 * Serializes findings through JsonWriter, one object per finding; the main cell's fields appear
 * flat on the finding and again, with every other cell, under "cells".
 */
#include "findings/findings_json.h"

namespace kalvo {

namespace {

void WriteCellFields(JsonWriter& json, const FindingCell& cell) {
  json.Key("position");
  json.StringOrNull(cell.position);
  json.Key("workbook");
  json.StringOrNull(cell.tag);
  json.Key("file");
  json.StringOrNull(cell.file);
  json.Key("sheet");
  json.StringOrNull(cell.sheet);
  json.Key("row");
  json.PositiveOrNull(cell.row);
  json.Key("column");
  json.PositiveOrNull(cell.column);
  json.Key("cell");
  json.StringOrNull(cell.Reference());
  json.Key("value");
  // value_read tells an unread cell (null) from an empty cell read as "", which is written as an
  // empty string rather than the null StringOrNull would give.
  if (cell.value_read) {
    json.String(cell.value);
  } else {
    json.Null();
  }
}

}  // namespace

void WriteFindingsJson(JsonWriter& json, const std::vector<Finding>& findings) {
  json.BeginArray();
  for (const auto& finding : findings) {
    json.BeginObject();
    json.Key("number");
    json.PositiveOrNull(finding.number);
    json.Key("kind");
    json.String(FindingKindName(finding.kind));
    json.Key("message");
    json.String(finding.message);
    WriteCellFields(json, finding.Main());
    json.Key("description");
    json.StringOrNull(finding.description);
    json.Key("formula");
    json.StringOrNull(finding.formula);
    json.Key("schema_line");
    json.PositiveOrNull(finding.schema_line);
    json.Key("schema_column");
    json.PositiveOrNull(finding.schema_column);
    json.Key("log_line");
    json.PositiveOrNull(finding.log_line < 0 ? 0 : finding.log_line + 1);
    json.Key("cells");
    json.BeginArray();
    for (const auto& cell : finding.cells) {
      json.BeginObject();
      WriteCellFields(json, cell);
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace kalvo
