/*
 * Reads whole files through ifstream, writes them through ReplaceFileContent, and turns line lists
 * into and out of CR LF text; WriteWin1250Lines joins, converts and then writes, in that order.
 */
#include "text/text_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "common/errors.h"
#include "common/system_error_text.h"
#include "text/new_file.h"
#include "text/win1250.h"

namespace kalvo {

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw IoError("Ne mogu čitati datoteku " + path.string() + ": " + SystemErrorText(errno));
  }
  // The extra parentheses keep this a variable definition rather than a function declaration.
  // Reaching the end sets eof and fail, so only bad() signals a read error.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw IoError("Greška kod čitanja datoteke " + path.string());
  return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  ReplaceFileContent(path, bytes);
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::size_t WriteWin1250Lines(const std::filesystem::path& path,
                              const std::vector<std::string>& lines) {
  std::size_t lost = 0;
  std::string bytes = Utf8ToWin1250(JoinCrLf(lines), &lost);
  WriteFileBytes(path, bytes);
  return lost;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      // A CR directly followed by LF counts as one break: "a\r\nb" gives ["a", "b"], with no empty
      // line between them.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::vector<std::string_view> SplitSegments(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // Pushed even when start equals the size: "a\n" gives ["a", ""], and "" gives [""].
  out.push_back(text.substr(start));
  return out;
}

}  // namespace kalvo
