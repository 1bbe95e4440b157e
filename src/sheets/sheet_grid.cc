#include "sheets/sheet_grid.h"

#include <cstdint>

namespace kalvo {

namespace {

const std::string kEmpty;

// Decodes UTF-8 into code points; a malformed byte stands for itself.
std::u32string Decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + extra >= s.size()) {
      out.push_back(c);
      ++i;
      continue;
    }
    char32_t cp = c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!ok) {
      out.push_back(c);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

char32_t Fold(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    bool odd_upper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (odd_upper) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  return c;
}

std::u32string Folded(std::string_view s) {
  std::u32string d = Decode(s);
  for (char32_t& c : d) c = Fold(c);
  return d;
}

}  // namespace

bool ContainsIgnoringCase(std::string_view haystack, std::string_view needle) {
  return Folded(haystack).find(Folded(needle)) != std::u32string::npos;
}

const std::string& SheetGrid::Text(int row, int column) const {
  if (row < 1 || column < 1 || row > RowCount()) return kEmpty;
  const auto& r = rows_[row - 1];
  if (column > static_cast<int>(r.size())) return kEmpty;
  return r[column - 1];
}

void SheetGrid::SetText(int row, int column, std::string text) {
  if (row < 1 || column < 1) return;
  if (row > RowCount()) rows_.resize(row);
  auto& r = rows_[row - 1];
  if (column > static_cast<int>(r.size())) r.resize(column);
  r[column - 1] = std::move(text);
}

int SheetGrid::ColumnCount(int row) const {
  if (row < 1 || row > RowCount()) return 0;
  return static_cast<int>(rows_[row - 1].size());
}

std::optional<CellAddress> SheetGrid::Find(std::string_view text) const {
  if (text.empty()) return std::nullopt;
  std::u32string needle = Folded(text);
  auto holds = [&](const std::string& cell) {
    return !cell.empty() && Folded(cell).find(needle) != std::u32string::npos;
  };
  for (int r = 1; r <= RowCount(); ++r) {
    const auto& row = rows_[r - 1];
    for (int c = (r == 1 ? 2 : 1); c <= static_cast<int>(row.size()); ++c) {
      if (holds(row[c - 1])) return CellAddress{r, c};
    }
  }
  if (holds(Text(1, 1))) return CellAddress{1, 1};
  return std::nullopt;
}

}  // namespace kalvo
