// The marks an earlier run left in a workbook: a user who corrects a marked workbook and saves it
// saves the marks with it, and a mark that outlives its error would read as a current one. A run
// takes them away before it marks the workbook again.
#ifndef KALVO_MARKS_EARLIER_MARKS_H_
#define KALVO_MARKS_EARLIER_MARKS_H_

#include <string_view>

#include "sheets/spreadsheet.h"

namespace kalvo {

// Whether `text` has exactly the form of a comment a run writes: lines that each begin a
// position's or a check's message ("<name> Greška u Excel podacima (...", "Greška u Excel
// podacima (...", "Greška - podaci ne odgovaraju specifikaciji:", "Query failed:..." with the
// check's SQL after it), each optionally followed by a blank line and a rule description.
// Messages may be separated by CR, LF or CR LF (a saved workbook may have changed them). Any
// other line (a user's own note, before, between or after) makes it not ours.
bool IsRunNote(std::string_view text);

// Removes from `book` every comment IsRunNote recognises, with the marking fill
// (kErrorColorIndex) of its cell. Nothing else is touched: a user's own comments and fills stay,
// the marking colour of a cell without such a comment too. A sheet the application will not
// change (protected) keeps its marks. Returns how many were removed. Throws SpreadsheetError
// when the comments cannot be listed.
int ClearEarlierMarks(Spreadsheet& book);

}  // namespace kalvo

#endif  // KALVO_MARKS_EARLIER_MARKS_H_
