/*
 * Reads a saved report back with libxml2, in two ways. ReadReportFile parses the whole file and
 * keeps the root's name and its "verzija" attribute. It then walks the elements depth-first: the
 * first leaf of each of the three head elements fills type, year or period, and every other leaf
 * is stored with its parent's running number. ReadReportHead streams only the first elements,
 * stops once the head is known and returns nullopt instead of throwing. Both accept only type "T"
 * or "G".
 */
#include "compare/report_file.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>

#include <climits>
#include <memory>

#include "common/errors.h"
#include "text/text_file.h"
#include "text/trim.h"

namespace kalvo {
namespace {

constexpr char kTypeElement[] = "VrstaIzvjesca";
constexpr char kYearElement[] = "Godina";
constexpr char kPeriodElement[] = "Razdoblje";

// Deleters free the document and the parser context on every return and throw, including the
// IoError thrown from ParseReport.
struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ContextFree {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

std::string Utf8(const xmlChar* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

// Only element children count, so text or comments beside them still leave a leaf.
bool HasChildElement(const xmlNode* node) {
  for (const xmlNode* child = node->children; child; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) return true;
  }
  return false;
}

std::string TextOf(const xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = Utf8(content);
  xmlFree(content);
  return text;
}

// Accepts one to four ASCII digits after trimming and gives 0 for anything else: "2025" gives
// 2025, " 3 " gives 3, "12345" or "-1" give 0. Four digits keep the int from overflowing.
int WholeNumber(const std::string& text) {
  const std::string trimmed = Trimmed(text);
  if (trimmed.empty() || trimmed.size() > 4) return 0;
  int value = 0;
  for (char c : trimmed) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Walks the elements below `node` in document order, counting them in `next_id`.
void CollectLeaves(const xmlNode* node, int node_id, int& next_id, ReportFile& report) {
  for (const xmlNode* child = node->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    // Ids follow document order and are given before recursing: root 0, children A 1 and B 2, B's
    // child C 3, so C's leaf records parent_id 2.
    const int child_id = ++next_id;
    const std::string name = Utf8(child->name);
    if (HasChildElement(child)) {
      CollectLeaves(child, child_id, next_id, report);
      continue;
    }
    const std::string value = TextOf(child);
    // A blank type or an unreadable year leaves the field empty or 0, so a later element of that
    // name may still fill it; once a field is filled, further ones become ordinary leaves.
    if (name == kTypeElement && report.report_type.empty()) {
      report.report_type = Trimmed(value);
    } else if (name == kYearElement && report.year == 0) {
      report.year = WholeNumber(value);
    } else if (name == kPeriodElement && report.period == 0) {
      report.period = WholeNumber(value);
    } else {
      report.leaves.push_back({name, value, Utf8(node->name), node_id});
    }
  }
}

// The report type from the schema the root names ("T-PELORIN-1.3.xsd" -> "T").
std::string TypeFromSchema(const xmlNode* root) {
  xmlChar* location = xmlGetNsProp(root, BAD_CAST "noNamespaceSchemaLocation",
                                   BAD_CAST "http://www.w3.org/2001/XMLSchema-instance");
  const std::string text = Utf8(location);
  xmlFree(location);
  // A fallback only when no leaf gave a type; a location not starting with "T-" or "G-" gives "",
  // which ReadReportFile rejects.
  if (text.size() >= 2 && (text[0] == 'T' || text[0] == 'G') && text[1] == '-') {
    return text.substr(0, 1);
  }
  return "";
}

std::unique_ptr<xmlDoc, DocFree> ParseReport(const std::filesystem::path& path,
                                             const std::string& bytes) {
  // xmlCtxtReadMemory takes an int size, so larger inputs are refused before the cast.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    throw IoError("Datoteka je prevelika: " + path.string());
  }
  std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
  if (!context) throw IoError("Nema memorije za čitanje datoteke: " + path.string());
  // NOERROR and NOWARNING stop libxml2 printing its own messages; the context's last error
  // supplies the line for the thrown reason instead.
  std::unique_ptr<xmlDoc, DocFree> doc(
      xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()),
                        path.string().c_str(), nullptr,
                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!doc) {
    const xmlError* error = xmlCtxtGetLastError(context.get());
    std::string reason = "Datoteka nije ispravan XML: " + path.string();
    if (error) {
      reason += " (redak " + std::to_string(error->line) + ": " + Trimmed(Utf8(BAD_CAST error->message)) + ")";
    }
    throw IoError(reason);
  }
  return doc;
}

const char* const kPeriodEnds[] = {"31. 3.", "30. 6.", "30. 9.", "31. 12."};

}  // namespace

std::string ReportFile::Covers() const {
  // A T report with period 1 to 4 ends at that quarter's end. G, or a period outside 1..4 such as
  // a missing 0, covers the whole year. T, 2025, period 3 gives "1. 1. – 30. 9. 2025.".
  const std::string end = period >= 1 && period <= 4 && report_type == "T" ? kPeriodEnds[period - 1]
                                                                           : "31. 12.";
  return "1. 1. – " + end + " " + std::to_string(year) + ".";
}

std::string ReportFile::Title() const {
  std::string title = report_type + " " + std::to_string(year) + ".";
  if (report_type == "T") title += ", razdoblje " + std::to_string(period);
  return title + " (" + Covers() + ")";
}

ReportFile ReadReportFile(const std::filesystem::path& path) {
  // A folder, a device or a pipe is no report (and a pipe could keep the reader waiting).
  std::error_code ec;
  // With the error code nothing throws here; a path that does not exist passes this check and is
  // left to ReadFileBytes.
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throw IoError("Nije datoteka: " + path.string());
  }
  const std::string bytes = ReadFileBytes(path);
  auto doc = ParseReport(path, bytes);
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root) throw IoError("Datoteka nema korijenski element: " + path.string());
  ReportFile report;
  report.path = path;
  report.root = Utf8(root->name);
  xmlChar* version = xmlGetProp(root, BAD_CAST "verzija");
  report.version = Utf8(version);
  xmlFree(version);
  int next_id = 0;
  CollectLeaves(root, 0, next_id, report);
  if (report.report_type.empty()) report.report_type = TypeFromSchema(root);
  if (report.report_type != "T" && report.report_type != "G") {
    throw IoError("Datoteka nije izvještaj (nema vrste izvještaja T ili G): " + path.string());
  }
  return report;
}

std::optional<ReportHead> ReadReportHead(const std::filesystem::path& path) {
  constexpr int kMostElements = 64;
  std::error_code ec;
  // Unlike ReadReportFile this never throws: a missing, unreadable or non-regular file gives
  // nullopt.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)> reader(
      xmlReaderForFile(path.c_str(), nullptr,
                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeTextReader);
  if (!reader) return std::nullopt;
  ReportHead head;
  int elements = 0;
  // A parse error ends the loop like the end of the file; what was gathered so far still decides
  // the result.
  while (xmlTextReaderRead(reader.get()) == 1 && elements < kMostElements) {
    if (xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_ELEMENT) continue;
    ++elements;
    const std::string name = Utf8(xmlTextReaderConstLocalName(reader.get()));
    if (name != kTypeElement && name != kYearElement && name != kPeriodElement) continue;
    xmlChar* text = xmlTextReaderReadString(reader.get());
    const std::string value = Trimmed(Utf8(text));
    xmlFree(text);
    if (name == kTypeElement && head.report_type.empty()) head.report_type = value;
    if (name == kYearElement && head.year == 0) head.year = WholeNumber(value);
    if (name == kPeriodElement && head.period == 0) head.period = WholeNumber(value);
    // An annual report has no period, so G stops once it has type and year.
    if (!head.report_type.empty() && head.year != 0 &&
        (head.period != 0 || head.report_type == "G")) {
      break;
    }
  }
  // Only the type is checked: a year or period not found within 64 elements stays 0 in the
  // returned head.
  if (head.report_type != "T" && head.report_type != "G") return std::nullopt;
  return head;
}

}  // namespace kalvo
