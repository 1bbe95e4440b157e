/*
 * Turns a finding's technical log message into a Croatian sentence for the user. Store warnings
 * get a fixed text, and messages that carry one of the known error type names get that type's
 * meaning plus the detail after it. Both then add a place: from the finding's main cell when it
 * has a workbook tag, and otherwise from whichever run workbook file name occurs in the message.
 */
#include "findings/plain_message.h"

#include <filesystem>
#include <string_view>

#include "text/trim.h"

namespace kalvo {

namespace {

// The error classes' type names as the log shows them, with what each means to a user.
struct ErrorMeaning {
  std::string_view type;
  std::string_view meaning;
};
constexpr ErrorMeaning kErrorMeanings[] = {
    {"SpreadsheetError",
     "Program za tablice (LibreOffice) nije mogao obaviti posao s radnom knjigom"},
    {"DatabaseError", "Radna baza za provjere (Firebird) javila je grešku"},
    {"IoError", "Datoteka se ne može čitati ili pisati"},
    {"PacketError", "Paket postavki se ne može pročitati"},
    {"ConversionError", "Tekst se ne može zapisati u kodnoj stranici Windows-1250"},
    {"InterruptError", "Izrada izvještaja je prekinuta"},
};

std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// " (radna knjiga FIN \"a.xls\", sheet \"Bilanca\", ćelija B7)" for a cell.
std::string WhereCell(const FindingCell& cell) {
  std::string where = " (radna knjiga " + Trimmed(cell.tag);
  if (!cell.file.empty()) where += " \"" + FileName(cell.file) + "\"";
  if (!cell.sheet.empty()) where += ", sheet \"" + cell.sheet + "\"";
  if (cell.HasCell()) where += ", ćelija " + cell.Reference();
  return where + ")";
}

// The workbook a message names by its file: " (radna knjiga FIN \"a.xls\")"; empty when none.
std::string WhereFile(const std::string& message, const std::string& fin_file,
                      const std::string& dod_file) {
  // FIN is tried first, so a message that names both files is placed in FIN; an empty path gives
  // an empty name and is skipped.
  for (const auto& [tag, file] : {std::pair{"FIN", &fin_file}, std::pair{"DOD", &dod_file}}) {
    const std::string name = FileName(*file);
    if (!name.empty() && message.find(name) != std::string::npos) {
      return std::string(" (radna knjiga ") + tag + " \"" + name + "\")";
    }
  }
  return "";
}

std::string Where(const Finding& finding, const std::string& fin_file,
                  const std::string& dod_file) {
  const FindingCell& cell = finding.Main();
  if (!cell.tag.empty()) return WhereCell(cell);
  return WhereFile(finding.message, fin_file, dod_file);
}

}  // namespace

std::string PlainMessage(const Finding& finding, const std::string& fin_file,
                         const std::string& dod_file) {
  if (finding.kind == FindingKind::kStoreWarning) {
    return "Upozorenje: vrijednost pozicije " + finding.Main().position +
           " nije broj (tekst ili prazna ćelija), pa nije upisana među brojeve za provjere; "
           "izvještaj zbog toga nije neispravan" +
           Where(finding, fin_file, dod_file) + ".";
  }
  // Types are tried in table order and matched anywhere in the message as "Type:". For "GREŠKA:
  // IoError: x.xls" the detail is "x.xls", and the text is the IoError meaning, then ": x.xls",
  // then the place.
  for (const ErrorMeaning& error : kErrorMeanings) {
    const std::size_t at = finding.message.find(std::string(error.type) + ":");
    if (at == std::string::npos) continue;
    const std::string detail =
        Trimmed(std::string_view(finding.message).substr(at + error.type.size() + 1));
    std::string text(error.meaning);
    if (!detail.empty()) text += ": " + detail;
    return text + Where(finding, fin_file, dod_file);
  }
  // With no known type, the logged message is left as it is and is shown unchanged.
  return "";
}

}  // namespace kalvo
