/*
 * Drives one load of a packet's text into the bound MemTable by locating fixed tags with TagSearch
 * and reading each element's attributes into the shared attributes_ list, which every
 * ReadAttributes call overwrites. Run resets the dataset's recorded packet details, then reads in
 * order the declaration, the datapacket element (version, date, name and, for version 2.2, its
 * settings), the metadata options, the column definitions and the rows. Each step narrows its
 * search range with offsets found by the one before, so packet_begin_ and packet_end_ must be set
 * before metadata is sought. Rows are appended or, with key columns, matched to an existing row
 * and overwritten field by field.
 */
#include "settings/packet_reader.h"

#include <algorithm>

#include "common/errors.h"
#include "text/trim.h"
#include "text/win1250.h"

namespace kalvo {
namespace {

const TagSearch kDeclaration("<?xml");
const TagSearch kDeclarationEnd("?>");
const TagSearch kPacket("<datapacket");
const TagSearch kPacketEnd("</datapacket>");
const TagSearch kSettings("<settings");
const TagSearch kSlashGt("/>");
const TagSearch kGt(">");
const TagSearch kMetadata("<metadata");
const TagSearch kMetadataEnd("</metadata>");
const TagSearch kFieldDefs("<fielddefs");
const TagSearch kFieldDefsEnd("</fielddefs>");
const TagSearch kFieldDef("<fielddef");
const TagSearch kRecordData("<recorddata");
const TagSearch kRecordDataEnd("</recorddata>");
const TagSearch kRow("<row>");
const TagSearch kRowEnd("</row>");
const TagSearch kField("<field");
const TagSearch kFieldEnd("</field>");
const TagSearch kCdata("<![CDATA[");

// How far (in characters) the final ">" of the packet's closing tag may lie before the text's
// last visible character.
constexpr std::size_t kClosingTagSlack = 14;

// A missing attribute (null) counts as blank, like one holding only blanks.
bool IsBlank(const std::string_view* value) { return !value || TrimBlanks(*value).empty(); }

// Only the exact lower-case text "true" after trimming counts; "True" or "1" read as false.
bool IsTrue(const std::string_view* value) { return value && TrimBlanks(*value) == "true"; }

bool IsAscii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string ToUtf8(std::string_view win1250) {
  // ASCII text is the same in Windows-1250 and UTF-8, so it is copied without conversion.
  return IsAscii(win1250) ? std::string(win1250) : Win1250ToUtf8(win1250);
}

[[noreturn]] void NoSuchField(std::string_view name_utf8) {
  throw PacketError("Field name: " + std::string(name_utf8) + " does not exist in the dataset");
}

// A missing or blank attribute yields `fallback`; any other text goes to IntegerAttribute.
std::int64_t OptionalInteger(const std::string_view* value, std::int64_t fallback) {
  return IsBlank(value) ? fallback : IntegerAttribute(*value);
}

}  // namespace

bool BeginsWithDeclaration(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 14) ++pos;
  // Fewer than six bytes left, as with an empty text, cannot hold "<?xml ".
  if (text.size() - pos < 6) return false;
  auto lower = [&](std::size_t i) {
    char c = text[pos + i];
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  };
  return text[pos] == '<' && text[pos + 1] == '?' && lower(2) == 'x' && lower(3) == 'm' &&
         lower(4) == 'l' && text[pos + 5] == ' ';
}

PacketReader::PacketReader(TXMLDataset& dataset, std::string_view text)
    : dataset_(dataset), table_(*dataset.table_), text_(text),
      settings_(dataset.application_settings_) {}

PacketPart PacketReader::Find(const TagSearch& open, const TagSearch& close, std::size_t from,
                              std::size_t to) const {
  Step();
  return FindPart(text_, open, close, from, to);
}

void PacketReader::ReadAttributes(std::size_t begin, std::size_t end) {
  Step();
  attributes_.Read(text_.substr(begin, end - begin));
}

std::string PacketReader::Decode(std::string_view value) const {
  if (value.find('&') == std::string_view::npos) return std::string(value);
  return DecodeEntities(value, dataset_.ignore_semicolons_);
}

void PacketReader::Run() {
  // The size limit is checked before any dataset detail is reset, so a refused packet leaves the
  // previous load's details in place.
  if (text_.size() > kMaxPacketBytes) throw PacketError(kPackageTooLarge);
  dataset_.packet_name_ = "datapacket";
  dataset_.xml_version_ = "0.0";
  dataset_.encoding_ = PacketEncoding::kNone;
  dataset_.options_ = PacketOptions{};
  dataset_.format_version_ = 0;
  dataset_.database_name_.clear();

  ReadDeclaration();
  ReadPacketElement();

  // Metadata is optional: without it the load ends after the packet element and the table is left
  // untouched.
  PacketPart meta = Find(kMetadata, kMetadataEnd, packet_begin_, packet_end_);
  if (!meta.found) return;
  // Only the opening tag's attributes are read, up to its first ">".
  const std::size_t meta_gt = kGt.Find(text_, meta.begin, meta.after);
  ReadAttributes(meta.begin, meta_gt);
  PacketOptions options;
  options.stand_alone = true;
  // Each option depends only on whether its attribute name is present, not on the attribute's
  // value.
  options.has_field_defs = attributes_.Find("fielddefs") != nullptr;
  options.has_index_defs = attributes_.Find("indexdefs") != nullptr;
  options.has_record_data = attributes_.Find("recorddata") != nullptr;
  options.has_changes = attributes_.Find("changes") != nullptr;
  dataset_.options_ = options;

  // Version 2.2 packets skip field definitions unless the metadata names them, while older packets
  // always look for them; the definitions are sought only before "</metadata>".
  if (!version22_ || options.has_field_defs) {
    PacketPart list = Find(kFieldDefs, kFieldDefsEnd, meta.begin, meta.end);
    if (list.found) ReadColumns(list.begin, list.end);
  }
  if (!version22_ || options.has_record_data) {
    // Record data is sought after the metadata first; older packets may also hold it between the
    // packet's opening tag and the metadata.
    PacketPart list = Find(kRecordData, kRecordDataEnd, meta.after, packet_end_);
    if (!list.found && !version22_) {
      list = Find(kRecordData, kRecordDataEnd, packet_begin_, meta.begin);
    }
    if (list.found) ReadRows(list.begin, list.end);
  }
}

void PacketReader::ReadDeclaration() {
  PacketPart decl = Find(kDeclaration, kDeclarationEnd, 0, text_.size());
  if (!decl.found) throw PacketError("XML Headers not found");
  ReadAttributes(decl.begin, decl.end);
  // A version attribute replaces the "0.0" set by Run; the encoding is only recorded.
  if (auto* v = attributes_.Find("version")) dataset_.xml_version_ = ToUtf8(*v);
  if (auto* v = attributes_.Find("encoding")) dataset_.encoding_ = PacketEncodingFromName(*v);
  // Everything after "?>" is searched for the packet element.
  packet_begin_ = decl.after;
}

void PacketReader::ReadPacketElement() {
  const std::size_t open = kPacket.Find(text_, packet_begin_, text_.size());
  Step();
  // The closing tag counts only right at the end of the text.
  std::size_t last = text_.size();
  while (last > 0 && static_cast<unsigned char>(text_[last - 1]) < 33) --last;
  std::size_t close = kNotFound;
  // The window is the last reach + 1 = 27 visible characters, so the 13-character closing tag may
  // be followed by up to 14 other characters. from is clamped to the opening tag, and to 0 for
  // shorter texts.
  if (open != kNotFound && last > 0) {
    const std::size_t reach = kClosingTagSlack + kPacketEnd.size() - 1;
    std::size_t from = last - 1 >= reach ? last - 1 - reach : 0;
    if (from < open) from = open;
    close = kPacketEnd.Find(text_, from, last);
  }
  if (open == kNotFound || close == kNotFound) throw PacketError("Datapacket not found");
  // The closing tag itself holds a ">", so gt is always found; if the opening tag lacks its own
  // ">", gt falls inside the closing tag and packet_begin_ is clamped to close.
  std::size_t gt = kGt.Find(text_, open, text_.size());
  packet_begin_ = gt + 1 < close ? gt + 1 : close;
  packet_end_ = close;

  ReadAttributes(open, gt);
  double version = 0;
  if (auto* v = attributes_.Find("version")) {
    // A decimal comma is accepted: "2,2" is read as 2.2.
    std::string dotted(*v);
    for (char& c : dotted) {
      if (c == ',') c = '.';
    }
    if (!ParseDecimalNumber(dotted, '.', version)) {
      throw ConversionError("'" + ToUtf8(*v) + "' is not a valid floating point value");
    }
  }
  // Missing date and time parts become 0 and are passed to EncodeDate and EncodeTime as read; a
  // refusal fails the load.
  const int day = static_cast<int>(OptionalInteger(attributes_.Find("day"), 0));
  const int month = static_cast<int>(OptionalInteger(attributes_.Find("month"), 0));
  const int year = static_cast<int>(OptionalInteger(attributes_.Find("year"), 0));
  double date = 0;
  if (!EncodeDate(year, month, day, date)) throw PacketError("Invalid argument to date encode");
  const int hour = static_cast<int>(OptionalInteger(attributes_.Find("hour"), 0));
  const int minute = static_cast<int>(OptionalInteger(attributes_.Find("min"), 0));
  const int second = static_cast<int>(OptionalInteger(attributes_.Find("sec"), 0));
  const int msec = static_cast<int>(OptionalInteger(attributes_.Find("msec"), 0));
  double time = 0;
  if (!EncodeTime(hour, minute, second, msec, time)) {
    throw PacketError("Invalid argument to time encode");
  }
  // For a negative date the time fraction is subtracted: day -2 at time 0.25 gives -2.25.
  dataset_.packet_date_ = DateTimeValue{date < 0 ? date - time : date + time};
  const std::string_view* name = attributes_.Find("datapacket");
  dataset_.packet_name_ = IsBlank(name) ? "datapacket" : ToUtf8(*name);
  // databasename has its entities decoded before conversion to UTF-8, unlike the packet name.
  if (auto* db = attributes_.Find("databasename")) dataset_.database_name_ = ToUtf8(Decode(*db));
  dataset_.format_version_ = version;

  // Comparing as float lets a parsed 2.2 equal 2.2f; the double 2.2 is not equal to the promoted
  // 2.2f. Anything above 2.2 is refused.
  const float single = static_cast<float>(version);
  if (single > 2.2f) throw PacketError("Incompatible datapacket version");
  version22_ = single == 2.2f;
  if (version22_) {
    // The settings element must be self-closing: its end is the first "/>" after "<settings".
    PacketPart part = Find(kSettings, kSlashGt, packet_begin_, packet_end_);
    if (part.found) {
      ReadAttributes(part.begin, part.end);
      ReadSettings();
    } else {
      // Without a settings element, version 2.2 uses the defaults derived from the application
      // settings, not those settings unchanged.
      settings_ = DefaultPacketSettings(dataset_.application_settings_);
    }
  }
}

void PacketReader::ReadSettings() {
  static const char* const kRequired[] = {
      "currencydecimals", "currencyformat",   "currencystring",   "dateseparator",
      "decimalseparator", "listseparator",    "longtimeformat",   "negcurrformat",
      "shortdateformat",  "shorttimeformat",  "thousandseparator", "timeamstring",
      "timepmstring",     "timeseparator",    "twodigityearcenturywindow"};
  // All fifteen attributes must be present and not blank before any is read, so the lambdas below
  // can dereference Find's result.
  for (const char* name : kRequired) {
    if (IsBlank(attributes_.Find(name))) throw PacketError("Blank global value not accepted");
  }
  auto text = [&](const char* name) { return Decode(*attributes_.Find(name)); };
  auto character = [&](const char* name) {
    std::string decoded = text(name);
    // A separator keeps only its first decoded byte, and an empty decoded value becomes a space.
    return decoded.empty() ? ' ' : decoded[0];
  };
  auto integer = [&](const char* name) {
    return static_cast<int>(IntegerAttribute(*attributes_.Find(name)));
  };
  // Starts from the application settings, so any field not set below keeps its application value.
  ConversionSettings s = dataset_.application_settings_;
  s.currency_decimals = integer("currencydecimals");
  s.currency_format = integer("currencyformat");
  s.currency_string = text("currencystring");
  s.date_separator = character("dateseparator");
  s.decimal_separator = character("decimalseparator");
  s.list_separator = character("listseparator");
  s.long_time_format = text("longtimeformat");
  s.neg_curr_format = integer("negcurrformat");
  s.short_date_format = text("shortdateformat");
  s.short_time_format = text("shorttimeformat");
  s.thousand_separator = character("thousandseparator");
  s.time_am_string = text("timeamstring");
  s.time_pm_string = text("timepmstring");
  s.time_separator = character("timeseparator");
  const std::int64_t window = IntegerAttribute(*attributes_.Find("twodigityearcenturywindow"));
  if (window < 0 || window > kMaxCenturyWindow) {
    throw PacketError("Vrijednost twodigityearcenturywindow paketa mora biti od 0 do " +
                      std::to_string(kMaxCenturyWindow));
  }
  s.two_digit_year_century_window = static_cast<int>(window);
  settings_ = s;

  const std::string_view* update = attributes_.Find("updatebyfieldnames");
  if (!IsBlank(update)) {
    // Decoded with entities that must end in ";", whatever IgnoreSemicolons says; the value stays
    // on the dataset for later loads, and a blank attribute keeps the previous one.
    dataset_.update_by_field_names_ = ToUtf8(DecodeEntities(*update, false));
  }
  // Always overwritten, so a settings element without "fieldsbynumber" turns numbering off.
  dataset_.fields_by_number_ = IsTrue(attributes_.Find("fieldsbynumber"));
}

void PacketReader::ReadColumns(std::size_t from, std::size_t to) {
  const std::size_t gt = kGt.Find(text_, from, text_.size());
  ReadAttributes(from, gt);
  OptionalInteger(attributes_.Find("count"), 0);  // read and not used
  // Columns are dropped before any definition is read, so a failing definition leaves only the
  // columns read so far.
  table_.Close();
  table_.ClearFields();
  std::size_t pos = gt + 1;
  while (true) {
    // Each definition runs from "<fielddef" to its "/>"; the list's own "<fielddefs" tag is
    // already behind pos, so it is not taken for a definition.
    PacketPart column = Find(kFieldDef, kSlashGt, pos, to);
    if (!column.found) break;
    ReadAttributes(column.begin, column.end);
    AddColumn();
    pos = column.after;
  }
}

void PacketReader::AddColumn() {
  const std::string_view* name_value = attributes_.Find("name");
  // A missing name becomes an empty column name.
  const std::string name = ToUtf8(name_value ? Decode(*name_value) : std::string());
  const std::string_view* size_value = attributes_.Find("fieldsize");
  const int size = static_cast<int>(OptionalInteger(size_value, 0));
  const bool required = IsTrue(attributes_.Find("required"));
  const std::string_view* type_name = attributes_.Find("datatype");
  // A definition without datatype is reported as a missing field under its name.
  if (!type_name) NoSuchField(name);
  if (table_.FindField(name) >= 0) {
    throw PacketError("Stupac '" + name + "' je u paketu definiran više puta");
  }
  const FieldType type = FieldTypeFromName(*type_name);
  table_.AddField(FieldDef{name, type, size, required});

  // The display and editing properties are not kept, but they must still be readable.
  for (const char* text : {"displaylabel", "editmask", "displayformat", "editformat",
                           "defaultexpression", "customconstraint", "constrainterrormessage",
                           "importedconstraint"}) {
    if (auto* v = attributes_.Find(text)) Decode(*v);
  }
  OptionalInteger(attributes_.Find("displaywidth"), 0);
  if (type == FieldType::kFloat || type == FieldType::kCurrency) {
    for (const char* range : {"minvalue", "maxvalue"}) {
      const std::string_view* v = attributes_.Find(range);
      // Range limits are parsed with the packet's decimal separator and discarded.
      if (!IsBlank(v)) FloatAttribute(*v, settings_.decimal_separator);
    }
  }
  if (type == FieldType::kFloat || type == FieldType::kCurrency || type == FieldType::kBCD) {
    OptionalInteger(attributes_.Find("precision"), 0);
  }
}

void PacketReader::ReadRows(std::size_t from, std::size_t to) {
  const std::size_t gt = kGt.Find(text_, from, text_.size());
  ReadAttributes(from, gt);
  // Checked against the number of rows read only when positive.
  const std::int64_t count = OptionalInteger(attributes_.Find("count"), 0);

  key_columns_.clear();
  const std::string& keys = dataset_.update_by_field_names_;
  // `pos <= keys.size()` lets the piece after the last ";" be read: "A; B;" gives "A", "B" and an
  // empty piece, which is skipped.
  for (std::size_t pos = 0; pos <= keys.size();) {
    std::size_t semi = keys.find(';', pos);
    if (semi == std::string::npos) semi = keys.size();
    std::string_view key = TrimBlanks(std::string_view(keys).substr(pos, semi - pos));
    if (!key.empty()) key_columns_.push_back(table_.FieldIndex(key));
    pos = semi + 1;
  }

  table_.Open();
  std::int64_t rows = 0;
  std::size_t pos = gt + 1;
  // At least 1, so a table without columns still counts each row as one cell.
  const std::int64_t columns = std::max(table_.FieldCount(), 1);
  while (true) {
    PacketPart row = Find(kRow, kRowEnd, pos, to);
    if (!row.found) break;
    // With 4 columns the cell bound allows 2,000,000 rows, since one more row makes (2,000,000 +
    // 1) * 4 exceed 8,000,000. With one column the 5,000,000-row bound applies first.
    if (rows >= kMaxPacketRows || (rows + 1) * columns > kMaxPacketCells) {
      throw PacketError(kPackageTooLarge);
    }
    // Row content starts after the five characters of "<row>"; a row tag carrying attributes is
    // not recognised.
    ReadRow(row.begin + kRow.size(), row.end);
    ++rows;
    pos = row.after;
  }
  // The cursor moves to the first row before the count check, so it moves even when that check
  // throws.
  table_.First();
  if (count > 0 && count != rows) throw PacketError("Incorrect Record Count Received");
}

void PacketReader::ReadRow(std::size_t from, std::size_t to) {
  // With key columns, FindKeyRow first scans the row's fields for key values and positions the
  // cursor. The loop below then reads the whole row again and stores every field.
  if (key_columns_.empty()) {
    table_.Append();
  } else {
    FindKeyRow(from, to);
  }
  std::size_t pos = from;
  while (true) {
    PacketPart field = Find(kField, kGt, pos, to);
    if (!field.found) break;
    pos = ReadRowField(field.begin, field.end, to, false);
  }
}

void PacketReader::FindKeyRow(std::size_t from, std::size_t to) {
  // Key values start empty, so a key the row does not carry is matched as FieldValue{}.
  key_values_.assign(key_columns_.size(), FieldValue{});
  std::size_t pos = from;
  while (true) {
    PacketPart field = Find(kField, kGt, pos, to);
    if (!field.found) break;
    pos = ReadRowField(field.begin, field.end, to, true);
  }
  const int found = table_.FindRow(key_columns_, key_values_);
  if (found >= 0) {
    table_.GoTo(found);
  } else {
    table_.Append();
  }
}

int PacketReader::ColumnOf(std::string_view name_attribute) const {
  const std::string name = Decode(name_attribute);
  // By number, "3" selects column 3 of a table with at least four columns; negative numbers,
  // non-numbers and indexes past the last column fail as an unknown field.
  if (dataset_.fields_by_number_) {
    std::int64_t number;
    if (!ParseWholeNumber(name, number) || number < 0 || number >= table_.FieldCount()) {
      NoSuchField(ToUtf8(name));
    }
    return static_cast<int>(number);
  }
  const std::string utf8 = ToUtf8(name);
  // By name, the decoded name is converted to UTF-8 to match the stored column names.
  const int column = table_.FindField(utf8);
  if (column < 0) NoSuchField(utf8);
  return column;
}

FieldValue PacketReader::ValueOf(int column, std::string_view text) const {
  return ConvertPacketValue(table_.Field(column), text, settings_, dataset_.ignore_semicolons_);
}

std::size_t PacketReader::ReadRowField(std::size_t field_begin, std::size_t gt,
                                       std::size_t row_end, bool keys_only) {
  ReadAttributes(field_begin, gt);
  std::size_t next = gt + 1;
  // Every field element must carry exactly two attributes. A field whose first attribute is not
  // "name" is skipped, and the next search starts just past its ">".
  if (attributes_.size() != 2) throw PacketError("Invalid parameter count");
  if (attributes_[0].name != "name") return next;
  const int column = ColumnOf(attributes_[0].value);
  const std::string_view form = attributes_[1].name;
  const std::string_view text = attributes_[1].value;
  const FieldDef& def = table_.Field(column);
  FieldValue value;
  if (form == "value") {
    value = ValueOf(column, text);
  } else if (form == "size") {
    const std::int64_t size = IntegerAttribute(text);
    // Size 0 yields an empty string for text and binary columns; other types, and negative sizes,
    // keep the default FieldValue.
    if (size == 0) {
      if (IsTextType(def.type) || IsBinaryType(def.type)) value = std::string();
    } else if (size > 0) {
      // The data runs to the next "</field>" in the row. Within it, everything after "<![CDATA["
      // is Base64-decoded, and characters outside the alphabet, such as those of "]]>", are
      // skipped.
      const std::size_t end = kFieldEnd.Find(text_, next, row_end);
      scratch_.clear();
      if (end != kNotFound) {
        const std::size_t cdata = kCdata.Find(text_, next, end);
        if (cdata != kNotFound) {
          const std::size_t data = cdata + kCdata.size();
          AppendBase64Decoded(text_.substr(data, end - data), scratch_);
        }
        next = end + kFieldEnd.size();
      }
      // size="3" with CDATA "QUJD" decodes to three bytes and passes; a missing "</field>" or
      // CDATA leaves scratch_ empty, so any positive size fails.
      if (scratch_.size() != static_cast<std::uint64_t>(size)) {
        throw PacketError("Unexpected CDATA Size");
      }
      // Text columns get the bytes as UTF-8, binary columns the raw bytes, and other types convert
      // the decoded bytes as their value text.
      if (IsTextType(def.type)) {
        value = ToUtf8(scratch_);
      } else if (IsBinaryType(def.type)) {
        value = scratch_;
      } else {
        value = ValueOf(column, scratch_);
      }
    }
  } else if (form == "datapos") {
    throw PacketError("Invalid Datapos");
  } else {
    throw PacketError("Unexpected parameter(s)");
  }
  if (keys_only) {
    // A column listed twice among the keys gets the value in each of its slots.
    for (std::size_t k = 0; k < key_columns_.size(); ++k) {
      if (key_columns_[k] == column) key_values_[k] = value;
    }
  } else {
    table_.SetValue(column, std::move(value));
  }
  // Just past "</field>" for a sized field with an end tag; otherwise just past the opening tag's
  // ">".
  return next;
}

}  // namespace kalvo
