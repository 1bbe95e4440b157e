// Schema validation of the report with libxml2: the report's bytes, exactly as they are saved,
// against a main schema file whose companion files lie beside it.
#ifndef KALVO_XSD_SCHEMA_VALIDATOR_H_
#define KALVO_XSD_SCHEMA_VALIDATOR_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kalvo {

// Validates `report` (its bytes as saved) against the schema in `schema_path`; returns the number
// of errors (0: valid) and appends two lines per error ("Line:\t" + number, the reason) to
// `error_lines`. A schema that cannot be loaded counts as one error. Details: docs/CONTRACTS.md.
[[nodiscard]] int ValidateAgainstSchema(std::string_view report,
                                        const std::filesystem::path& schema_path,
                                        std::vector<std::string>& error_lines);

}  // namespace kalvo

#endif  // KALVO_XSD_SCHEMA_VALIDATOR_H_
