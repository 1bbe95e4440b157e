#include "marks/earlier_marks.h"

#include <vector>

#include "common/errors.h"

namespace kalvo {

namespace {

// The heads of the messages a run writes into comments: a value's (after its position's name,
// or alone on a line-item sheet) and a check's (a failed comparison, or the engine's error
// followed by the check's SQL).
constexpr std::string_view kValueErrorHead = "Greška u Excel podacima (";
constexpr std::string_view kCheckFailedLine = "Greška - podaci ne odgovaraju specifikaciji:";
constexpr std::string_view kCheckErrorHead = "Query failed:";

bool StartsWith(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}

enum class Head { kNone, kValue, kCheckFailed, kCheckError };

Head MessageHead(std::string_view line) {
  if (StartsWith(line, kCheckErrorHead)) return Head::kCheckError;
  if (line == kCheckFailedLine) return Head::kCheckFailed;
  if (StartsWith(line, kValueErrorHead)) return Head::kValue;
  // "<name> Greška u Excel podacima (": the name is one word.
  const std::size_t space = line.find(' ');
  if (space == 0 || space == std::string_view::npos) return Head::kNone;
  return StartsWith(line.substr(space + 1), kValueErrorHead) ? Head::kValue : Head::kNone;
}

// The lines of a text; CR LF, CR and LF each end one.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// How many '[' a line leaves open: a value's message quotes the cell's text in brackets, and
// that text may run over several lines.
int OpenBrackets(std::string_view line, int open) {
  for (char c : line) {
    if (c == '[') ++open;
    if (c == ']' && open > 0) --open;
  }
  return open;
}

}  // namespace

bool IsRunNote(std::string_view text) {
  enum class State { kStart, kMessage, kQuery, kBlank, kDescription };
  State state = State::kStart;
  int open = 0;
  for (std::string_view line : Lines(text)) {
    if (state == State::kMessage && open > 0) {
      open = OpenBrackets(line, open);
      continue;
    }
    if (line.empty()) {
      if (state == State::kStart) return false;
      state = State::kBlank;
      continue;
    }
    const Head head = MessageHead(line);
    if (head == Head::kValue || head == Head::kCheckFailed) {
      state = State::kMessage;
      open = OpenBrackets(line, 0);
    } else if (head == Head::kCheckError) {
      state = State::kQuery;
    } else if (state == State::kBlank) {
      state = State::kDescription;  // a rule's description: any text
    } else if (state != State::kQuery) {
      return false;  // the check's SQL may run over lines; nothing else may
    }
  }
  return state != State::kStart && state != State::kBlank;
}

int ClearEarlierMarks(Spreadsheet& book) {
  int removed = 0;
  for (const CellNote& note : book.AllComments()) {
    if (!IsRunNote(note.text)) continue;
    try {
      book.RemoveMark(note.sheet, note.row, note.column, kErrorColorIndex);
      ++removed;
    } catch (const SpreadsheetError&) {
      // A protected sheet keeps its marks, as it keeps everything else.
    }
  }
  return removed;
}

}  // namespace kalvo
