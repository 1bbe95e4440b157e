/*
 * Builds the compare JSON in one pass with a JsonWriter: ComparisonJson opens the top object,
 * writes each report through WriteReport, then the limits, the counts and the exit status, and
 * then one object per difference through WriteDifference, which writes its cell through WriteCell.
 * Keys come in a fixed order, and every Key here is followed by one value write, so a missing
 * optional value is written as null instead of the key being left out.
 */
#include "compare/comparison_json.h"

#include <cmath>

#include "findings/json_writer.h"

namespace kalvo {
namespace {

void WriteReport(JsonWriter& json, const ReportFile& report) {
  json.BeginObject();
  json.Key("file");
  json.String(report.path.string());
  json.Key("report_type");
  json.String(report.report_type);
  json.Key("year");
  json.Int(report.year);
  json.Key("period");
  // A period is written only for a quarterly ("T") report; every other type gets null, even when
  // report.period holds a number.
  if (report.report_type == "T") {
    json.Int(report.period);
  } else {
    json.Null();
  }
  json.Key("covers");
  json.String(report.Covers());
  json.Key("version");
  json.String(report.version);
  json.EndObject();
}

void WriteCell(JsonWriter& json, const Difference& difference) {
  // An empty sheet means no cell is known, so the whole "cell" value becomes null instead of an
  // object.
  if (difference.sheet.empty()) {
    json.Null();
    return;
  }
  json.BeginObject();
  json.Key("workbook");
  // fin picks the workbook that holds the cell: true writes "FIN", false writes "DOD".
  json.String(difference.fin ? "FIN" : "DOD");
  json.Key("sheet");
  json.String(difference.sheet);
  json.Key("row");
  json.PositiveOrNull(difference.row);
  json.Key("column");
  json.PositiveOrNull(difference.column);
  json.EndObject();
}

void WriteDifference(JsonWriter& json, const Difference& difference) {
  json.BeginObject();
  json.Key("flagged");
  json.Bool(difference.flagged);
  json.Key("kind");
  json.String(DifferenceKindName(difference.kind));
  json.Key("position");
  json.String(difference.position);
  json.Key("description");
  json.StringOrNull(difference.description);
  json.Key("block");
  json.StringOrNull(difference.block);
  json.Key("row_key");
  json.StringOrNull(difference.row_key);
  json.Key("previous");
  json.String(difference.previous);
  json.Key("current");
  json.String(difference.current);
  json.Key("change");
  if (difference.change) {
    json.String(*difference.change);
  } else {
    json.Null();
  }
  json.Key("change_percent");
  if (difference.change_percent) {
    // Rounded to two decimals before writing: 61.2345 gives round(6123.45) = 6123, and 6123 / 100
    // = 61.23.
    json.Double(std::round(*difference.change_percent * 100) / 100);
  } else {
    json.Null();
  }
  json.Key("cell");
  WriteCell(json, difference);
  json.EndObject();
}

}  // namespace

// exit_status comes from the caller and is written unchanged, so the JSON records the status that
// goes with these differences.
std::string ComparisonJson(const Comparison& comparison, int exit_status) {
  JsonWriter json;
  json.BeginObject();
  json.Key("format_version");
  json.Int(kCompareFormatVersion);
  json.Key("previous");
  WriteReport(json, comparison.previous);
  json.Key("current");
  WriteReport(json, comparison.current);
  json.Key("threshold_percent");
  json.Double(comparison.limits.threshold_percent);
  json.Key("min_amount");
  json.Double(comparison.limits.min_amount);
  json.Key("counts");
  json.BeginObject();
  json.Key("differences");
  // size() is a size_t, so it is cast to the signed type that Int takes.
  json.Int(static_cast<long long>(comparison.differences.size()));
  json.Key("flagged");
  json.Int(comparison.FlaggedCount());
  json.EndObject();
  json.Key("exit_status");
  json.Int(exit_status);
  json.Key("differences");
  json.BeginArray();
  for (const Difference& difference : comparison.differences) WriteDifference(json, difference);
  json.EndArray();
  json.EndObject();
  return json.text();
}

}  // namespace kalvo
