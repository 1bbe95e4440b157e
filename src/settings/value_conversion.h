// Packet value conversion: the column type of a packet's type name, the conversion settings in
// force while one packet is read, and the conversion of a value text into a value of its column.
// Texts handed in here are Windows-1250 bytes as the packet holds them.
#ifndef KALVO_SETTINGS_VALUE_CONVERSION_H_
#define KALVO_SETTINGS_VALUE_CONVERSION_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/mem_table.h"

namespace kalvo {

struct NumberFormat;

// The separators, date and time formats and currency settings that govern converting values.
// The default values are those of the C locale.
// The largest two-digit-year century window.
inline constexpr int kMaxCenturyWindow = 99;

struct ConversionSettings {
  int currency_decimals = 2;
  int currency_format = 0;
  std::string currency_string = "$";
  char date_separator = '/';
  char decimal_separator = '.';
  char list_separator = ',';
  std::string long_time_format = "hh:nn:ss";
  int neg_curr_format = 1;
  std::string short_date_format = "mm/dd/yyyy";
  std::string short_time_format = "hh:nn";
  char thousand_separator = ',';
  std::string time_am_string = "AM";
  std::string time_pm_string = "PM";
  char time_separator = ':';
  // 0..kMaxCenturyWindow; a packet with any other value is refused.
  int two_digit_year_century_window = 50;

  bool operator==(const ConversionSettings&) const = default;
};

// The C locale's settings with the separators of the user's number format.
ConversionSettings ConversionSettingsFor(const NumberFormat& format);

// The settings a version 2.2 packet without a settings element is read with; the long time
// format is kept from `current`.
ConversionSettings DefaultPacketSettings(const ConversionSettings& current);

// The column type of a packet "datatype" name, compared exactly; unknown names give kString.
FieldType FieldTypeFromName(std::string_view name);

// True when `name` is one of the packet type names (exactly, lower case).
bool IsPacketTypeName(std::string_view name);

// The packet type name a writer gives a column of this type.
std::string_view PacketTypeName(FieldType type);

// Decodes the five entity references &amp; &apos; &gt; &lt; &quot; (names in any letter case).
// With `ignore_semicolons` a reference has no closing semicolon (a ';' after it stays a
// character); otherwise the ';' is required. Throws PacketError "Invalid Escaped AnsiString" for
// an '&' that begins none of them, or a missing required ';'.
std::string DecodeEntities(std::string_view text, bool ignore_semicolons);

// Appends the decoded text to `out` (same rules as DecodeEntities).
void AppendDecodedEntities(std::string_view text, bool ignore_semicolons, std::string& out);

// A whole number: leading blanks, an optional sign, decimal digits or a hexadecimal number after
// '$' or "0x". False when the text is none, or does not fit 64 bits.
bool ParseWholeNumber(std::string_view text, std::int64_t& value);

// A decimal number with `decimal_separator` as its point, no thousands separators, an optional
// exponent; blanks around it are allowed. False when the text is none.
bool ParseDecimalNumber(std::string_view text, char decimal_separator, double& value);

// ParseWholeNumber, throwing ConversionError "'<text>' is not a valid integer value".
std::int64_t IntegerAttribute(std::string_view text);
// ParseDecimalNumber, throwing ConversionError "'<text>' is not a valid floating point value".
double FloatAttribute(std::string_view text, char decimal_separator);

// Dates and times read with the settings' short date format order (day, month, year), date and
// time separators and suffixes. Results are days since 1899-12-30 with the time as fraction.
bool ParseDate(std::string_view text, const ConversionSettings& settings, double& days);
bool ParseTime(std::string_view text, const ConversionSettings& settings, double& days);
bool ParseDateTime(std::string_view text, const ConversionSettings& settings, double& days);

// Days since 1899-12-30 of a calendar date; false when the date does not exist.
bool EncodeDate(int year, int month, int day, double& days);
// Fraction of a day; false when the time does not exist.
bool EncodeTime(int hour, int minute, int second, int msec, double& fraction);

// The value of a row field's "value" text for `field`, converted by the column's type:
// text columns decode entities, are cut to the column's size (counted in Windows-1250
// characters) and become UTF-8; numbers, Booleans and dates are read with `settings` (empty text
// gives null); binary columns keep the bytes as they stand. Throws ConversionError with the
// column type's message, or PacketError for a malformed entity reference.
FieldValue ConvertPacketValue(const FieldDef& field, std::string_view text,
                              const ConversionSettings& settings, bool ignore_semicolons);

}  // namespace kalvo

#endif  // KALVO_SETTINGS_VALUE_CONVERSION_H_
