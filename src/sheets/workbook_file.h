// What a workbook file says about itself before the office opens it: whether it asks to be
// recalculated on opening and whether it is enciphered with a password to open. Read straight
// from the file (ZIP members of .xlsx and .ods, the compound-file header of .xls).
#ifndef KALVO_SHEETS_WORKBOOK_FILE_H_
#define KALVO_SHEETS_WORKBOOK_FILE_H_

#include <filesystem>

namespace kalvo {

// Whether an .xlsx (or .xlsm) asks for a full recalculation when it is opened
// (<calcPr fullCalcOnLoad="1"/> in its workbook part), as files written by report generators do
// whose formulas carry no real saved result. false for every other file and for a file that
// cannot be read.
bool AsksFullRecalculation(const std::filesystem::path& path);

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
