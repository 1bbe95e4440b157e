/*
 * Keeps a whole workbook in one State object that every FakeSpreadsheet handle onto it shares, so
 * the instance returned by FakeSpreadsheetApplication::Add and each handle from Open see the same
 * sheets, active sheet, marks and call log. Most interface methods first pass through
 * State::Enter, which logs the call text and throws when its operation was set to fail, then check
 * the sheet or cell and change maps keyed by (sheet, row, column). Building and inspection methods
 * touch the state directly and are never logged. The application class registers workbooks by path
 * and hands out fresh handles onto them.
 */
#include "sheets/fake_spreadsheet.h"

#include <tuple>

#include "common/errors.h"
#include "sheets/palette.h"
#include "sheets/sheet_grid.h"

namespace kalvo {

namespace {

using CellKey = std::tuple<int, int, int>;  // sheet, row, column

// Estimates a comment box from the text: width from the longest line counted in code points,
// height from the number of lines, where each '\n' or '\r' starts a new line. Example: "ab\ncde"
// gives longest 3 and 2 lines, so 15.75 by 25.5 points.
BoxSize DefaultAutoSize(const std::string& text) {
  size_t longest = 0, current = 0, lines = 1;
  for (unsigned char c : text) {
    if (c == '\n' || c == '\r') {
      ++lines;
      current = 0;
      continue;
    }
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte character such as 'ć' adds
    // one to the line length, not two.
    if ((c & 0xC0) != 0x80) ++current;  // count code points
    if (current > longest) longest = current;
  }
  return BoxSize{5.25 * static_cast<double>(longest), 12.75 * static_cast<double>(lines)};
}

}  // namespace

// All mutable data of one workbook, held through shared_ptr by every handle, so it lives as long
// as the last handle onto it.
struct FakeSpreadsheet::State {
  std::filesystem::path path;
  struct Sheet {
    std::string name;
    bool hidden = false;
    bool is_protected = false;
    SheetGrid grid;
    CellAddress selection{1, 1};
  };
  // Sheet indices elsewhere are 1-based: sheets[i] is sheet i + 1.
  std::vector<Sheet> sheets;
  // 1-based index of the active sheet; it starts at 1 even with no sheets, so Active() throws
  // until a sheet has been added.
  int active = 1;
  // Marks are keyed by (sheet, row, column) with the 1-based sheet index; std::map keeps them
  // ordered by sheet, then row, then column.
  std::map<CellKey, int> colors;
  std::map<CellKey, std::string> comments;
  std::map<CellKey, BoxSize> boxes;
  // Operation names set by FailOn, matched exactly against the first argument of Enter.
  std::set<std::string> failing;
  std::vector<std::string> calls;
  std::vector<int> selected_sheets;
  bool shown = false;
  std::vector<std::filesystem::path> saved;
  std::vector<GuideSheet> guides;
  std::function<BoxSize(const std::string&)> auto_size = DefaultAutoSize;

  // Throws when `operation` is set to fail; records the call otherwise.
  void Enter(const std::string& operation, const std::string& call) {
    // A failing call is still logged, with " failed" appended, before the throw.
    if (failing.count(operation)) {
      calls.push_back(call + " failed");
      throw SpreadsheetError("Simulirana greška: " + operation);
    }
    calls.push_back(call);
  }
  // Maps a 1-based index to its sheet, throwing for zero, negative indices and indices past the
  // last sheet.
  Sheet& At(int index) {
    if (index < 1 || index > static_cast<int>(sheets.size())) {
      throw SpreadsheetError("Nema sheeta broj " + std::to_string(index));
    }
    return sheets[index - 1];
  }
  Sheet& Active() { return At(active); }
  // Interface methods that act on the active sheet key their marks with this; the building and
  // inspection methods take an explicit sheet instead.
  CellKey Key(int row, int column) const { return {active, row, column}; }
  void CheckCell(int row, int column) const {
    if (row < 1 || column < 1) throw SpreadsheetError("Neispravna ćelija");
  }
  // Only the active sheet's protection is checked; `what` names the refused action at the start of
  // the message.
  void CheckWritable(const char* what) {
    if (Active().is_protected) {
      throw SpreadsheetError(std::string(what) + ": sheet '" + Active().name + "' je zaštićen");
    }
  }
};

FakeSpreadsheet::FakeSpreadsheet(std::filesystem::path path)
    : state_(std::make_shared<State>()) {
  state_->path = std::move(path);
}

FakeSpreadsheet::FakeSpreadsheet(std::shared_ptr<State> state) : state_(std::move(state)) {}

FakeSpreadsheet::~FakeSpreadsheet() = default;

// The new handle shares state_, so changes made through either instance are seen by both.
std::unique_ptr<FakeSpreadsheet> FakeSpreadsheet::NewHandle() const {
  return std::unique_ptr<FakeSpreadsheet>(new FakeSpreadsheet(state_));
}

int FakeSpreadsheet::AddSheet(const std::string& name, bool hidden, bool is_protected) {
  State::Sheet sheet;
  sheet.name = name;
  sheet.hidden = hidden;
  sheet.is_protected = is_protected;
  state_->sheets.push_back(std::move(sheet));
  // The size after the push is the new sheet's 1-based index: the first sheet added returns 1.
  return static_cast<int>(state_->sheets.size());
}

void FakeSpreadsheet::SetHidden(int sheet, bool hidden) { state_->At(sheet).hidden = hidden; }

void FakeSpreadsheet::SetProtected(int sheet, bool is_protected) {
  state_->At(sheet).is_protected = is_protected;
}

void FakeSpreadsheet::SetText(int sheet, int row, int column, const std::string& text) {
  state_->At(sheet).grid.SetText(row, column, text);
}

void FakeSpreadsheet::FailOn(const std::string& operation) { state_->failing.insert(operation); }

void FakeSpreadsheet::ClearFailures() { state_->failing.clear(); }

void FakeSpreadsheet::SetAutoSize(std::function<BoxSize(const std::string&)> auto_size) {
  state_->auto_size = std::move(auto_size);
}

void FakeSpreadsheet::SetComment(int sheet, int row, int column, const std::string& text) {
  // Called only for its check, so an unknown sheet throws before the map gains a key for it.
  state_->At(sheet);
  state_->comments[{sheet, row, column}] = text;
}

void FakeSpreadsheet::SetColor(int sheet, int row, int column, int color_index) {
  state_->At(sheet);
  state_->colors[{sheet, row, column}] = color_index;
}

std::optional<int> FakeSpreadsheet::ColorAt(int sheet, int row, int column) const {
  auto it = state_->colors.find({sheet, row, column});
  if (it == state_->colors.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> FakeSpreadsheet::CommentAt(int sheet, int row, int column) const {
  auto it = state_->comments.find({sheet, row, column});
  if (it == state_->comments.end()) return std::nullopt;
  return it->second;
}

std::optional<BoxSize> FakeSpreadsheet::CommentBoxAt(int sheet, int row, int column) const {
  auto it = state_->boxes.find({sheet, row, column});
  if (it == state_->boxes.end()) return std::nullopt;
  return it->second;
}

const std::vector<std::string>& FakeSpreadsheet::Calls() const { return state_->calls; }

std::vector<int> FakeSpreadsheet::SelectedSheets() const { return state_->selected_sheets; }

// Clears the selected-sheets log too, so both logs restart together; failures, marks and saved
// copies stay.
void FakeSpreadsheet::ClearCalls() {
  state_->calls.clear();
  state_->selected_sheets.clear();
}

bool FakeSpreadsheet::Shown() const { return state_->shown; }

std::vector<std::filesystem::path> FakeSpreadsheet::SavedCopies() const { return state_->saved; }
std::vector<GuideSheet> FakeSpreadsheet::SavedGuides() const { return state_->guides; }

std::filesystem::path FakeSpreadsheet::Path() const { return state_->path; }

int FakeSpreadsheet::SheetCount() {
  state_->Enter("SheetCount", "SheetCount");
  return static_cast<int>(state_->sheets.size());
}

std::string FakeSpreadsheet::SheetName(int index) {
  state_->Enter("SheetName", "SheetName(" + std::to_string(index) + ")");
  return state_->At(index).name;
}

void FakeSpreadsheet::SelectSheet(int index) {
  std::string call = "SelectSheet(" + std::to_string(index) + ")";
  // Enter logs the call before the checks, so a failed check below rewrites that last entry into
  // the " failed" form instead of adding a second one.
  state_->Enter("SelectSheet", call);
  try {
    State::Sheet& sheet = state_->At(index);
    if (sheet.hidden) throw SpreadsheetError("Sheet '" + sheet.name + "' je nevidljiv");
    if (sheet.is_protected) throw SpreadsheetError("Sheet '" + sheet.name + "' je zaštićen");
  } catch (const SpreadsheetError&) {
    state_->calls.back() = call + " failed";
    throw;
  }
  // The active sheet and the selected-sheets log change only after every check has passed.
  state_->active = index;
  state_->selected_sheets.push_back(index);
}

// Not logged and not subject to FailOn.
int FakeSpreadsheet::ActiveSheet() { return state_->active; }

std::string FakeSpreadsheet::CellText(int row, int column) {
  state_->Enter("CellText", "CellText(" + std::to_string(row) + "," + std::to_string(column) + ")");
  state_->CheckCell(row, column);
  return state_->Active().grid.Text(row, column);
}

void FakeSpreadsheet::SelectCell(int row, int column) {
  state_->Enter("SelectCell",
                "SelectCell(" + std::to_string(row) + "," + std::to_string(column) + ")");
  state_->CheckCell(row, column);
  state_->Active().selection = CellAddress{row, column};
}

CellAddress FakeSpreadsheet::Selection() {
  // With no sheets Active() would throw, so the default A1 selection is returned instead.
  if (state_->sheets.empty()) return CellAddress{1, 1};
  return state_->Active().selection;
}

void FakeSpreadsheet::ColorSelection(int color_index) {
  state_->Enter("ColorSelection", "ColorSelection(" + std::to_string(color_index) + ")");
  // An unknown palette index is rejected before the protection check, so on a protected sheet it
  // reports the colour error.
  if (!PaletteColor(color_index)) throw SpreadsheetError("Nepoznata boja palete");
  state_->CheckWritable("Bojanje ćelije");
  CellAddress at = state_->Active().selection;
  // Colours the active sheet's selected cell; a colour already on that cell is overwritten.
  state_->colors[state_->Key(at.row, at.column)] = color_index;
}

std::optional<CellAddress> FakeSpreadsheet::Find(const std::string& text) {
  state_->Enter("Find", "Find(" + text + ")");
  return state_->Active().grid.Find(text);
}

bool FakeSpreadsheet::DeleteComment(int row, int column) {
  state_->Enter("DeleteComment",
                "DeleteComment(" + std::to_string(row) + "," + std::to_string(column) + ")");
  state_->CheckCell(row, column);
  state_->CheckWritable("Brisanje komentara");
  // The box goes with the comment; the result tells whether a comment existed, so deleting twice
  // returns true and then false.
  state_->boxes.erase(state_->Key(row, column));
  return state_->comments.erase(state_->Key(row, column)) > 0;
}

std::vector<CellNote> FakeSpreadsheet::AllComments() {
  state_->Enter("AllComments", "AllComments");
  std::vector<CellNote> notes;
  // The map's order yields notes sorted by sheet, row and column, over all sheets, not only the
  // active one.
  for (const auto& [key, text] : state_->comments) {
    const auto& [sheet, row, column] = key;
    notes.push_back(CellNote{sheet, row, column, text});
  }
  return notes;
}

void FakeSpreadsheet::RemoveMark(int sheet, int row, int column, int color_index) {
  state_->Enter("RemoveMark", "RemoveMark(" + std::to_string(sheet) + "," + std::to_string(row) +
                                  "," + std::to_string(column) + ")");
  // Works on the sheet given, not the active one, and checks that sheet's protection.
  State::Sheet& info = state_->At(sheet);
  if (info.is_protected) {
    throw SpreadsheetError("Brisanje oznake: sheet '" + info.name + "' je zaštićen");
  }
  const CellKey key{sheet, row, column};
  state_->comments.erase(key);
  state_->boxes.erase(key);
  auto color = state_->colors.find(key);
  // The fill is removed only when it has the colour the mark used; a different colour on that cell
  // stays.
  if (color != state_->colors.end() && color->second == color_index) state_->colors.erase(color);
}

void FakeSpreadsheet::AddComment(int row, int column, const std::string& text) {
  state_->Enter("AddComment",
                "AddComment(" + std::to_string(row) + "," + std::to_string(column) + ")");
  state_->CheckCell(row, column);
  state_->CheckWritable("Dodavanje komentara");
  state_->comments[state_->Key(row, column)] = text;
  // A new or replaced comment loses any earlier box, so CommentBoxAt reports none until the
  // comment is sized again.
  state_->boxes.erase(state_->Key(row, column));
}

// Read without Enter: never logged and never made to fail.
std::optional<std::string> FakeSpreadsheet::Comment(int row, int column) {
  auto it = state_->comments.find(state_->Key(row, column));
  if (it == state_->comments.end()) return std::nullopt;
  return it->second;
}

BoxSize FakeSpreadsheet::AutoSizeComment(int row, int column) {
  state_->Enter("AutoSizeComment",
                "AutoSizeComment(" + std::to_string(row) + "," + std::to_string(column) + ")");
  // Protection is checked before the comment lookup, so a protected sheet reports protection even
  // for a cell without a comment.
  state_->CheckWritable("Veličina komentara");
  auto it = state_->comments.find(state_->Key(row, column));
  if (it == state_->comments.end()) throw SpreadsheetError("Ćelija nema komentar");
  // The size comes from the function given to SetAutoSize (DefaultAutoSize unless replaced) and is
  // stored as the cell's box.
  BoxSize size = state_->auto_size(it->second);
  state_->boxes[state_->Key(row, column)] = size;
  return size;
}

void FakeSpreadsheet::SetCommentSize(int row, int column, BoxSize size) {
  state_->Enter("SetCommentSize",
                "SetCommentSize(" + std::to_string(row) + "," + std::to_string(column) + ")");
  state_->CheckWritable("Veličina komentara");
  if (!state_->comments.count(state_->Key(row, column))) {
    throw SpreadsheetError("Ćelija nema komentar");
  }
  state_->boxes[state_->Key(row, column)] = size;
}

void FakeSpreadsheet::Show() {
  state_->Enter("Show", "Show");
  state_->shown = true;
}

void FakeSpreadsheet::SaveCopy(const std::filesystem::path& target) {
  state_->Enter("SaveCopy", "SaveCopy(" + target.string() + ")");
  // A copy onto the workbook's own path is refused; std::filesystem::path compares the two
  // lexically, without resolving them.
  if (target == state_->path) {
    throw SpreadsheetError("Kopija se ne smije spremiti preko izvorne datoteke");
  }
  state_->saved.push_back(target);
}

void FakeSpreadsheet::SaveCopyWithGuide(const std::filesystem::path& target,
                                        const GuideSheet& guide) {
  // Shares the "SaveCopy" failure name, so FailOn("SaveCopy") makes both kinds of save throw.
  state_->Enter("SaveCopy", "SaveCopyWithGuide(" + target.string() + ")");
  if (target == state_->path) {
    throw SpreadsheetError("Kopija se ne smije spremiti preko izvorne datoteke");
  }
  state_->saved.push_back(target);
  state_->guides.push_back(guide);
}

bool FakeSpreadsheet::ShowCell(const std::string& sheet, int row, int column) {
  state_->Enter("ShowCell", "ShowCell(" + sheet + "," + std::to_string(row) + "," +
                                std::to_string(column) + ")");
  // The first sheet with exactly this name is taken; hidden or protected sheets are not refused
  // and SelectedSheets is not updated. An unknown name returns false with the call already logged.
  for (std::size_t i = 0; i < state_->sheets.size(); ++i) {
    if (state_->sheets[i].name != sheet) continue;
    state_->active = static_cast<int>(i) + 1;
    state_->sheets[i].selection = {row, column};
    state_->shown = true;
    return true;
  }
  return false;
}

FakeSpreadsheetApplication::FakeSpreadsheetApplication() = default;
FakeSpreadsheetApplication::~FakeSpreadsheetApplication() = default;

FakeSpreadsheet& FakeSpreadsheetApplication::Add(const std::filesystem::path& path) {
  // operator[] inserts an empty slot for a new path; an existing workbook is kept and returned, so
  // adding a path twice gives the same instance.
  auto& slot = workbooks_[path];
  if (!slot) slot = std::make_unique<FakeSpreadsheet>(path);
  return *slot;
}

void FakeSpreadsheetApplication::FailOpen(const std::filesystem::path& path,
                                          const std::string& message) {
  failures_[path] = message;
}

const std::vector<std::filesystem::path>& FakeSpreadsheetApplication::Opened() const {
  return opened_;
}

std::unique_ptr<Spreadsheet> FakeSpreadsheetApplication::Open(
    const std::filesystem::path& path) {
  // Logged before any check, so failed opens are listed too.
  opened_.push_back(path);
  // A failure set by FailOn wins over registration; the path need not be registered to fail.
  if (auto it = failures_.find(path); it != failures_.end()) {
    throw SpreadsheetError(it->second);
  }
  auto it = workbooks_.find(path);
  if (it == workbooks_.end()) throw SpreadsheetError("Datoteka ne postoji: " + path.string());
  // Each Open returns a new handle sharing the registered workbook's state.
  std::unique_ptr<FakeSpreadsheet> handle = it->second->NewHandle();
  return handle;
}

}  // namespace kalvo
