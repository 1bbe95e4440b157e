// A small settings package built in memory, and the FIN/DOD workbooks that fit it, for the run's
// unit tests on the in-memory spreadsheet.
#ifndef KALVO_TESTS_RUN_MINI_SETTINGS_H_
#define KALVO_TESTS_RUN_MINI_SETTINGS_H_

#include <string>
#include <vector>

#include "settings/settings_tables.h"
#include "sheets/fake_spreadsheet.h"

namespace kalvo::testing {

using Rows = std::vector<std::vector<std::string>>;

// Replaces `table` by text columns `columns` (a column named "content" is binary) and `rows`.
void FillTable(MemTable& table, const std::vector<std::string>& columns, const Rows& rows);

// The mini report: positions Iznos, Broj (T only), SamoG (G only) on FIN sheet "Bilanca";
// Naziv and Napomena on DOD sheet "Podaci"; line-item blocks VI_555 and KR_531; three checks
// (one scalar, one annual-only, one line check) and one of an unknown type; removal of an empty
// <Napomena></Napomena>; schema files "mini.xsd" and "mini-liste.xsd".
void FillMiniSettings(SettingsTables& settings);

// Appends a row to checks.mem.
void AddCheck(SettingsTables& settings, const std::vector<std::string>& row);

// The clean workbooks of the mini report.
void BuildMiniFin(FakeSpreadsheet& fin);
void BuildMiniDod(FakeSpreadsheet& dod);

}  // namespace kalvo::testing

#endif  // KALVO_TESTS_RUN_MINI_SETTINGS_H_
