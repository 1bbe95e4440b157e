/*
 * Converts the text of packet fields into typed column values, and supplies the number, date and
 * time parsers this needs. ConvertPacketValue dispatches on the column type. Strings have their
 * entities decoded and are cut to the field size before the Windows-1250 to UTF-8 step. Whole
 * numbers and decimals go through ParseWholeNumber or ParseDecimalNumber with range checks. Dates
 * and times are scanned under a ConversionSettings, then encoded as days counted from 1899-12-30,
 * with the time of day as a fraction. kTypeNames maps packet type names to column types in both
 * directions, and failures raise ConversionError or PacketError with the offending text quoted.
 */
#include "settings/value_conversion.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "common/errors.h"
#include "common/local_time.h"
#include "common/number_format.h"
#include "text/win1250.h"

namespace kalvo {
namespace {

// Only ASCII a to z change; bytes above 127 compare as they stand.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Blanks here are only space and tab; other control characters are not skipped.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The Windows-1250 text of an error message as UTF-8.
std::string Quoted(std::string_view win1250) { return "'" + Win1250ToUtf8(win1250) + "'"; }

[[noreturn]] void ThrowFieldError(const char* kind, std::string_view text, const FieldDef& field) {
  throw ConversionError(Quoted(text) + " is not a valid " + kind + " value for field '" +
                        field.name + "'");
}

// Reads an unsigned decimal number at `pos`; false when there is no digit.
bool ScanNumber(std::string_view s, std::size_t& pos, int& value, int* digits = nullptr) {
  std::size_t start = pos;
  long v = 0;
  while (pos < s.size() && IsDigit(s[pos]) && pos - start < 9) v = v * 10 + (s[pos++] - '0');
  if (pos < s.size() && IsDigit(s[pos])) return false;  // more digits than any date part
  // Leading zeros count, so "05" reports 2 digits; ScanDate uses this count to decide whether a
  // year is windowed.
  if (digits) *digits = static_cast<int>(pos - start);
  value = static_cast<int>(v);
  return pos > start;
}

void SkipBlanks(std::string_view s, std::size_t& pos) {
  while (pos < s.size() && IsBlank(s[pos])) ++pos;
}

bool ScanChar(std::string_view s, std::size_t& pos, char c) {
  if (pos < s.size() && s[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

bool ScanText(std::string_view s, std::size_t& pos, std::string_view word) {
  // An empty word never matches, so empty AM/PM strings in the settings fall through to the
  // literal "AM"/"PM" tried by ScanTime.
  if (word.empty() || s.size() - pos < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (UpperAscii(s[pos + i]) != UpperAscii(word[i])) return false;
  }
  pos += word.size();
  return true;
}

enum class DateOrder { kMdy, kDmy, kYmd };

// The first of D, Y or M in the format decides the order: "yyyy-mm-dd" gives kYmd and "dd.mm.yyyy"
// gives kDmy; a format with none of these letters reads month first.
DateOrder OrderOf(std::string_view format) {
  for (char c : format) {
    switch (UpperAscii(c)) {
      case 'D': return DateOrder::kDmy;
      case 'Y': return DateOrder::kYmd;
      case 'M': return DateOrder::kMdy;
      default: break;
    }
  }
  return DateOrder::kMdy;
}

// Scans a date at `pos` (two or three numbers with the date separator).
bool ScanDate(std::string_view s, std::size_t& pos, const ConversionSettings& cs, double& days) {
  SkipBlanks(s, pos);
  int n1, n2, n3 = 0, d1 = 0, d3 = 0;
  // d1 is the first number's width; it becomes the year's width when the year comes first.
  if (!ScanNumber(s, pos, n1, &d1)) return false;
  if (!ScanChar(s, pos, cs.date_separator)) return false;
  if (!ScanNumber(s, pos, n2)) return false;
  bool three = false;
  if (ScanChar(s, pos, cs.date_separator)) {
    if (!ScanNumber(s, pos, n3, &d3)) return false;
    three = true;
  }
  int year, month, day, year_digits;
  const DateOrder order = OrderOf(cs.short_date_format);
  // With only two numbers the current year is used with width 4, so no windowing happens.
  // Year-first order reads month then day, so "3-15" is month 3, day 15.
  if (!three) {
    year = CurrentYear();
    year_digits = 4;
    if (order == DateOrder::kDmy) {
      day = n1, month = n2;
    } else {
      month = n1, day = n2;
    }
  } else {
    switch (order) {
      case DateOrder::kMdy: month = n1, day = n2, year = n3, year_digits = d3; break;
      case DateOrder::kDmy: day = n1, month = n2, year = n3, year_digits = d3; break;
      default: year = n1, month = n2, day = n3, year_digits = d1; break;
    }
  }
  // A year of one or two digits is windowed: base = current year − window, and the year goes into
  // base's century, moving up 100 when it falls below base. With a base of 1974, "05" gives 1905 <
  // 1974, so 2005, while "80" gives 1980. A window of 0 keeps base's century, and a year written
  // with three digits such as "005" is taken literally.
  if (year_digits <= 2) {
    // A two-digit year lies in the hundred years that end `window` years after this one.
    const std::int64_t window = cs.two_digit_year_century_window;
    if (window < 0 || window > kMaxCenturyWindow) return false;
    const std::int64_t base = CurrentYear() - window;
    std::int64_t full = year + base / 100 * 100;
    if (window > 0 && full < base) full += 100;
    if (full < 1 || full > 9999) return false;
    year = static_cast<int>(full);
  }
  // Trailing blanks are consumed here, so the end check in ParseDate accepts them; in
  // ParseDateTime this also skips the blanks before the time.
  SkipBlanks(s, pos);
  return EncodeDate(year, month, day, days);
}

// Scans a time at `pos`: hours, minutes, seconds and milliseconds, then an optional suffix.
bool ScanTime(std::string_view s, std::size_t& pos, const ConversionSettings& cs, double& frac) {
  SkipBlanks(s, pos);
  int hour, minute = 0, second = 0, msec = 0;
  if (!ScanNumber(s, pos, hour)) return false;
  if (ScanChar(s, pos, cs.time_separator)) {
    if (!ScanNumber(s, pos, minute)) return false;
    if (ScanChar(s, pos, cs.time_separator)) {
      if (!ScanNumber(s, pos, second)) return false;
      // Milliseconds may follow either the settings' decimal separator or a dot.
      if (ScanChar(s, pos, cs.decimal_separator) || ScanChar(s, pos, '.')) {
        if (!ScanNumber(s, pos, msec)) return false;
      }
    }
  }
  SkipBlanks(s, pos);
  int pm = -1;
  // The settings' strings are tried before the literal ones; matching ignores ASCII case, so "pm"
  // also counts.
  if (ScanText(s, pos, cs.time_am_string) || ScanText(s, pos, "AM")) {
    pm = 0;
  } else if (ScanText(s, pos, cs.time_pm_string) || ScanText(s, pos, "PM")) {
    pm = 1;
  }
  // With a suffix the hour must be 1 to 12: 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
  // Without a suffix EncodeTime accepts 0 to 23.
  if (pm >= 0) {
    if (hour == 0 || hour > 12) return false;
    if (pm == 1 && hour != 12) hour += 12;
    if (pm == 0 && hour == 12) hour = 0;
  }
  SkipBlanks(s, pos);
  return EncodeTime(hour, minute, second, msec, frac);
}

// Days and time of day as one date-time value (a date before 1899-12-30 keeps its time positive).
double Combine(double date, double time) { return date < 0 ? date - time : date + time; }

}  // namespace

// Only the two separators come from the number format; every other setting keeps the default of
// ConversionSettings.
ConversionSettings ConversionSettingsFor(const NumberFormat& format) {
  ConversionSettings s;
  s.decimal_separator = format.decimal_separator;
  s.thousand_separator = format.thousands_separator;
  return s;
}

// The packet's own fixed formats, independent of the locale; only long_time_format is carried over
// from `current`. The date format orders the year first, with '-' as separator.
ConversionSettings DefaultPacketSettings(const ConversionSettings& current) {
  ConversionSettings s;
  s.currency_decimals = 2;
  s.currency_format = 0;
  s.currency_string = "$";
  s.date_separator = '-';
  s.decimal_separator = '.';
  s.list_separator = ';';
  s.neg_curr_format = 1;
  s.short_date_format = "yyyy-mm-dd";
  s.short_time_format = "hh:nn:ss:zzz";
  s.thousand_separator = ',';
  s.time_am_string = "AM";
  s.time_pm_string = "PM";
  s.time_separator = ':';
  s.two_digit_year_century_window = 50;
  s.long_time_format = current.long_time_format;
  return s;
}

namespace {

// Packet type names and their column types. The first name of a type is its own name.
constexpr std::pair<std::string_view, FieldType> kTypeNames[] = {
    {"string", FieldType::kString},         {"fixedchar", FieldType::kFixedChar},
    {"widestring", FieldType::kWideString}, {"memo", FieldType::kMemo},
    {"fmtmemo", FieldType::kFmtMemo},       {"smallint", FieldType::kSmallint},
    {"integer", FieldType::kInteger},       {"word", FieldType::kWord},
    {"largeint", FieldType::kLargeint},     {"autoinc", FieldType::kAutoInc},
    {"boolean", FieldType::kBoolean},       {"float", FieldType::kFloat},
    {"currency", FieldType::kCurrency},     {"bcd", FieldType::kBCD},
    {"date", FieldType::kDate},             {"time", FieldType::kTime},
    {"datetime", FieldType::kDateTime},     {"timestamp", FieldType::kDateTime},
    {"bytes", FieldType::kBytes},           {"varbytes", FieldType::kVarBytes},
    {"blob", FieldType::kBlob},             {"orablob", FieldType::kBlob},
    {"oraclob", FieldType::kBlob},          {"graphic", FieldType::kGraphic},
    {"typedbinary", FieldType::kTypedBinary}, {"paradoxole", FieldType::kParadoxOle},
    {"dbaseole", FieldType::kDBaseOle},     {"cursor", FieldType::kCursor},
    {"adt", FieldType::kADT},               {"array", FieldType::kArray},
    {"reference", FieldType::kReference},   {"dataset", FieldType::kDataSet},
    {"fmtbcd", FieldType::kString},         {"guid", FieldType::kString},
    {"idispatch", FieldType::kString},      {"interface", FieldType::kString},
    {"variant", FieldType::kString},        {"unknown", FieldType::kString},
};

}  // namespace

bool IsPacketTypeName(std::string_view name) {
  for (const auto& [type_name, type] : kTypeNames) {
    if (type_name == name) return true;
  }
  return false;
}

// Names match exactly, with case, and an unknown name reads as a string column.
FieldType FieldTypeFromName(std::string_view name) {
  for (const auto& [type_name, type] : kTypeNames) {
    if (type_name == name) return type;
  }
  return FieldType::kString;
}

// Returns the first name listed for the type, so kDateTime gives "datetime" and kBlob gives
// "blob"; kString, and any type not listed, gives "string".
std::string_view PacketTypeName(FieldType type) {
  for (const auto& [type_name, entry_type] : kTypeNames) {
    if (entry_type == type) return type_name;
  }
  return "string";
}

// Copies text to out, replacing the named entities by their characters, with names compared
// without case. With ignore_semicolons the ';' is neither required nor consumed, so "&amp;" yields
// "&;".
void AppendDecodedEntities(std::string_view text, bool ignore_semicolons, std::string& out) {
  static const std::pair<std::string_view, char> kEntities[] = {
      {"AMP", '&'}, {"APOS", '\''}, {"GT", '>'}, {"LT", '<'}, {"QUOT", '"'}};
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t amp = text.find('&', pos);
    if (amp == std::string_view::npos) {
      out.append(text.substr(pos));
      return;
    }
    out.append(text.substr(pos, amp - pos));
    std::size_t after = amp + 1;
    bool matched = false;
    for (const auto& [name, c] : kEntities) {
      std::size_t p = after;
      if (!ScanText(text, p, name)) continue;
      if (!ignore_semicolons) {
        // A known name without its ';' ends the search at once, and the text is then rejected
        // below.
        if (p >= text.size() || text[p] != ';') break;
        ++p;
      }
      out.push_back(c);
      pos = p;
      matched = true;
      break;
    }
    // Any '&' that does not start a listed entity fails the whole text; nothing is passed through.
    if (!matched) throw PacketError("Invalid Escaped AnsiString");
  }
}

std::string DecodeEntities(std::string_view text, bool ignore_semicolons) {
  std::string out;
  out.reserve(text.size());
  AppendDecodedEntities(text, ignore_semicolons, out);
  return out;
}

// Accepts leading spaces, one sign and a hex prefix '$' or '0x', then requires digits of that base
// up to the very end, so trailing blanks fail. For example, "-$FF" gives -255, and " 0x" fails
// because no digits remain.
bool ParseWholeNumber(std::string_view text, std::int64_t& value) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  int base = 10;
  if (pos < text.size() && text[pos] == '$') {
    base = 16;
    ++pos;
  } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' ||
                                                            text[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  }
  if (pos >= text.size()) return false;
  std::uint64_t magnitude = 0;
  const char* first = text.data() + pos;
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(first, last, magnitude, base);
  // A second sign after the first, such as "-+5" or "$-1", is refused.
  if (ec != std::errc() || ptr != last || *first == '+' || *first == '-') return false;
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    // Only a negative number may reach one past INT64_MAX, and it becomes INT64_MIN directly
    // because negating that magnitude as int64 would overflow.
    if (magnitude > limit + 1) return false;
    value = magnitude == limit + 1 ? std::numeric_limits<std::int64_t>::min()
                                   : -static_cast<std::int64_t>(magnitude);
  } else {
    if (magnitude > limit) return false;
    value = static_cast<std::int64_t>(magnitude);
  }
  return true;
}

// Rebuilds the text in C-locale form: an optional sign, digits, the given separator turned into
// '.', more digits and an optional exponent. At least one mantissa digit is required, so ".5" and
// "5." pass but "." fails. Surrounding spaces and tabs are dropped, and thousand separators are
// not accepted.
bool ParseDecimalNumber(std::string_view text, char decimal_separator, double& value) {
  text = TrimBlanks(text);
  std::string plain;
  plain.reserve(text.size());
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    if (text[pos] == '-') plain.push_back('-');
    ++pos;
  }
  int digits = 0;
  while (pos < text.size() && IsDigit(text[pos])) plain.push_back(text[pos++]), ++digits;
  if (pos < text.size() && text[pos] == decimal_separator) {
    plain.push_back('.');
    ++pos;
    while (pos < text.size() && IsDigit(text[pos])) plain.push_back(text[pos++]), ++digits;
  }
  if (digits == 0) return false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    plain.push_back('e');
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) plain.push_back(text[pos++]);
    int exp_digits = 0;
    while (pos < text.size() && IsDigit(text[pos])) plain.push_back(text[pos++]), ++exp_digits;
    if (exp_digits == 0) return false;
  }
  if (pos != text.size()) return false;
  double v = 0;
  auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
  // A result out of double's range fails instead of saturating.
  if (ec != std::errc() || ptr != plain.data() + plain.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Attribute numbers must fit 32 signed bits, although the result type is 64-bit.
std::int64_t IntegerAttribute(std::string_view text) {
  std::int64_t v;
  if (!ParseWholeNumber(text, v) || v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max()) {
    throw ConversionError(Quoted(text) + " is not a valid integer value");
  }
  return v;
}

double FloatAttribute(std::string_view text, char decimal_separator) {
  double v;
  if (!ParseDecimalNumber(text, decimal_separator, v)) {
    throw ConversionError(Quoted(text) + " is not a valid floating point value");
  }
  return v;
}

// Counts days from 0001-01-01 by the Gregorian leap rule, then shifts so that 1899-12-30 is day 0.
// For 1899-12-31: 365 days in the year plus 693230 before it gives 693595, minus 693594, which is
// 1.
bool EncodeDate(int year, int month, int day, double& days) {
  static const int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                        {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  const bool leap = (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
  if (day < 1 || day > kMonthDays[leap][month - 1]) return false;
  long d = day;
  for (int m = 0; m < month - 1; ++m) d += kMonthDays[leap][m];
  const long y = year - 1;
  d += y * 365 + y / 4 - y / 100 + y / 400;
  days = static_cast<double>(d - 693594);  // 693594 days from 0001-01-01 to 1899-12-30
  return true;
}

bool EncodeTime(int hour, int minute, int second, int msec, double& fraction) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      msec < 0 || msec > 999) {
    return false;
  }
  // For example, 18:00 gives 64800000 / 86400000 = 0.75.
  fraction = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / 86400000.0;
  return true;
}

bool ParseDate(std::string_view text, const ConversionSettings& settings, double& days) {
  std::size_t pos = 0;
  // The scan must consume the whole text; it skips leading and trailing blanks itself.
  return ScanDate(text, pos, settings, days) && pos == text.size();
}

bool ParseTime(std::string_view text, const ConversionSettings& settings, double& days) {
  std::size_t pos = 0;
  return ScanTime(text, pos, settings, days) && pos == text.size();
}

// Accepts a date alone, a date followed by a time, or a time alone. If the date scan fails,
// scanning restarts at 0 as a time; a date alone keeps a time of 0.
bool ParseDateTime(std::string_view text, const ConversionSettings& settings, double& days) {
  std::size_t pos = 0;
  double date = 0, time = 0;
  if (ScanDate(text, pos, settings, date)) {
    // A time is required only when text remains after the date.
    if (pos < text.size() && !ScanTime(text, pos, settings, time)) return false;
  } else {
    pos = 0;
    if (!ScanTime(text, pos, settings, time)) return false;
  }
  if (pos != text.size()) return false;
  days = Combine(date, time);
  return true;
}

FieldValue ConvertPacketValue(const FieldDef& field, std::string_view text,
                              const ConversionSettings& settings, bool ignore_semicolons) {
  switch (field.type) {
    case FieldType::kString:
    case FieldType::kFixedChar:
    case FieldType::kWideString: {
      std::string decoded;
      std::string_view bytes = text;
      // Entities are decoded only when an '&' appears; otherwise the packet bytes are used as they
      // stand.
      if (text.find('&') != std::string_view::npos) {
        decoded = DecodeEntities(text, ignore_semicolons);
        bytes = decoded;
      }
      // The size limit counts Windows-1250 bytes after decoding, before the UTF-8 conversion can
      // make the text longer.
      if (field.size > 0 && bytes.size() > static_cast<std::size_t>(field.size)) {
        bytes = bytes.substr(0, static_cast<std::size_t>(field.size));
      }
      return Win1250ToUtf8(bytes);
    }
    case FieldType::kFloat:
    case FieldType::kCurrency: {
      // Empty text is a null value here, as it is for the integer, boolean, date and BCD cases
      // below.
      if (text.empty()) return std::monostate{};
      std::string replaced(text);
      // Both ',' and '.' become the decimal separator, so "1,5" and "1.5" both read as 1.5.
      // "1,234.5" then holds two separators and fails, and the error quotes the replaced text.
      for (char& c : replaced) {
        if (c == ',' || c == '.') c = settings.decimal_separator;
      }
      double v;
      if (!ParseDecimalNumber(replaced, settings.decimal_separator, v)) {
        ThrowFieldError("floating point", replaced, field);
      }
      return v;
    }
    case FieldType::kSmallint:
    case FieldType::kInteger:
    case FieldType::kWord:
    case FieldType::kAutoInc:
    case FieldType::kLargeint: {
      if (text.empty()) return std::monostate{};
      std::int64_t v;
      bool ok = ParseWholeNumber(text, v);
      if (ok) {
        // Smallint is 16-bit signed, Word is 0 to 65535, Largeint is any int64, and Integer and
        // AutoInc are 32-bit signed.
        switch (field.type) {
          case FieldType::kSmallint: ok = v >= -32768 && v <= 32767; break;
          case FieldType::kWord: ok = v >= 0 && v <= 65535; break;
          case FieldType::kLargeint: break;
          default:
            ok = v >= std::numeric_limits<std::int32_t>::min() &&
                 v <= std::numeric_limits<std::int32_t>::max();
        }
      }
      if (!ok) ThrowFieldError("integer", text, field);
      return v;
    }
    case FieldType::kBoolean: {
      if (text.empty()) return std::monostate{};
      // The text matches when it is a case-blind prefix of the word, so "t", "TR" and "true" read
      // as true, "f" reads as false, and "yes" fails.
      auto prefix_of = [&](std::string_view word) {
        if (text.size() > word.size()) return false;
        for (std::size_t i = 0; i < text.size(); ++i) {
          if (UpperAscii(text[i]) != UpperAscii(word[i])) return false;
        }
        return true;
      };
      if (prefix_of("False")) return false;
      if (prefix_of("True")) return true;
      ThrowFieldError("boolean", text, field);
    }
    case FieldType::kDate:
    case FieldType::kTime:
    case FieldType::kDateTime: {
      if (text.empty()) return std::monostate{};
      double days = 0;
      if (field.type == FieldType::kDate) {
        if (!ParseDate(text, settings, days)) {
          throw ConversionError(Quoted(text) + " is not a valid date");
        }
      } else if (field.type == FieldType::kTime) {
        if (!ParseTime(text, settings, days)) {
          throw ConversionError(Quoted(text) + " is not a valid time");
        }
      } else if (!ParseDateTime(text, settings, days)) {
        throw ConversionError(Quoted(text) + " is not a valid date and time");
      }
      return DateTimeValue{days};
    }
    // BCD skips the ','/'.' swap used for float and currency, so only the settings' separator is
    // accepted.
    case FieldType::kBCD: {
      if (text.empty()) return std::monostate{};
      double v;
      if (!ParseDecimalNumber(text, settings.decimal_separator, v)) {
        ThrowFieldError("floating point", text, field);
      }
      return v;
    }
    default:
      // Memo, blob and the other binary types, and the structured types this system never
      // reads: the bytes as they stand.
      return std::string(text);
  }
}

}  // namespace kalvo
