// Schema validation of the report with libxml2: the report's bytes, exactly as they are saved,
// against a main schema file whose companion files lie beside it.
#ifndef KALVO_XSD_SCHEMA_VALIDATOR_H_
#define KALVO_XSD_SCHEMA_VALIDATOR_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kalvo {

// Validates `report` (the report's bytes) against the schema in `schema_path` and returns the
// number of errors, 0 for a valid report. For each error two lines are appended to
// `error_lines`: "Line:" + a tab + the line number, then the reason text, trimmed. A report that
// is not well-formed gives the parser's error(s); otherwise every schema error is listed, in
// document order. When the schema cannot be loaded (missing file, not a schema, a companion file
// missing), one line "Greška kod pokretanja validatora (1):" + type name + ":" + message is
// appended and 1 is returned; when the document cannot be given to the parser at all, the same
// with "(2)". Nothing is fetched from the network. `places`, when given, gets the line and column
// of each listed error (column 0 when the parser does not know it), none for a start error.
struct SchemaErrorPlace {
  int line = 0;
  int column = 0;
};
int ValidateAgainstSchema(std::string_view report, const std::filesystem::path& schema_path,
                          std::vector<std::string>& error_lines,
                          std::vector<SchemaErrorPlace>* places = nullptr);

}  // namespace kalvo

#endif  // KALVO_XSD_SCHEMA_VALIDATOR_H_
