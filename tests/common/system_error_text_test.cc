// System errors for people: Croatian texts, never the C library's English wording.
#include "common/system_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include "common/errors.h"

namespace kalvo {
namespace {

// Each errno in the table has a fixed Croatian phrase. A number with no phrase, as 12345 shows,
// falls back to "sistemska greška" followed by the number itself.
TEST(SystemErrorTextTest, CommonErrorsHaveCroatianTexts) {
  const struct {
    int error;
    const char* text;
  } cases[] = {
      {ENOENT, "datoteka ili mapa ne postoji"}, {EACCES, "nema prava pristupa"},
      {ENOTDIR, "dio putanje nije mapa"},       {EISDIR, "to je mapa"},
      {ENOSPC, "na disku nema mjesta"},         {EROFS, "datotečni sustav je samo za čitanje"},
      {EEXIST, "već postoji"},                  {12345, "sistemska greška 12345"},
  };
  // Streaming c.error into the failure names the code that failed, since one loop covers every row
  // of the table.
  for (const auto& c : cases) EXPECT_EQ(SystemErrorText(c.error), c.text) << c.error;
}

TEST(SystemErrorTextTest, MessagesOfExceptions) {
  namespace fs = std::filesystem;
  EXPECT_EQ(CroatianErrorMessage(IoError("Ne mogu čitati datoteku x")),
            "Ne mogu čitati datoteku x");
  // A filesystem_error drops its English context ("cannot create directory") and becomes "greška
  // datotečnog sustava", its path in parentheses, then the Croatian text of its error code.
  EXPECT_EQ(CroatianErrorMessage(fs::filesystem_error(
                "cannot create directory", fs::path("/a"),
                std::make_error_code(std::errc::permission_denied))),
            "greška datotečnog sustava (/a): nema prava pristupa");
  // With two paths, both go in the parentheses, joined by ", ".
  EXPECT_EQ(CroatianErrorMessage(fs::filesystem_error(
                "cannot rename", fs::path("/a"), fs::path("/b"),
                std::make_error_code(std::errc::no_space_on_device))),
            "greška datotečnog sustava (/a, /b): na disku nema mjesta");
  // A system_error gets the prefix "sistemska greška: " before the Croatian text of its code, and
  // its "open" context is dropped.
  EXPECT_EQ(CroatianErrorMessage(std::system_error(ENOENT, std::generic_category(), "open")),
            "sistemska greška: datoteka ili mapa ne postoji");
  EXPECT_EQ(CroatianErrorMessage(std::bad_alloc()), "nedovoljno memorije");
  // An exception of no known kind keeps its own what() text unchanged.
  EXPECT_EQ(CroatianErrorMessage(std::runtime_error("vlastita poruka")), "vlastita poruka");
}

}  // namespace
}  // namespace kalvo
