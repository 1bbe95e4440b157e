// Whole-file reading and writing, and the program's CR LF text files.
#ifndef KALVO_TEXT_TEXT_FILE_H_
#define KALVO_TEXT_TEXT_FILE_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kalvo {

// The file's bytes. Throws IoError naming the file when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// Creates or replaces the file with exactly these bytes, through a new file renamed over it (a link
// at `path` is replaced, never followed; a failed write leaves the old file). Throws IoError.
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// The lines joined, each followed by CR LF.
std::string JoinCrLf(const std::vector<std::string>& lines);

// Writes UTF-8 lines as a Windows-1250 text file with CR LF after every line. Characters that
// Windows-1250 cannot hold become "?"; the number replaced is returned.
std::size_t WriteWin1250Lines(const std::filesystem::path& path,
                              const std::vector<std::string>& lines);

// Splits a text at CR LF, LF or lone CR into lines (a final line break adds no empty line).
std::vector<std::string> SplitLines(std::string_view text);

// Splits a text at CR LF, LF or lone CR into segments: unlike SplitLines, a trailing break gives a
// final empty segment and an empty text gives one empty segment. The views point into `text`.
std::vector<std::string_view> SplitSegments(std::string_view text);

}  // namespace kalvo

#endif  // KALVO_TEXT_TEXT_FILE_H_
