// The findings of a run in the JSON result (docs/kalvo-result.schema.json, "finding").
#ifndef KALVO_FINDINGS_FINDINGS_JSON_H_
#define KALVO_FINDINGS_FINDINGS_JSON_H_

#include <vector>

#include "findings/finding.h"
#include "findings/json_writer.h"

namespace kalvo {

// Writes `findings` as a JSON array: per finding its number, kind, message, its own cell's
// fields (position, workbook, file, sheet, row, column, cell, value), the check's description
// and formula, the schema line and column, the first run-log line (from 1) and every position
// it names under "cells". Absent values are null.
void WriteFindingsJson(JsonWriter& json, const std::vector<Finding>& findings);

}  // namespace kalvo

#endif  // KALVO_FINDINGS_FINDINGS_JSON_H_
