/*
 * Checks a saved report against an XSD schema with libxml2 and turns every libxml2 error into log
 * lines. ValidateAgainstSchema loads the schema, parses the report from memory and validates it.
 * Errors reach it through the Collect callback, which fills one vector shared by the process-wide
 * handler and the parser and validation contexts. ScopedLibxml installs that callback and a
 * no-network entity loader for the length of the call. Each unique_ptr deleter type pairs one
 * libxml2 object with its own free function.
 */
#include "xsd/schema_validator.h"
#include "text/trim.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <climits>
#include <memory>

namespace kalvo {

namespace {

struct CollectedError {
  int line = 0;
  std::string message;
  int column = 0;
};

// Warnings are dropped, so only errors count toward the returned total. The error's int2 is kept
// as the column; a message without text becomes an empty string.
void Collect(void* user, xmlErrorPtr error) {
  if (error == nullptr || error->level == XML_ERR_WARNING) return;
  auto* errors = static_cast<std::vector<CollectedError>*>(user);
  errors->push_back(
      {error->line, Trimmed(error->message != nullptr ? error->message : ""), error->int2});
}

// Swallows libxml2's unstructured error output so that nothing is printed to standard error.
void Silent(void*, const char*, ...) {}

// Sets libxml2's process-wide error handler and entity loader for one validation and puts the
// previous ones back when it goes.
class ScopedLibxml {
 public:
  explicit ScopedLibxml(std::vector<CollectedError>* errors)
      : old_loader_(xmlGetExternalEntityLoader()) {
    xmlSetStructuredErrorFunc(errors, Collect);
    xmlSetGenericErrorFunc(nullptr, Silent);
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
  }
  // Clears the error handlers rather than putting earlier ones back; only the entity loader is
  // restored.
  ~ScopedLibxml() {
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    xmlSetExternalEntityLoader(old_loader_);
  }
  ScopedLibxml(const ScopedLibxml&) = delete;
  ScopedLibxml& operator=(const ScopedLibxml&) = delete;

 private:
  xmlExternalEntityLoader old_loader_;
};

struct SchemaParserFree {
  void operator()(xmlSchemaParserCtxt* p) const { xmlSchemaFreeParserCtxt(p); }
};
struct SchemaFree {
  void operator()(xmlSchema* p) const { xmlSchemaFree(p); }
};
struct ValidFree {
  void operator()(xmlSchemaValidCtxt* p) const { xmlSchemaFreeValidCtxt(p); }
};
struct ParserFree {
  void operator()(xmlParserCtxt* p) const { xmlFreeParserCtxt(p); }
};
struct DocFree {
  void operator()(xmlDoc* p) const { xmlFreeDoc(p); }
};

// With no collected error the fallback text is used. For example, stage 1, "IoError" and the
// fallback "x" give "Greška kod pokretanja validatora (1):IoError:x".
std::string StartError(int stage, const char* type, const std::vector<CollectedError>& errors,
                       const std::string& fallback) {
  std::string message = errors.empty() ? fallback : errors.front().message;
  return "Greška kod pokretanja validatora (" + std::to_string(stage) + "):" + type + ":" +
         message;
}

}  // namespace

int ValidateAgainstSchema(std::string_view report, const std::filesystem::path& schema_path,
                          std::vector<std::string>& error_lines,
                          std::vector<SchemaErrorPlace>* places) {
  // The parser is initialised before any other libxml2 call.
  xmlInitParser();
  std::vector<CollectedError> errors;
  // Declared after `errors`, so it is destroyed first and the handler never points at a dead
  // vector.
  ScopedLibxml scope(&errors);

  // (1) The schema.
  std::error_code ec;
  // Each failure while starting returns 1, so a schema that cannot be used counts as a single
  // error.
  if (schema_path.empty()) {
    error_lines.push_back(StartError(1, "IoError", {},
                                     "Datoteka sheme nije zadana (postavke nemaju ispravan naziv "
                                     "datoteke sheme)"));
    return 1;
  }
  if (!std::filesystem::is_regular_file(schema_path, ec)) {
    error_lines.push_back(StartError(1, "IoError", {},
                                     "Datoteka sheme ne postoji: " + schema_path.string()));
    return 1;
  }
  std::unique_ptr<xmlSchemaParserCtxt, SchemaParserFree> parser(
      xmlSchemaNewParserCtxt(schema_path.string().c_str()));
  if (!parser) {
    error_lines.push_back(StartError(1, "XmlSchemaError", errors, "schema parser"));
    return 1;
  }
  xmlSchemaSetParserStructuredErrors(parser.get(), Collect, &errors);
  std::unique_ptr<xmlSchema, SchemaFree> schema(xmlSchemaParse(parser.get()));
  // A schema that parses but reported errors on the way is still refused.
  if (!schema || !errors.empty()) {
    error_lines.push_back(StartError(1, "XmlSchemaError", errors,
                                     "Neispravna shema: " + schema_path.string()));
    return 1;
  }

  // (2) The document and its validation context.
  std::unique_ptr<xmlSchemaValidCtxt, ValidFree> valid(xmlSchemaNewValidCtxt(schema.get()));
  std::unique_ptr<xmlParserCtxt, ParserFree> doc_parser(xmlNewParserCtxt());
  // xmlCtxtReadMemory takes an int length, so a report longer than INT_MAX is refused here rather
  // than truncated.
  if (!valid || !doc_parser || report.size() > static_cast<std::size_t>(INT_MAX)) {
    error_lines.push_back(StartError(2, "XmlParserError", errors, "nije moguće učitati XML"));
    return 1;
  }
  xmlSchemaSetValidStructuredErrors(valid.get(), Collect, &errors);

  // XML_PARSE_BIG_LINES keeps line numbers correct beyond 65535, and XML_PARSE_NONET forbids
  // network access while parsing.
  std::unique_ptr<xmlDoc, DocFree> doc(xmlCtxtReadMemory(
      doc_parser.get(), report.data(), static_cast<int>(report.size()), "report.xml", nullptr,
      XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_NOWARNING));
  // The schema is checked only against a document that parsed without errors, so parse errors are
  // not buried under schema errors.
  if (doc && errors.empty()) xmlSchemaValidateDoc(valid.get(), doc.get());
  if (!doc && errors.empty()) errors.push_back({1, "Document is empty"});

  for (const auto& error : errors) {
    error_lines.push_back("Line:\t" + std::to_string(error.line));
    error_lines.push_back(error.message);
    // `places` receives the entries in the same order as `error_lines`, one per error.
    if (places != nullptr) places->push_back({error.line, error.column});
  }
  return static_cast<int>(errors.size());
}

}  // namespace kalvo
