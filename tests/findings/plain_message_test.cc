/*
 * Checks PlainMessage. Given the FIN and DOD workbook paths, it turns a finding's technical log
 * message into plain Croatian that says what went wrong and where: the workbook tag and file name,
 * the sheet and the cell. A message that is already plain gives an empty string, meaning it is
 * shown as logged.
 */
#include "findings/plain_message.h"

#include <gtest/gtest.h>

namespace kalvo {
namespace {

// Builds a finding of the given kind, message and cells, leaving every other field at its default.
Finding Of(FindingKind kind, std::string message, std::vector<FindingCell> cells = {}) {
  Finding f;
  f.kind = kind;
  f.message = std::move(message);
  f.cells = std::move(cells);
  return f;
}

TEST(PlainMessageTest, TechnicalTextsSayWhatTheyMeanAndWhere) {
  FindingCell cell("NazivDrustva", "FIN", "Podaci", 4, 3);
  cell.file = "/home/a/PELORIN-FIN.xls";
  struct Case {
    Finding finding;
    std::string expected;
  };
  // The store warning's cell, row 4 and column 3, is named "C4", and only the file name of its
  // path appears. The spreadsheet error names the DOD workbook because its path is the DOD path
  // passed in. The "GREŠKA: …Error:" prefix picks the plain wording for each source of the error.
  const Case cases[] = {
      {Of(FindingKind::kStoreWarning, "NazivDrustva Error writing variable", {cell}),
       "Upozorenje: vrijednost pozicije NazivDrustva nije broj (tekst ili prazna ćelija), pa nije "
       "upisana među brojeve za provjere; izvještaj zbog toga nije neispravan (radna knjiga FIN "
       "\"PELORIN-FIN.xls\", sheet \"Podaci\", ćelija C4)."},
      {Of(FindingKind::kRunFailed,
          "GREŠKA: SpreadsheetError:Datoteka nije ispravna radna knjiga: /d/PELORIN-DOD.xls"),
       "Program za tablice (LibreOffice) nije mogao obaviti posao s radnom knjigom: Datoteka nije "
       "ispravna radna knjiga: /d/PELORIN-DOD.xls (radna knjiga DOD \"PELORIN-DOD.xls\")"},
      {Of(FindingKind::kRunFailed, "GREŠKA: DatabaseError:disk full"),
       "Radna baza za provjere (Firebird) javila je grešku: disk full"},
      {Of(FindingKind::kGuardedEnd, "IoError: /o/T.xml"),
       "Datoteka se ne može čitati ili pisati: /o/T.xml"},
      // Plain texts stay as they are logged.
      {Of(FindingKind::kPositionValue, "Broj nije ispravan", {cell}), ""},
      {Of(FindingKind::kCheckFailed, "Greška - podaci ne odgovaraju specifikaciji:"), ""},
  };
  for (const Case& c : cases) {
    // The same two paths go to every case, so only the paths in the messages decide which workbook
    // is named.
    EXPECT_EQ(PlainMessage(c.finding, "/home/a/PELORIN-FIN.xls", "/d/PELORIN-DOD.xls"),
              c.expected)
        << c.finding.message;
  }
}

}  // namespace
}  // namespace kalvo
