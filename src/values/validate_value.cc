/*
 * Checks one cell text against a named data type and fills in its output value and message.
 * ValidateValue first moves the dtypes table onto the type's row with Locate, and every helper
 * then reads that current row, so the lookup must come first. The dbtype column chooses the char,
 * numeric or integer path. Each path sets ok and "OK" only on success; otherwise it leaves an
 * error message, though value may still be filled.
 */
#include "values/validate_value.h"

#include <cstdint>
#include <optional>

#include "common/errors.h"
#include "values/number_checks.h"
#include "values/number_form.h"
#include "values/number_text.h"
#include "values/oib.h"
#include "text/xml_escape.h"

namespace kalvo {
namespace {

constexpr std::string_view kOk = "OK";
constexpr std::string_view kExcelError = "Greška u Excel podacima ";

// A whole-number column of the data types; a blank text counts as 0 like an empty cell.
std::int64_t ReadWhole(const MemTable& dtypes, std::string_view column) {
  // A blank text returns 0 without calling AsInteger on it, so an unset limit reads as 0.
  if (TrimBlanks(dtypes.AsText(column)).empty()) return 0;
  return dtypes.AsInteger(column);
}

void SetOk(ValueResult& result) {
  result.ok = true;
  result.message = kOk;
}

// How many bytes one byte of a text takes once XML-escaped (as XmlEscape writes it).
std::int64_t EscapedSize(char c) {
  switch (c) {
    case '&': return 5;  // &amp;
    case '<': return 4;  // &lt;
    case '>': return 4;  // &gt;
    case '"': return 6;  // &quot;
    default: return 1;
  }
}

// Drops the last UTF-8 character of `text` and returns how many bytes its escaped form took.
std::int64_t DropLastCharacter(std::string& text) {
  // Continuation bytes (10xxxxxx) are never one of the escaped characters, so each counts 1. The
  // loop stops at the lead byte, which is dropped as well, so one whole character goes at a time.
  std::int64_t dropped = 0;
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
    dropped += EscapedSize(text.back());
    text.pop_back();
  }
  if (!text.empty()) {
    dropped += EscapedSize(text.back());
    text.pop_back();
  }
  return dropped;
}

void TypeChar(std::string_view cell_text, const MemTable& dtypes, ValueResult& result) {
  std::string value(cell_text);
  std::string extra = dtypes.AsText("extra");
  if (!TrimBlanks(extra).empty()) {
    // DANE accepts only the exact texts DA and NE, stored as "1" and "2". Any other text keeps its
    // escaped original as the value alongside the error message.
    if (extra == "DANE") {
      if (value == "DA" || value == "NE") {
        value = value == "DA" ? "1" : "2";
        SetOk(result);
      } else {
        result.message = std::string(kExcelError) + "(dozvoljeno DA,NE)";
      }
    } else if (extra == "OIB") {
      if (value.empty() || IsValidOib(value)) {
        SetOk(result);
      } else {
        result.message = std::string(kExcelError) + "(neispravan OIB)";
      }
    }
    // Any other rule keeps the preset message: every value of such a type is wrong.
  } else {
    std::int64_t max_length = ReadWhole(dtypes, "dblen");
    std::int64_t length = static_cast<std::int64_t>(XmlEscape(value).size());
    // A dblen below 1 means no limit, and the limit applies to the escaped length. For example,
    // with dblen 5, "a&b" escapes to 7 bytes. Dropping 'b' leaves 6, and dropping '&' (5 escaped
    // bytes) leaves 1, so the value becomes "a". The result stays not ok but keeps the shortened
    // value.
    if (max_length >= 1 && length > max_length) {
      result.message = std::string(kExcelError) + "(znakovni niz - dužina = " +
                       std::to_string(length) + ") skraćeno na [" +
                       std::to_string(max_length) + "] (po VORNA definiciji):";
      // The escaped length is kept up to date character by character, so that a cell of
      // hundreds of thousands of characters is shortened in one pass.
      while (length > max_length && !value.empty()) length -= DropLastCharacter(value);
    } else {
      SetOk(result);
    }
  }
  result.value = XmlEscape(value);
}

void TypeNumeric(std::string_view cell_text, std::string_view type_name, const MemTable& dtypes,
                 const NumberFormat& format, ValueResult& result) {
  const bool percent = dtypes.AsText("is_percent") == "*";
  const std::string lower(TrimBlanks(dtypes.AsText("mininc")));
  const std::string upper(TrimBlanks(dtypes.AsText("maxinc")));
  const std::int64_t decimals = ReadWhole(dtypes, "dbdec");

  std::string work(cell_text);
  // A blank cell counts as 0, so it is still tested against the bounds and the decimal limit.
  if (TrimBlanks(work).empty()) work = "0";
  if (percent) work = RemoveChar(work, '%');
  work = RemoveChar(work, format.thousands_separator);

  std::optional<double> number = ReadNumber(work, format.decimal_separator, percent ? 2 : 0);
  bool in_range = false;
  if (number) {
    // A bound that is not a number makes InRange throw, and that is reported the same way as an
    // unreadable cell.
    try {
      // Every numeric type compares the number divided by 100 with its bounds.
      in_range = InRange(work, lower, true, upper, format);
    } catch (const ConversionError&) {
      number.reset();
    }
  }
  if (!number) {
    result.message = std::string(kExcelError) + "(decimalni broj): [" + std::string(cell_text) +
                     "] [" + std::string(type_name) + "]";
    return;
  }
  // The value is written even when a later test fails; only a range failure sets out_of_range.
  result.value = XmlNumber(*number);
  if (!in_range) {
    result.message = std::string(kExcelError) + "(decimalni broj - raspon vrijednosti [" +
                     lower + "," + upper + "]):" + work;
    result.out_of_range = true;
  } else if (!DecimalsFit(decimals, cell_text, *number, format)) {
    result.message = std::string(kExcelError) + "(decimalni broj - broj decimalnih znamenaka [" +
                     dtypes.AsText("dbdec") + "]):";
  } else {
    SetOk(result);
  }
}

// The whole number as a 32-bit signed integer; nullopt when it has a fractional part or lies
// outside that range.
std::optional<std::int32_t> WholeInt32(const DecimalNumber& number) {
  if (!number.IsWhole()) return std::nullopt;
  if (number.IsZero()) return 0;
  // An int32 has at most ten digits, and with ten or fewer digits the int64 build-up cannot
  // overflow. For example, "1,5E3" gives digits "15" and exponent 2, which is 1500; "2147483648"
  // passes this check and fails the range test.
  if (static_cast<std::int64_t>(number.digits.size()) + number.exponent > 10) return std::nullopt;
  std::int64_t magnitude = 0;
  for (char c : number.digits) magnitude = magnitude * 10 + (c - '0');
  for (std::int64_t i = 0; i < number.exponent; ++i) magnitude *= 10;
  std::int64_t value = number.negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

void TypeInteger(std::string_view cell_text, const MemTable& dtypes, const NumberFormat& format,
                 ValueResult& result) {
  const std::string lower(TrimBlanks(dtypes.AsText("mininc")));
  const std::string upper(TrimBlanks(dtypes.AsText("maxinc")));

  std::string work(cell_text);
  bool percent = false;
  // Any '%' in an integer cell turns on percent, and the range test then divides the whole number
  // by 100.
  if (work.find('%') != std::string::npos) {
    work = RemoveChar(work, '%');
    percent = true;
  }
  if (TrimBlanks(work).empty()) work = "0";
  work = RemoveChar(work, format.thousands_separator);

  const std::string conversion_failure = std::string(kExcelError) + "(cijeli broj):";
  std::optional<DecimalNumber> number = ParseDecimal(work, format.decimal_separator);
  std::optional<std::int32_t> whole;
  if (number) whole = WholeInt32(*number);
  if (!whole) {
    result.message = conversion_failure;
    return;
  }
  std::string digits = std::to_string(*whole);
  bool in_range = false;
  try {
    in_range = InRange(digits, lower, percent, upper, format);
  } catch (const ConversionError&) {
    result.message = conversion_failure;
    return;
  }
  result.value = digits;
  if (!in_range) {
    result.message = std::string(kExcelError) + "(cijeli broj - raspon vrijednosti [" + lower +
                     "," + upper + "]):";
  } else {
    SetOk(result);
  }
}

}  // namespace

ValueResult ValidateValue(std::string_view cell_text, std::string_view type_name,
                          MemTable& dtypes, const NumberFormat& format) {
  ValueResult result;
  // The preset message remains only when dbtype names none of the three kinds, and value is then
  // left empty.
  result.message =
      "Nepoznata greška:" + std::string(cell_text) + "|" + std::string(type_name);
  if (!dtypes.Locate("datatype", type_name)) {
    result.message = "Nepoznati tip podatka:" + std::string(type_name);
    result.value = XmlEscape(cell_text);
    return result;
  }
  const std::string kind = dtypes.AsText("dbtype");
  if (kind == "char") {
    TypeChar(cell_text, dtypes, result);
  } else if (kind == "numeric") {
    TypeNumeric(cell_text, type_name, dtypes, format, result);
  } else if (kind == "integer") {
    TypeInteger(cell_text, dtypes, format, result);
  }
  return result;
}

}  // namespace kalvo
