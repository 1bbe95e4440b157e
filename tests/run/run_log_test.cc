/*
 * Checks how RunLog keeps coloured text as lines of pieces: AddLine opens a new line and Append
 * extends the last one. A RecordingView attached to the log records each call it receives as text,
 * so the tests can compare what the view was told with the model's lines, PlainLines and the saved
 * file.
 */
#include "run/run_log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "text/text_file.h"
#include "run/recording_view.h"

namespace kalvo {
namespace {

TEST(RunLogTest, AppendOnEmptyLogDoesNothing) {
  RecordingView view;
  RunLog log(&view);
  // With no line yet, Append has nothing to extend, so neither the model nor the view changes.
  log.Append("x", kLogDarkRed);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(view.calls.empty());
}

TEST(RunLogTest, OneLineCanCarryTwoColours) {
  RunLog log;
  log.AddLine("Grešaka:", kLogBlack);
  log.Append("3", kLogDarkRed);
  log.AddLine("", kLogBlack);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].pieces,
            (std::vector<LogPiece>{{"Grešaka:", kLogBlack}, {"3", kLogDarkRed}}));
  EXPECT_TRUE(log.lines()[1].pieces.empty());
  EXPECT_EQ(log.PlainLines(), (std::vector<std::string>{"Grešaka:3", ""}));
}

TEST(RunLogTest, LineBreaksInsideTextsStartNewLines) {
  RecordingView view;
  RunLog log(&view);
  log.AddLine("1. ", kLogBlack);
  // The lone \r ends the first line, so "select 1" opens a new line that keeps Append's red
  // colour.
  log.Append("Query failed:X : bad\rselect 1", kLogRed);
  // Each \r\n counts as one break, and the trailing one leaves an empty last line.
  log.AddLine("\ta\tA\r\n\tb\tB\r\n", kLogBlack);
  EXPECT_EQ(log.PlainLines(),
            (std::vector<std::string>{"1. Query failed:X : bad", "select 1", "\ta\tA", "\tb\tB", ""}));
  EXPECT_EQ(log.lines()[1].pieces, (std::vector<LogPiece>{{"select 1", kLogRed}}));
  // The view never sees a line break.
  for (const auto& call : view.calls) EXPECT_EQ(call.find('\r'), std::string::npos) << call;
  EXPECT_EQ(view.calls[0], "line[0]1. ");
  EXPECT_EQ(view.calls[1], "append[255]Query failed:X : bad");
  EXPECT_EQ(view.calls[2], "line[255]select 1");
}

TEST(RunLogTest, SavesWindows1250WithCrLf) {
  RunLog log;
  log.AddLine("Učitavanje postavki...", kLogBlack);
  log.Append("OK", kLogBlack);
  log.AddLine("", kLogBlack);
  log.AddLine("Izvještaj je ispravan!", kLogGreen);
  // The output folder comes from the KALVO_TEMP environment variable, which must be set.
  auto path = std::filesystem::path(std::getenv("KALVO_TEMP")) / "log.txt";
  std::filesystem::create_directories(path.parent_path());
  log.SaveAsText(path);
  // Every line ends in CR LF, the empty one and the last included.
  EXPECT_EQ(ReadFileBytes(path),
            "U\xe8itavanje postavki...OK\r\n\r\nIzvje\x9at\x61j je ispravan!\r\n");
}

TEST(RunLogTest, ClearEmptiesModelAndView) {
  RecordingView view;
  RunLog log(&view);
  log.AddLine("a", kLogBlack);
  log.Clear();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(view.calls.back(), "clear");
}

}  // namespace
}  // namespace kalvo
