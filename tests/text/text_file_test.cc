/*
 * Tests the text-file helpers: Windows-1250 lines with CRLF ends, splitting text at any line end,
 * and an IoError for paths that cannot be read or written.
 */
#include "text/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/errors.h"

namespace kalvo {
namespace {

std::filesystem::path Scratch(const std::string& name) {
  // The folder is named with the process id so that concurrent test runs do not share files.
  auto dir = std::filesystem::temp_directory_path() / ("kalvo_text_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

TEST(TextFile, Win1250LinesWithCrLf) {
  auto path = Scratch("log.txt");
  // The return value counts lost characters: "日" is not in the code page, is written as "?" and
  // counts as 1.
  EXPECT_EQ(WriteWin1250Lines(path, {"Učitavanje", "", "日"}), 1u);
  EXPECT_EQ(ReadFileBytes(path), "U\xE8itavanje\r\n\r\n?\r\n");
}

TEST(TextFile, SplitLinesAcceptsEveryLineEnd) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // SplitLines drops the empty piece after the final line end but keeps the blank line in between,
  // and it gives nothing for empty text.
  EXPECT_EQ(SplitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_TRUE(SplitLines("").empty());
}

TEST(TextFile, SplitSegmentsKeepsTheTrailingEmptySegment) {
  EXPECT_EQ(SplitSegments("a\r\nb\nc\rd"), (std::vector<std::string_view>{"a", "b", "c", "d"}));
  // SplitSegments keeps that trailing empty piece, and empty text is one empty segment.
  EXPECT_EQ(SplitSegments("a\r\n"), (std::vector<std::string_view>{"a", ""}));
  EXPECT_EQ(SplitSegments(""), (std::vector<std::string_view>{""}));
}

TEST(TextFile, MissingFileIsAnIoError) {
  EXPECT_THROW(ReadFileBytes("/nonexistent/kalvo/file"), IoError);
  EXPECT_THROW(WriteFileBytes("/nonexistent/kalvo/file", "x"), IoError);
}

}  // namespace
}  // namespace kalvo
