// Cell texts as Excel shows them, read through the real office from workbooks made at test time
// the way report generators write them (XlsxWriter, openpyxl) and converted by the office to .xls
// and .ods. Built into both office test programs: the expected texts follow the program's number
// locale (hr-HR or en-US).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "common/errors.h"
#include "sheets/lo_test_env.h"
#include "sheets/workbook_file.h"
#include "values/number_form.h"
#include "values/number_text.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;

// One cell of the sheet "Brojevi" (row = index + 1). `hr` and `en` are the texts Excel shows for
// it in a wide enough column under the system locale hr-HR and en-US (nullptr: not compared);
// `typed` is the value the shown text types to as a number (XML form), nullptr when it is no
// number.
struct ViewCase {
  const char* content;  // a number, or a formula ("=...")
  const char* format;   // the number format; "" is General
  const char* hr;
  const char* en;
  const char* typed;
};

const ViewCase kCases[] = {
    // Locale tags: Excel shows the system's separators, rounding as the format says.
    {"2.345", "[$-409]#,##0.00", "2,35", "2.35", "2.35"},
    {"1234.5", "[$-409]#,##0.00", "1.234,50", "1,234.50", "1234.5"},
    {"-1234567.891", "[$-409]#,##0.00", "-1.234.567,89", "-1,234,567.89", "-1234567.89"},
    {"0.1234", "[$-41A]0.00%", "12,34%", "12.34%", nullptr},
    {"1234.5", "[$-41A]#,##0.00", "1.234,50", "1,234.50", "1234.5"},
    {"1234.5", "[$€-41A] #,##0.00", "€ 1.234,50", "€ 1,234.50", nullptr},
    {"2.345", "#,##0.00", "2,35", "2.35", "2.35"},
    // General: at most 11 digits, the fraction rounded to fit, whole numbers in full.
    {"=1234.56-1234", "", "0,56", "0.56", "0.56"},
    {"=109124.68-100000", "", "9124,68", "9124.68", "9124.68"},
    {"=1234000.891+567", "", "1234567,891", "1234567.891", "1234567.891"},
    {"=-1234.56+1234", "", "-0,56", "-0.56", "-0.56"},
    {"=2/3", "", "0,6666666667", "0.6666666667", "0.6666666667"},
    {"3.5", "", "3,5", "3.5", "3.5"},
    {"12345678901", "", "12345678901", "12345678901", "12345678901"},
    {"123456789012345", "", "123456789012345", "123456789012345", "123456789012345"},
    // A fraction past 11 digits is shown whole (Excel: 1.23457E+11).
    {"=12345678901*10+0.5", "", "123456789011", "123456789011", "123456789011"},
    {"=0.1+0.2-0.3", "", "0", "0", "0"},
    {"=21*2", "[$-409]General", "42", "42", "42"},
    {"=1/8", "[$-409]General", "0,125", "0.125", "0.125"},
    // Accounting format: Excel's fill up to the column's width is not read (on purpose), the
    // padding of "_-" is; a zero is shown as "-", which is no number.
    {"1234.5", "_-* #,##0.00_-;-* #,##0.00_-;_-* \"-\"??_-;_-@_-", " 1.234,50 ", " 1,234.50 ",
     "1234.5"},
    // (" -   "; .ods keeps no "?" placeholders: " - ")
    {"0", "_-* #,##0.00_-;-* #,##0.00_-;_-* \"-\"??_-;_-@_-", nullptr, nullptr, nullptr},
    // Error values under the names Excel shows.
    {"=SQRT(-1)", "", "#NUM!", "#NUM!", nullptr},
    {"=1/0", "", "#DIV/0!", "#DIV/0!", nullptr},
};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The numeric typing of a shown text: thousands separators removed, read with the decimal one.
std::string Typed(const std::string& text, const NumberFormat& f) {
  std::optional<double> v = ReadNumber(RemoveChar(text, f.thousands_separator),
                                       f.decimal_separator);
  return v ? XmlNumber(*v) : "(nije broj)";
}

class ExcelView : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fs::path(LoTestEnv::Scratch("excel_view"));
    std::ofstream cases(*dir_ / "cases.txt");
    for (const auto& c : kCases) cases << c.content << '\t' << c.format << '\n';
    cases.close();
    std::string command = std::string(KALVO_PYTHON3) + " " + KALVO_SOURCE_DIR +
                          "/tests/sheets/make_workbooks.py " + (*dir_ / "cases.txt").string() +
                          " " + dir_->string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The same cells in the other two formats, saved by the office (with computed results).
    auto book = OpenLo(*dir_ / "xlsxwriter.xlsx");
    ASSERT_TRUE(book);
    book->StoreAs(*dir_ / "office.xls", "MS Excel 97");
    book->StoreAs(*dir_ / "office.ods", "calc8");
    book->StoreAs(*dir_ / "office.xlsx", "Calc MS Excel 2007 XML");
  }
  static void TearDownTestSuite() { delete dir_; }

  static fs::path* dir_;
};

fs::path* ExcelView::dir_ = nullptr;

const char* const kBooks[] = {"xlsxwriter.xlsx", "office.xls", "office.ods", "office.xlsx"};

TEST_F(ExcelView, CellsReadAsExcelShowsThem) {
  const NumberFormat f = LoTestEnv::Options().number_format;
  const bool hr = f.decimal_separator == ',';
  for (const char* name : kBooks) {
    auto book = OpenLo(*dir_ / name);
    ASSERT_TRUE(book) << name;
    for (size_t i = 0; i < std::size(kCases); ++i) {
      const ViewCase& c = kCases[i];
      SCOPED_TRACE(testing::Message() << name << " A" << i + 1 << " " << c.content << " ["
                                      << c.format << "]");
      const std::string text = book->CellText(static_cast<int>(i) + 1, 1);
      if (const char* excel = hr ? c.hr : c.en) {
        EXPECT_EQ(text, excel);
      }
      EXPECT_EQ(Typed(text, f), c.typed ? c.typed : "(nije broj)");
    }
  }
}

TEST_F(ExcelView, StaleSavedResultsAreRecalculatedOnlyWhenTheWorkbookAsks) {
  const struct {
    const char* book;
    const char* a2;
  } cases[] = {
      {"openpyxl.xlsx", "42"},       // no saved result, recalculation asked
      {"saved_results.xlsx", "5"},   // saved result kept: no recalculation asked
  };
  for (const auto& c : cases) {
    auto book = LoTestEnv::Office().Open(*dir_ / c.book);
    EXPECT_EQ(book->CellText(2, 1), c.a2) << c.book;
  }
  EXPECT_TRUE(AsksFullRecalculation(*dir_ / "xlsxwriter.xlsx"));
  EXPECT_FALSE(AsksFullRecalculation(*dir_ / "saved_results.xlsx"));
  EXPECT_FALSE(AsksFullRecalculation(*dir_ / "office.xls"));
}

TEST_F(ExcelView, SheetNamesWithPercentAndHexDigits) {
  for (const char* name : kBooks) {
    auto book = LoTestEnv::Office().Open(*dir_ / name);
    ASSERT_EQ(book->SheetName(2), "Bil%20anca") << name;
    book->SelectSheet(2);
    EXPECT_EQ(book->CellText(1, 1), "7") << name;
  }
}

TEST_F(ExcelView, PasswordToOpenGivesAClearMessage) {
  for (const auto& [ext, filter] : {std::pair{"xls", "MS Excel 97"},
                                    std::pair{"xlsx", "Calc MS Excel 2007 XML"},
                                    std::pair{"ods", "calc8"}}) {
    const fs::path locked = *dir_ / (std::string("locked.") + ext);
    {
      auto book = OpenLo(*dir_ / "office.ods");
      book->StoreAs(locked, filter, "tajna");
    }
    EXPECT_TRUE(NeedsOpenPassword(locked)) << ext;
    EXPECT_FALSE(NeedsOpenPassword(*dir_ / (std::string("office.") + ext))) << ext;
    try {
      LoTestEnv::Office().Open(locked);
      ADD_FAILURE() << ext << " opened";
    } catch (const SpreadsheetError& e) {
      EXPECT_NE(std::string(e.what()).find("zaštićena lozinkom"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(LoTestEnv::Office().Running());
  }
}

// Workbooks the user may read but not write open as Excel opens them read-only: the marks go
// into the open document and the marked copy; the original stays as it was.
TEST_F(ExcelView, ReadOnlyWorkbooksAreMarkedInTheirCopies) {
  {
    auto book = OpenLo(*dir_ / "office.ods");
    book->StoreAs(*dir_ / "modify_password.xls", "MS Excel 97", "", 0xCC3D);
  }
  for (const char* name : {"modify_password.xls", "modify_password.xlsx"}) {
    EXPECT_TRUE(HasPasswordToModify(*dir_ / name)) << name;
  }
  EXPECT_FALSE(HasPasswordToModify(*dir_ / "office.xls"));
  EXPECT_FALSE(HasPasswordToModify(*dir_ / "office.xlsx"));
  std::vector<fs::path> books = {*dir_ / "modify_password.xlsx", *dir_ / "modify_password.xls"};
  for (const char* name : {"office.xls", "office.xlsx", "office.ods"}) {
    fs::path copy = *dir_ / (std::string("readonly-") + name);
    fs::copy_file(*dir_ / name, copy, fs::copy_options::overwrite_existing);
    ::chmod(copy.c_str(), 0444);
    books.push_back(copy);
  }
  for (const fs::path& original : books) {
    SCOPED_TRACE(original.filename().string());
    const std::string before = ReadBytes(original);
    const fs::path marked = *dir_ / ("oznaceno-" + original.filename().string());
    {
      auto book = OpenLo(original);
      ASSERT_TRUE(book);
      EXPECT_EQ(book->Path(), original);
      book->SelectCell(1, 1);
      book->ColorSelection(kErrorColorIndex);
      book->AddComment(1, 1, "Pozicija Greška");
      EXPECT_EQ(book->CellBackColor(1, 1), 0xFF8080);
      book->SaveCopy(marked);
    }
    auto copy = OpenLo(marked);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->CellBackColor(1, 1), 0xFF8080);
    EXPECT_EQ(copy->Comment(1, 1), "Pozicija Greška");
    EXPECT_EQ(copy->Comment(2, 2), std::nullopt);  // a cell without one has none in the copy
    EXPECT_EQ(ReadBytes(original), before);
  }
}

}  // namespace
}  // namespace kalvo
