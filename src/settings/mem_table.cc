/*
 * Stores a table as a list of column definitions plus rows of variant cells, with one current-row
 * index that Append, Locate, First, Next and GoTo move and that every by-name read uses. Column
 * lookup goes through FindField's ASCII case-folding compare, and FieldIndex turns a miss into a
 * PacketError. AsText, AsBytes and AsInteger all go through CurrentValue, which resolves the name
 * and returns the shared null cell past the last row. They then convert through ValueText, which
 * chooses Windows-1250 decoding by column type.
 */
#include "settings/mem_table.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/errors.h"
#include "text/trim.h"
#include "text/win1250.h"

namespace kalvo {
namespace {

// Folds only ASCII A to Z, so Windows-1250 or UTF-8 letters must match byte for byte: "Č" and "č"
// differ.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Returned by reference from Value when there is no current row, so such reads see a null instead
// of an out-of-range error.
const FieldValue kNull{};

}  // namespace

bool IsTextType(FieldType type) {
  return type == FieldType::kString || type == FieldType::kFixedChar ||
         type == FieldType::kWideString;
}

bool IsIntegerType(FieldType type) {
  return type == FieldType::kSmallint || type == FieldType::kInteger ||
         type == FieldType::kWord || type == FieldType::kLargeint || type == FieldType::kAutoInc;
}

bool IsBinaryType(FieldType type) {
  switch (type) {
    case FieldType::kMemo: case FieldType::kFmtMemo: case FieldType::kBytes:
    case FieldType::kVarBytes: case FieldType::kBlob: case FieldType::kGraphic:
    case FieldType::kTypedBinary: case FieldType::kParadoxOle: case FieldType::kDBaseOle:
      return true;
    default:
      return false;
  }
}

void MemTable::ClearFields() {
  active_ = false;
  fields_.clear();
  rows_.clear();
  current_ = 0;
}

// Each existing row gets a null cell for the new column, so every row stays as wide as fields_ and
// the new index is valid for Value and SetValue.
void MemTable::AddField(FieldDef def) {
  fields_.push_back(std::move(def));
  for (auto& row : rows_) row.emplace_back();
}

int MemTable::FindField(std::string_view name) const {
  for (int i = 0; i < FieldCount(); ++i) {
    if (EqualsNoCase(fields_[i].name, name)) return i;
  }
  return -1;
}

int MemTable::FieldIndex(std::string_view name) const {
  int i = FindField(name);
  if (i < 0) throw PacketError(name_ + ": Field '" + std::string(name) + "' not found");
  return i;
}

void MemTable::EmptyRows() {
  rows_.clear();
  current_ = 0;
}

void MemTable::Append() {
  // The new row holds fields_.size() default variants, all monostate nulls; after the third append
  // current_ is 2.
  rows_.emplace_back(fields_.size());
  current_ = RecordCount() - 1;
}

void MemTable::SetValue(int field, FieldValue value) {
  // Both levels use at(), so writing with no current row (at Eof) or with a bad column index
  // throws std::out_of_range.
  rows_.at(current_).at(field) = std::move(value);
}

const FieldValue& MemTable::Value(int field) const {
  // Past the last row, and on an empty table, the column index is not checked at all.
  if (Eof()) return kNull;
  return rows_[current_].at(field);
}

bool MemTable::Locate(std::string_view column, std::string_view key) {
  int f = FieldIndex(column);
  FieldType type = fields_[f].type;
  for (int r = 0; r < RecordCount(); ++r) {
    const FieldValue& v = rows_[r][f];
    // A null never matches, even for an empty `key`, although ValueText would render it as "".
    if (std::holds_alternative<std::monostate>(v)) continue;
    // The rendered text is compared case-sensitively, so key "3" matches an integer 3 and also a
    // double 3.0, which %.15g renders as "3".
    if (ValueText(v, type) == key) {
      current_ = r;
      return true;
    }
  }
  return false;
}

int MemTable::FindRow(const std::vector<int>& fields,
                      const std::vector<FieldValue>& values) const {
  for (int r = 0; r < RecordCount(); ++r) {
    bool equal = true;
    for (std::size_t k = 0; k < fields.size() && equal; ++k) {
      // Variant equality also compares the held alternative, so int64 3 does not equal double 3.0.
      // With empty `fields` the first row matches whenever the table has rows.
      equal = rows_[r].at(fields[k]) == values.at(k);
    }
    if (equal) return r;
  }
  return -1;
}

const FieldValue& MemTable::CurrentValue(std::string_view column, FieldType* type) const {
  // A missing column throws before *type is written.
  int f = FieldIndex(column);
  *type = fields_[f].type;
  return Value(f);
}

bool MemTable::IsNull(std::string_view column) const {
  FieldType type;
  return std::holds_alternative<std::monostate>(CurrentValue(column, &type));
}

std::string MemTable::ValueText(const FieldValue& value, FieldType type) {
  if (auto* s = std::get_if<std::string>(&value)) {
    // Binary cells hold raw bytes and are decoded from Windows-1250 to UTF-8, while text cells are
    // already UTF-8.
    return IsBinaryType(type) ? Win1250ToUtf8(*s) : *s;
  }
  if (auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&value)) {
    char buf[64];
    // This gives up to 15 significant digits with no trailing zeros: 2.5 gives "2.5" and 1e20
    // gives "1e+20".
    std::snprintf(buf, sizeof buf, "%.15g", *d);
    return buf;
  }
  if (auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
  if (auto* t = std::get_if<DateTimeValue>(&value)) {
    char buf[64];
    // The raw day count is shown, not a calendar date: noon on day 45000 gives "45000.5".
    std::snprintf(buf, sizeof buf, "%.15g", t->days);
    return buf;
  }
  return "";
}

std::string MemTable::AsText(std::string_view column) const {
  FieldType type;
  const FieldValue& v = CurrentValue(column, &type);
  return ValueText(v, type);
}

std::string MemTable::AsBytes(std::string_view column) const {
  FieldType type;
  const FieldValue& v = CurrentValue(column, &type);
  // Text cells are re-encoded to Windows-1250, and non-string values are first rendered by
  // ValueText.
  if (auto* s = std::get_if<std::string>(&v)) return IsBinaryType(type) ? *s : Utf8ToWin1250(*s);
  return Utf8ToWin1250(ValueText(v, type));
}

std::int64_t MemTable::AsInteger(std::string_view column) const {
  FieldType type;
  const FieldValue& v = CurrentValue(column, &type);
  if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
  // A null reads as 0 before any parsing, so it never throws.
  if (std::holds_alternative<std::monostate>(v)) return 0;
  std::string text = ValueText(v, type);
  std::string t(TrimSpaces(text));
  try {
    size_t used = 0;
    // The parse uses base 10 and must consume the whole trimmed text: " 42 " gives 42, but "42x"
    // and "" fail, and stoll's out-of-range error ends in the same ConversionError. A double 4.0
    // renders as "4" and so parses.
    long long n = std::stoll(t, &used, 10);
    if (used == t.size()) return n;
  } catch (const std::exception&) {
  }
  // The message quotes the untrimmed text.
  throw ConversionError("'" + text + "' is not a valid integer value");
}

}  // namespace kalvo
