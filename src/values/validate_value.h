// ValidateValue: the one typing and validation step of every cell value. It looks the data type
// up in the settings table of data types, checks the cell text against the type's rules and
// returns the value in the form the XML report needs, a verdict and a message in Croatian.
#ifndef KALVO_VALUES_VALIDATE_VALUE_H_
#define KALVO_VALUES_VALIDATE_VALUE_H_

#include <string>
#include <string_view>

#include "common/number_format.h"
#include "settings/mem_table.h"

namespace kalvo {

// The outcome of typing one cell value.
struct ValueResult {
  // True when the value is valid; `message` is then "OK".
  bool ok = false;
  // "OK" or the error text shown in the run log and kept as the cell's note.
  std::string message;
  // The value for the report (UTF-8): XML-escaped text, "1"/"2" for a yes/no answer, the XML
  // number form of a decimal number, or the decimal digits of a whole number. Empty when the text
  // could not be read as a number or the type's kind is unknown. Callers write it into the report
  // whatever the verdict.
  std::string value;
  // Set only for a decimal number outside its range: the value is stored for the checks although
  // it is reported as an error.
  bool out_of_range = false;
};

// Types `cell_text` (UTF-8, as the cell displays it, not trimmed) by the row of `dtypes` (the
// table of data types, key column `datatype`) whose `datatype` equals `type_name` exactly.
// Numbers are read with the separators of `format`; nothing process-wide is read or changed.
// Every fault of the cell text becomes one of the outcomes of ValueResult; only a fault of the
// settings table itself (a missing column, a whole-number column that holds no whole number)
// throws the table's error. Moves the table's current row.
[[nodiscard]] ValueResult ValidateValue(std::string_view cell_text, std::string_view type_name,
                                        MemTable& dtypes, const NumberFormat& format);

}  // namespace kalvo

#endif  // KALVO_VALUES_VALIDATE_VALUE_H_
