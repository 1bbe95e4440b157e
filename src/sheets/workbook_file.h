// What a workbook file says about itself before the office opens it: whether Excel would compute
// its formulas again on opening it and whether it is enciphered with a password to open. Read
// straight from the file (ZIP members of .xlsx and .ods, the compound-file header of .xls).
#ifndef KALVO_SHEETS_WORKBOOK_FILE_H_
#define KALVO_SHEETS_WORKBOOK_FILE_H_

#include <filesystem>

namespace kalvo {

// The calculation engine of the Excel release current today (Microsoft 365's Excel writes calcId
// 191029; Excel 2010 wrote 145621, generators write Excel 2007's 124519). Excel computes every
// formula again when it opens a workbook last calculated by an earlier engine (a lower calcId) or
// by none (no calcId).
constexpr long kCurrentExcelCalcId = 191029;

// How the saved formula results of a workbook stand, as Excel judges them on opening it.
struct SavedResults {
  // Excel would compute the formulas again: the workbook asks for it (fullCalcOnLoad), was last
  // calculated by an earlier engine or by none, or lacks the saved result of a formula.
  bool recalculate = false;
  // The saved results are current Excel's own (calcId of the current release or later, no
  // fullCalcOnLoad): a result the office cannot compute may be read from the file.
  bool from_current_excel = false;
};

// Reads how the saved results of `path` stand: .xlsx and .xlsm by their calcPr and their cells,
// .xls by its RECALCID record (the same engine numbers). An .ods, and a file that cannot be read,
// keep their saved results (nothing to recalculate, none from Excel).
SavedResults ReadSavedResults(const std::filesystem::path& path);

// Whether the workbook can only be opened with a password: an enciphered .xlsx (a compound file
// with an "EncryptionInfo" stream), an .xls whose workbook stream begins with a FILEPASS record,
// an .ods whose manifest lists encryption data. false for a file that cannot be read.
bool NeedsOpenPassword(const std::filesystem::path& path);

// Whether the workbook carries a password to modify (or a read-only recommendation), with which
// the office opens it read-only and silently ignores every change: an .xlsx with a fileSharing
// element, an .xls with a FILESHARING record.
bool HasPasswordToModify(const std::filesystem::path& path);

// Removes the password to modify from `file` (a private copy: the file is changed in place).
// Returns false when it had none or could not be changed.
bool RemovePasswordToModify(const std::filesystem::path& file);

}  // namespace kalvo

#endif  // KALVO_SHEETS_WORKBOOK_FILE_H_
