// MemTable: the in-memory table that a data packet is loaded into and that the rest of the
// program reads the settings from. Columns are found by name without regard to letter case;
// rows keep the order in which they were appended; one row is current.
#ifndef KALVO_SETTINGS_MEM_TABLE_H_
#define KALVO_SETTINGS_MEM_TABLE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kalvo {

// Column types of the in-memory table (the packet's type names map onto these).
enum class FieldType {
  kString, kFixedChar, kWideString, kMemo, kFmtMemo, kSmallint, kInteger, kWord, kLargeint,
  kAutoInc, kBoolean, kFloat, kCurrency, kBCD, kDate, kTime, kDateTime, kBytes, kVarBytes,
  kBlob, kGraphic, kTypedBinary, kParadoxOle, kDBaseOle, kCursor, kADT, kArray, kReference,
  kDataSet
};

// True for the text column types (string, fixed char, wide string).
bool IsTextType(FieldType type);
// True for the integer column types.
bool IsIntegerType(FieldType type);
// True for the column types that hold bytes as they stand (memo, blob and the other binaries).
bool IsBinaryType(FieldType type);

struct FieldDef {
  std::string name;
  FieldType type = FieldType::kString;
  int size = 0;  // greatest length of a text column; 0 = no limit
  bool required = false;
};

// A date-and-time value: days since 1899-12-30 with the time as the fraction.
struct DateTimeValue {
  double days = 0;
  bool operator==(const DateTimeValue&) const = default;
};

// One cell. Text columns hold UTF-8 text; binary columns hold the bytes as stored.
using FieldValue = std::variant<std::monostate, std::string, std::int64_t, double, bool,
                                DateTimeValue>;

class MemTable {
 public:
  // An empty table (no columns) with the name its messages show.
  explicit MemTable(std::string name = "MemTable") : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  // Structure. ClearFields drops every column and row and closes the table.
  void Close() { active_ = false; }
  void Open() { active_ = true; }
  bool active() const { return active_; }
  void ClearFields();
  void AddField(FieldDef def);
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const FieldDef& Field(int index) const { return fields_.at(index); }
  // Index of the column, compared without regard to ASCII letter case; -1 when absent.
  int FindField(std::string_view name) const;
  // Like FindField, but throws PacketError "<table>: Field '<name>' not found".
  int FieldIndex(std::string_view name) const;

  // Rows.
  int RecordCount() const { return static_cast<int>(rows_.size()); }
  void EmptyRows();
  // Appends a row of nulls and makes it current.
  void Append();
  // Sets a column of the current row.
  void SetValue(int field, FieldValue value);
  const FieldValue& Value(int field) const;

  // Navigation over the rows in table order.
  void First() { current_ = 0; }
  void Next() {
    if (current_ < RecordCount()) ++current_;
  }
  bool Eof() const { return current_ >= RecordCount(); }
  int RecNo() const { return current_; }
  void GoTo(int row) { current_ = row; }

  // Makes the first row whose column equals `key` exactly (as text) current. When none does,
  // the current row stays and false is returned.
  bool Locate(std::string_view column, std::string_view key);

  // Index of the first row whose columns `fields` hold exactly `values` (pairwise; null equals
  // null), or -1. The current row does not move.
  int FindRow(const std::vector<int>& fields, const std::vector<FieldValue>& values) const;

  // Reads of the current row by column name (missing column: FieldIndex's error).
  bool IsNull(std::string_view column) const;
  // The value's text: text as stored (UTF-8), binary bytes decoded from Windows-1250, numbers
  // in their decimal form, null as "".
  std::string AsText(std::string_view column) const;
  // The stored bytes: binary columns as stored, text columns as Windows-1250.
  std::string AsBytes(std::string_view column) const;
  // A whole number: integer columns directly, text columns parsed (surrounding blanks allowed);
  // null is 0. Throws ConversionError "'<text>' is not a valid integer value".
  std::int64_t AsInteger(std::string_view column) const;

  // The text form of any value of a column of the given type (used by AsText).
  static std::string ValueText(const FieldValue& value, FieldType type);

 private:
  const FieldValue& CurrentValue(std::string_view column, FieldType* type) const;

  std::string name_;
  bool active_ = false;
  std::vector<FieldDef> fields_;
  std::vector<std::vector<FieldValue>> rows_;
  int current_ = 0;
};

}  // namespace kalvo

#endif  // KALVO_SETTINGS_MEM_TABLE_H_
