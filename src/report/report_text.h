// ReportText: the report's XML during a run, a list of lines that is treated as one text (each
// line followed by CR LF). It starts as the template's bytes and is filled by exact text
// replacement; values are UTF-8. After every replacement the text is split into lines again at
// CR LF, lone CR or lone LF, so a value holding a line break ends up as two lines.
//
// Replacements act in the order they are made, exactly as if each rewrote the whole text. The
// common case, a placeholder "{name}" replaced by a value without braces or line breaks, is
// gathered and applied in one pass over the text when the text is next read: such a value can
// neither create nor hide another placeholder, so the result is the same.
#ifndef KALVO_REPORT_REPORT_TEXT_H_
#define KALVO_REPORT_REPORT_TEXT_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kalvo {

class ReportText {
 public:
  ReportText() = default;
  // The template's text; its line breaks become CR LF.
  explicit ReportText(std::string_view template_text);

  // Replaces every occurrence of `from` (not empty) by `to`, exact and case-sensitive, in the
  // joined text.
  void ReplaceAll(std::string_view from, std::string_view to);

  // The joined text: every line followed by CR LF (the bytes that are saved).
  const std::string& text() const;
  std::vector<std::string> Lines() const;
  int LineCount() const;
  bool Contains(std::string_view piece) const { return text().find(piece) != std::string::npos; }

  // Empties every line for which `empty_it`(line) is true; lines stay, so the count is unchanged.
  template <typename Predicate>
  void EmptyLines(Predicate empty_it) {
    auto lines = Lines();
    for (auto& line : lines) {
      if (empty_it(line)) line.clear();
    }
    SetLines(lines);
  }

  // Writes the joined text to `path` byte for byte (no byte-order mark, no conversion). Throws
  // IoError when it cannot.
  void Save(const std::filesystem::path& path) const;

 private:
  void SetLines(const std::vector<std::string>& lines);
  static std::string Normalized(std::string_view text);
  // Applies the gathered placeholder replacements.
  void Flush() const;

  mutable std::string text_;
  // Gathered replacements: placeholder -> value (the first replacement of a placeholder wins;
  // a later one would find nothing left to replace).
  mutable std::unordered_map<std::string, std::string> pending_;
};

}  // namespace kalvo

#endif  // KALVO_REPORT_REPORT_TEXT_H_
