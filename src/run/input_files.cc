/*
 * Front-end file-name helpers: a letter-case-blind comparison of the two workbook paths, and
 * report file naming. SameWorkbook decodes each path from UTF-8 and upper-cases every character
 * before comparing the results.
 */
#include "run/input_files.h"

#include <cstdint>
#include <string>

namespace kalvo {

namespace {

// Decodes one UTF-8 character at `i` (malformed bytes stand for themselves).
char32_t NextChar(const std::string& s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte gives the count of continuation bytes: 0xF0 and up three, 0xE0 two, 0xC0 one. A
  // lone byte, or a sequence cut off by the end of the string, is returned as its own value.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (extra == 0 || i + extra >= s.size()) {
    ++i;
    return c;
  }
  // Keeps the lead byte's payload bits, for example "č" = C4 8D gives (0x04 << 6) | 0x0D = 0x10D.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += extra + 1;
  return cp;
}

// Upper case of the Latin letters the program's code page holds.
char32_t Upper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  // Latin-1 lower-case letters sit 32 above their capitals; 0xF7 is not a letter and is left
  // alone.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  // In these ranges the capital is the even code point, so clearing the low bit maps 0x10D to
  // 0x10C.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~char32_t{1};
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
    // In these ranges the capital is the odd code point: 0x17E becomes 0x17D.
    return (c % 2 == 0) ? c - 1 : c;
  }
  return c;
}

std::u32string UpperText(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) out.push_back(Upper(NextChar(s, i)));
  return out;
}

}  // namespace

bool SameWorkbook(const std::string& fin_path, const std::string& dod_path) {
  return UpperText(fin_path) == UpperText(dod_path);
}

std::string WithXmlExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) {
    // Only ASCII letters are upper-cased, which is enough to recognise ".xml" in any letter case.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  if (extension == ".XML") return path;
  return path + ".xml";
}

std::string DefaultReportFileName(const std::string& report_type) {
  return report_type + "-PELORIN.xml";
}

}  // namespace kalvo
