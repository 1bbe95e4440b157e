/*
 * Reads the values a workbook file has saved, without starting the office. For .xlsx/.xlsm it
 * reads the formulas and saved results of chosen cells on one sheet. For .xlsx, .xls and .ods it
 * reads the truth values saved on each sheet. XML parts come from the zip through ReadZipMember
 * and are walked by plain text search (NextElement, TagAttribute), not by a full parser; .xls
 * streams go through CompoundFile and BiffRecords. Cells are keyed as (row, column) counted from
 * 1, the same pair ParseCellReference yields, and ReadSavedBooleans picks the reader by the file's
 * extension.
 */
#include "sheets/saved_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <set>
#include <string_view>

#include "sheets/compound_file.h"
#include "sheets/xml_tag.h"
#include "sheets/zip_member.h"

namespace kalvo {

namespace fs = std::filesystem;

namespace {

// Appends the code point `code` in UTF-8.
void AppendUtf8(std::string& out, unsigned code) {
  // The byte count grows with the code point. For example, U+00E9 takes two bytes: 0xC0|(0xE9>>6)
  // = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9.
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The text with XML's character entities replaced by their characters.
std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const size_t semi = text.find(';', i);
    // An '&' with no ';' after it is kept, together with the rest of the text, as it stands.
    if (semi == std::string_view::npos) {
      out += text.substr(i);
      break;
    }
    const std::string_view entity = text.substr(i + 1, semi - i - 1);
    if (entity == "amp") out += '&';
    else if (entity == "lt") out += '<';
    else if (entity == "gt") out += '>';
    else if (entity == "quot") out += '"';
    else if (entity == "apos") out += '\'';
    else if (!entity.empty() && entity[0] == '#') {
      unsigned code = 0;
      // "&#x41;" is read in base 16 from index 2 and "&#65;" in base 10 from index 1; both append
      // 'A'.
      const bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
      std::from_chars(entity.data() + (hex ? 2 : 1), entity.data() + entity.size(), code,
                      hex ? 16 : 10);
      AppendUtf8(out, code);
    }
    // The index jumps to the ';' so that the loop's ++i resumes right after the entity.
    i = semi;
  }
  return out;
}

// An element met while walking a part: its local name, its start tag's text, and where its
// content begins and ends (content empty for a self-closing element).
struct Element {
  size_t begin = 0;  // its "<"
  std::string_view name;
  std::string_view tag;
  size_t content_begin = 0;
  size_t content_end = 0;
  size_t end = 0;  // just after the element
};

// The next element at or after `from` called `name` (with or without a namespace prefix).
std::optional<Element> NextElement(std::string_view xml, std::string_view name, size_t from) {
  // Every '<' is tried, closing tags included. A closing tag yields an empty name before its '/',
  // so it never matches a non-empty `name`. The local name is matched whole, so "x:c" matches "c"
  // but "cols" does not.
  for (size_t lt = xml.find('<', from); lt != std::string_view::npos;
       lt = xml.find('<', lt + 1)) {
    size_t start = lt + 1;
    size_t stop = xml.find_first_of(" \t\r\n/>", start);
    if (stop == std::string_view::npos) return std::nullopt;
    std::string_view qualified = xml.substr(start, stop - start);
    std::string_view local = qualified.substr(qualified.find(':') + 1);
    if (qualified.find(':') == std::string_view::npos) local = qualified;
    if (local != name) continue;
    const size_t gt = xml.find('>', stop);
    if (gt == std::string_view::npos) return std::nullopt;
    Element e;
    e.begin = lt;
    e.name = local;
    e.tag = xml.substr(start, gt - start);
    // A '/' right before '>' marks a self-closing element: its content is empty and it ends just
    // past '>'.
    if (xml[gt - 1] == '/') {
      e.content_begin = e.content_end = e.end = gt + 1;
      return e;
    }
    // The content ends at the first closing tag spelled as the start tag was, prefix included.
    const std::string close = "</" + std::string(qualified) + ">";
    const size_t end = xml.find(close, gt + 1);
    if (end == std::string_view::npos) return std::nullopt;
    e.content_begin = gt + 1;
    e.content_end = end;
    e.end = end + close.size();
    return e;
  }
  return std::nullopt;
}

// The worksheet parts of the workbook by sheet name ("xl/worksheets/sheet1.xml").
std::map<std::string, std::string> SheetParts(const fs::path& path) {
  std::map<std::string, std::string> out;
  std::optional<std::string> workbook = ReadZipMember(path, "xl/workbook.xml");
  std::optional<std::string> rels = ReadZipMember(path, "xl/_rels/workbook.xml.rels");
  // Both parts are needed; without either of them the map is empty, so no sheet is found later.
  if (!workbook || !rels) return out;
  std::map<std::string, std::string> targets;  // relationship id -> part
  for (auto e = NextElement(*rels, "Relationship", 0); e;
       e = NextElement(*rels, "Relationship", e->end)) {
    std::optional<std::string> id = TagAttribute(e->tag, "Id");
    std::optional<std::string> target = TagAttribute(e->tag, "Target");
    if (!id || !target || target->empty()) continue;
    // A target is taken relative to xl/ unless it starts with '/', which means the package root.
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and "/xl/worksheets/sheet2.xml"
    // becomes "xl/worksheets/sheet2.xml".
    targets[*id] = (*target)[0] == '/' ? target->substr(1) : "xl/" + *target;
  }
  for (auto e = NextElement(*workbook, "sheet", 0); e; e = NextElement(*workbook, "sheet", e->end)) {
    std::optional<std::string> name = TagAttribute(e->tag, "name");
    std::optional<std::string> id = TagAttribute(e->tag, "r:id");
    // Names are unescaped, so "R&amp;D" is found as "R&D". A sheet whose r:id has no relationship
    // is left out.
    if (name && id && targets.count(*id)) out[Unescape(*name)] = targets[*id];
  }
  return out;
}

// Returns "" for an unknown sheet or an unreadable workbook, and callers stop on that.
std::string SheetPart(const fs::path& path, const std::string& sheet) {
  std::map<std::string, std::string> parts = SheetParts(path);
  auto it = parts.find(sheet);
  return it == parts.end() ? std::string() : it->second;
}

// The formula and saved result of one <c> element.
SavedValue CellValue(std::string_view cell, const Element& c,
                                    std::map<std::string, std::string>& shared) {
  SavedValue out;
  if (auto f = NextElement(cell, "f", 0)) {
    out.formula = Unescape(cell.substr(f->content_begin, f->content_end - f->content_begin));
    std::optional<std::string> si = TagAttribute(f->tag, "si");
    // A shared formula's first cell carries the text and its si, and later cells of the same si
    // have an empty <f/> that receives that text. For example, B2 "<f si=\"0\">A2*2</f>" then B3
    // "<f si=\"0\"/>" gives B3 the formula "A2*2", not shifted. This needs cells visited in
    // document order with `shared` kept between calls.
    if (si && !out.formula.empty()) shared[*si] = out.formula;
    if (si && out.formula.empty()) out.formula = shared[*si];
  }
  auto v = NextElement(cell, "v", 0);
  // A cell without t is a number.
  const std::string type = TagAttribute(c.tag, "t").value_or("n");
  if (!v) return out;
  // An empty <v/> marks a text result only for type "str"; for any other type the kind is left as
  // constructed.
  if (v->content_begin == v->content_end) {  // an empty text is a result, an empty number none
    if (type == "str") out.kind = SavedValue::Kind::kText;
    return out;
  }
  const std::string text = Unescape(cell.substr(v->content_begin, v->content_end - v->content_begin));
  if (type == "s") return out;  // an index into the shared strings, never a formula's result
  if (type == "str" || type == "inlineStr") {
    out.kind = SavedValue::Kind::kText;
    out.text = text;
  } else if (type == "e") {
    out.kind = SavedValue::Kind::kError;
    out.text = text;
  } else {
    // Truth values are parsed like numbers: "1" in a t="b" cell gives kBoolean with number 1. The
    // whole text must parse, so "1.5x" gives kNone.
    out.kind = type == "b" ? SavedValue::Kind::kBoolean : SavedValue::Kind::kNumber;
    const char* begin = text.data();
    auto [end, ec] = std::from_chars(begin, begin + text.size(), out.number);
    if (ec != std::errc() || end != begin + text.size()) out.kind = SavedValue::Kind::kNone;
  }
  return out;
}

SavedBooleans XlsxBooleans(const fs::path& path) {
  SavedBooleans out;
  for (const auto& [sheet, part] : SheetParts(path)) {
    std::optional<std::string> xml = ReadZipMember(path, part);
    if (!xml) continue;
    // Straight to the cells of type b: most sheets have none.
    for (size_t found = xml->find("t=\"b\""); found != std::string::npos;
         found = xml->find("t=\"b\"", found + 1)) {
      // The '<' before the match must open a <c> element at exactly that spot whose own t is "b".
      // A t="b" inside another element or inside an attribute value is skipped.
      const size_t lt = xml->rfind('<', found);
      auto c = NextElement(*xml, "c", lt == std::string::npos ? 0 : lt);
      if (!c || c->begin != lt || TagAttribute(c->tag, "t") != "b") continue;
      std::optional<std::string> reference = TagAttribute(c->tag, "r");
      // A cell with no r or with an unreadable reference gets row 0 and is skipped below.
      const std::pair<int, int> at = reference ? ParseCellReference(*reference) : std::pair{0, 0};
      const std::string_view cell =
          std::string_view(*xml).substr(c->content_begin, c->content_end - c->content_begin);
      auto v = NextElement(cell, "v", 0);
      if (at.first == 0 || !v || v->content_begin == v->content_end) continue;
      // Any saved value other than "0" counts as true.
      out[sheet][at] = cell.substr(v->content_begin, v->content_end - v->content_begin) != "0";
    }
  }
  return out;
}

// BIFF8 records of an .xls workbook stream.
class BiffRecords {
 public:
  explicit BiffRecords(std::string stream) : stream_(std::move(stream)) {}
  // Reads past the end give 0, so a cut-off record reads as zeros instead of going out of range.
  // Values are little-endian: the bytes 09 08 form 0x0809.
  unsigned U8(size_t at) const {
    return at < stream_.size() ? static_cast<unsigned char>(stream_[at]) : 0;
  }
  unsigned U16(size_t at) const { return U8(at) | U8(at + 1) << 8; }
  unsigned long U32(size_t at) const {
    return U16(at) | static_cast<unsigned long>(U16(at + 2)) << 16;
  }
  size_t size() const { return stream_.size(); }

  // Calls `visit(type, offset of the record's data, length)` for the records from `from` to the
  // EOF record that closes the substream begun there (substreams within it included).
  template <typename Visit>
  void Walk(size_t from, Visit visit) const {
    int depth = 0;
    // Each record is a 2-byte type, a 2-byte length, then its data. Nested BOFs raise the depth,
    // so the walk stops at the EOF that closes the substream begun at `from`, or when a header
    // would run past the end.
    for (size_t at = from; at + 4 <= stream_.size();) {
      const unsigned type = U16(at);
      const unsigned length = U16(at + 2);
      if (type == 0x0809) ++depth;  // BOF
      visit(type, at + 4, length);
      if (type == 0x000A && --depth <= 0) return;  // EOF
      at += 4 + length;
    }
  }

 private:
  std::string stream_;
};

// The name of a BOUNDSHEET8 record's sheet in UTF-8.
std::string BoundSheetName(const BiffRecords& biff, size_t data) {
  // The character count is at byte 6 and a flag byte is at byte 7, whose lowest bit marks 2-byte
  // characters; the characters start at byte 8. Each one is appended as a code point.
  const unsigned count = biff.U8(data + 6);
  const bool wide = (biff.U8(data + 7) & 1) != 0;
  std::string name;
  for (unsigned i = 0; i < count; ++i) {
    AppendUtf8(name, wide ? biff.U16(data + 8 + 2 * i) : biff.U8(data + 8 + i));
  }
  return name;
}

// The truth values of one sheet's substream, which begins at `start`.
std::map<std::pair<int, int>, bool> SheetBooleans(const BiffRecords& biff, size_t start) {
  std::map<std::pair<int, int>, bool> out;
  biff.Walk(start, [&](unsigned type, size_t data, unsigned length) {
    // BIFF rows and columns count from 0, so +1 matches ParseCellReference: row 0, column 2
    // becomes (1, 3), which is C1. The pair is computed for every record but used only for the two
    // cell records.
    const std::pair<int, int> at{static_cast<int>(biff.U16(data)) + 1,
                                 static_cast<int>(biff.U16(data + 2)) + 1};
    // In BOOLERR the value byte is at 6; a zero byte at 7 marks a truth value, not an error code.
    if (type == 0x0205 && length >= 8 && biff.U8(data + 7) == 0) {  // BOOLERR, no error
      out[at] = biff.U8(data + 6) != 0;
    } else if (type == 0x0006 && length >= 14 && biff.U16(data + 12) == 0xFFFF &&
               biff.U8(data + 6) == 1) {  // FORMULA with a saved truth value
      out[at] = biff.U8(data + 8) != 0;
    }
  });
  return out;
}

SavedBooleans XlsBooleans(const fs::path& path) {
  SavedBooleans out;
  const std::string bytes = ReadContainerBytes(path);
  CompoundFile file(bytes);
  if (!file.Valid()) return out;
  for (const auto& e : file.Directory()) {
    // The workbook stream is "Workbook" or "Book"; only the first such entry is read, and the
    // function returns after it.
    if (e.name != u"Workbook" && e.name != u"Book") continue;
    const BiffRecords biff(file.Stream(e, e.size));
    std::vector<std::pair<std::string, size_t>> sheets;  // BOUNDSHEET8: name, BOF offset
    biff.Walk(0, [&](unsigned type, size_t data, unsigned) {
      // U32(data) is the offset of the sheet's BOF in this stream.
      if (type == 0x0085) sheets.emplace_back(BoundSheetName(biff, data), biff.U32(data));
    });
    for (const auto& [name, start] : sheets) {
      // Offsets past the stream's end are skipped; sheets without any truth values are left out of
      // the result.
      if (start >= biff.size()) continue;
      std::map<std::pair<int, int>, bool> cells = SheetBooleans(biff, start);
      if (!cells.empty()) out[name] = std::move(cells);
    }
    return out;
  }
  return out;
}

// The value of attribute `name` of an ODF start tag, as an unsigned count (1 when absent).
int Repeated(std::string_view tag, std::string_view name) {
  std::optional<std::string> text = TagAttribute(tag, name);
  int count = 1;
  // If the parse fails, from_chars leaves `count` at 1. The clamp turns 0 or a negative count into
  // 1 and caps a huge one at 1048576.
  if (text) std::from_chars(text->data(), text->data() + text->size(), count);
  return std::clamp(count, 1, 1 << 20);
}

// The name of an ODF element's start tag "table:table-cell ..." without its attributes.
std::string_view TagName(std::string_view tag) {
  // "table:table-cell table:style-name=..." gives "table:table-cell"; a closing tag keeps its
  // slash ("/table:table").
  return tag.substr(0, tag.find_first_of(" \t\r\n/"));
}

SavedBooleans OdsBooleans(const fs::path& path) {
  SavedBooleans out;
  std::optional<std::string> content = ReadZipMember(path, "content.xml");
  // A file that never mentions "boolean" is rejected without walking its XML.
  if (!content || content->find("\"boolean\"") == std::string::npos) return out;
  const std::string_view xml(*content);
  constexpr size_t kMostCells = 1u << 20;
  size_t marked = 0;
  std::string sheet;
  int row = 0, row_repeat = 1, column = 0;
  // Rows advance by the previous row's repeat count. If the first row has number-rows-repeated=3,
  // it is row 1 and the next row is row 4. Columns advance by each cell's repeat, so a boolean
  // cell with columns-repeated=2 after two plain cells marks columns 3 and 4.
  for (size_t lt = xml.find('<'); lt != std::string_view::npos; lt = xml.find('<', lt + 1)) {
    const size_t gt = xml.find('>', lt);
    if (gt == std::string_view::npos) break;
    const std::string_view tag = xml.substr(lt + 1, gt - lt - 1);
    const std::string_view name = TagName(tag);
    if (name == "table:table") {
      sheet = Unescape(TagAttribute(tag, "table:name").value_or(""));
      // Each sheet starts again at row 0. The closing tag resets the repeat, so the first row of
      // the next sheet is row 1.
      row = 0;
    } else if (name == "table:table-row") {
      row += row_repeat;
      row_repeat = Repeated(tag, "table:number-rows-repeated");
      column = 0;
    } else if (name == "table:table-cell" || name == "table:covered-table-cell") {
      const int repeat = Repeated(tag, "table:number-columns-repeated");
      if (TagAttribute(tag, "office:value-type") == "boolean") {
        const bool value = TagAttribute(tag, "office:boolean-value") == "true";
        // Repeated cells stand for many; a damaged file must not make millions of them.
        for (int r = 0; r < row_repeat && marked < kMostCells; ++r) {
          // `marked` counts across all sheets, so at most 1048576 cells are marked in the whole
          // file.
          for (int c = 1; c <= repeat && marked < kMostCells; ++c, ++marked) {
            out[sheet][{row + r, column + c}] = value;
          }
        }
      }
      // Covered cells also take up columns, so later cells keep their places.
      column += repeat;
    } else if (name == "/table:table") {
      row_repeat = 1;
    }
  }
  return out;
}

}  // namespace

SavedBooleans ReadSavedBooleans(const fs::path& path) {
  // The extension is compared in lower case, so "BOOK.XLSX" is read as .xlsx. Any other extension
  // gives an empty result.
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".xlsx" || ext == ".xlsm") return XlsxBooleans(path);
  if (ext == ".xls") return XlsBooleans(path);
  if (ext == ".ods") return OdsBooleans(path);
  return {};
}

std::pair<int, int> ParseCellReference(std::string_view reference) {
  size_t i = 0;
  int column = 0;
  // Capital letters form the column in base 26 with digits 1..26: "AB12" gives 1*26+2 = 28 and row
  // 12, returned as (12, 28). The 100000 cap stops the growth before it overflows. Lowercase
  // letters, '$' or a missing row give {0, 0}.
  while (i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && column < 100000) {
    column = column * 26 + (reference[i++] - 'A' + 1);
  }
  int row = 0;
  auto [end, ec] = std::from_chars(reference.data() + i, reference.data() + reference.size(), row);
  if (column == 0 || ec != std::errc() || end != reference.data() + reference.size() || row < 1) {
    return {0, 0};
  }
  return {row, column};
}

std::map<std::pair<int, int>, SavedValue> ReadSavedValues(
    const fs::path& path, const std::string& sheet, const std::vector<std::pair<int, int>>& cells) {
  std::map<std::pair<int, int>, SavedValue> out;
  // Duplicate cells collapse into one; asking for no cells reads nothing.
  const std::set<std::pair<int, int>> wanted(cells.begin(), cells.end());
  if (wanted.empty()) return out;
  const std::string part = SheetPart(path, sheet);
  if (part.empty()) return out;
  std::optional<std::string> xml = ReadZipMember(path, part);
  if (!xml) return out;
  std::map<std::string, std::string> shared;  // shared formulas by their index
  for (auto c = NextElement(*xml, "c", 0); c; c = NextElement(*xml, "c", c->end)) {
    const std::string_view cell =
        std::string_view(*xml).substr(c->content_begin, c->content_end - c->content_begin);
    std::optional<std::string> reference = TagAttribute(c->tag, "r");
    const std::pair<int, int> at = reference ? ParseCellReference(*reference) : std::pair{0, 0};
    const bool is_wanted = wanted.count(at) > 0;
    // Unwanted cells that contain "si=" are still parsed, so that the first cell of a shared
    // formula is recorded before the wanted cells that reuse it.
    if (!is_wanted && cell.find("si=") == std::string_view::npos) continue;
    SavedValue value = CellValue(cell, *c, shared);
    // Wanted cells that have no <c> element in the part are absent from the result.
    if (is_wanted) out[at] = std::move(value);
  }
  return out;
}

}  // namespace kalvo
