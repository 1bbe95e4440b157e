// The run's two prepared inserts.
#include <gtest/gtest.h>

#include "db/db_test_support.h"
#include "db/working_database.h"

namespace kalvo {
namespace {

using Row = std::vector<std::optional<std::string>>;

// Fixture with the prepared inserts of a freshly created database.
class InsertBatchTest : public WorkingDatabaseTest {
 protected:
  void SetUp() override {
    WorkingDatabaseTest::SetUp();
    inserts_ = db_.PrepareInserts();
  }
  void TearDown() override {
    // The batch goes first, so its statements are released while the connection still exists.
    inserts_.reset();
    WorkingDatabaseTest::TearDown();
  }
  std::unique_ptr<InsertBatch> inserts_;
};

TEST_F(InsertBatchTest, StoresCroatianTextAndEmptyTextsAsEmpty) {
  inserts_->Begin();
  // Starts non-empty, so an insert that loses nothing must set it to empty.
  std::string warning = "old";
  // The fields fill VAR_ID, GROUP_NODE, GROUP_ID, DATATYPE, EXCELFILEV, EXCELSHEET, EXCELR,
  // EXCELC, VAR_TXT, VAR_MSG and IS_DUMMY; VAR_NUM and OUT_TXT are not given and read back as
  // NULL.
  inserts_->InsertAllVar({"P_ČŠ", "", "", "nvarchar_100_3", "DOD", "Bilanca ŽĐ", 7, 3,
                          "Šećer i čaj — 1.234,50 €", "Neispravan broj: đ", ""},
                         &warning);
  EXPECT_EQ(warning, "");
  inserts_->InsertAllVar({"DUMMY_COL", "VI_555", "12", "", "DOD", "12. VI", 12, 9, " x ", "", "*"});
  inserts_->Commit();
  EXPECT_FALSE(inserts_->in_transaction());

  QueryResult result = db_.Query(
      "select var_id, group_node, group_id, datatype, excelfilev, excelsheet, excelr, excelc, "
      "var_num, var_txt, out_txt, var_msg, is_dummy, octet_length(var_txt) from all_vars "
      "order by excelr");
  // The last column is 255 for both rows, even for an empty VAR_TXT: CHAR columns are padded to
  // their full width, while the read values come back without that padding.
  ASSERT_EQ(result.rows.size(), 2u);
  EXPECT_EQ(result.rows[0], (Row{"P_ČŠ", "", "", "nvarchar_100_3", "DOD", "Bilanca ŽĐ", "7", "3",
                                 std::nullopt, "Šećer i čaj — 1.234,50 €", std::nullopt,
                                 "Neispravan broj: đ", "", "255"}));
  // Leading blanks stay; only the padding goes.
  EXPECT_EQ(result.rows[1], (Row{"DUMMY_COL", "VI_555", "12", "", "DOD", "12. VI", "12", "9",
                                 std::nullopt, " x", std::nullopt, "", "*", "255"}));
  // Text blobs come back in UTF-8 too.
  EXPECT_EQ(Scalar("select list(trim(excelsheet), '|') from "
                   "(select excelsheet from all_vars order by excelr)"),
            "Bilanca ŽĐ|12. VI");
  // Stored as Windows-1250: one byte per character.
  EXPECT_EQ(Scalar("select octet_length(trim(var_id)) from all_vars where excelr = 7"), "4");
}

// InsertVar fields read back as var_id, the number as text, group_node, group_id, excelr and
// excelc. Only text the engine converts to NUMERIC(18,4) is stored; each refused insert returns
// false with the engine's message behind the prefix.
TEST_F(InsertBatchTest, VarsTakesNumbersAndRefusesOtherTexts) {
  std::string message;
  EXPECT_TRUE(inserts_->InsertVar({"A", "0", "", "", -1, -1}, &message));
  EXPECT_TRUE(inserts_->InsertVar({"A", "-12.3456", "", "", -1, -1}, &message));
  // 99999999999999.9999 has 14 integer and 4 decimal digits, the full 18 digits of the column.
  EXPECT_TRUE(inserts_->InsertVar({"B", "99999999999999.9999", "G", "4", 4, 2}, &message));
  EXPECT_FALSE(inserts_->InsertVar({"C", "Zagreb", "", "", -1, -1}, &message));
  EXPECT_EQ(message.rfind("Non query failed:DatabaseError : ", 0), 0u) << message;
  EXPECT_NE(message.find("conversion error"), std::string::npos) << message;
  // An empty text is refused rather than stored as zero or NULL, and a decimal comma is refused as
  // well.
  EXPECT_FALSE(inserts_->InsertVar({"C", "", "", "", -1, -1}, &message));
  EXPECT_FALSE(inserts_->InsertVar({"C", "1,5", "", "", -1, -1}, &message));
  EXPECT_FALSE(inserts_->InsertVar({"C", std::string(2000, '1'), "", "", -1, -1}, &message));
  EXPECT_EQ(message.rfind("Non query failed:DatabaseError : ", 0), 0u) << message;

  QueryResult result =
      db_.Query("select var_id, var_num, group_node, group_id, excelr, excelc from vars "
                "order by var_num");
  // Only the three accepted rows are there; ordering by var_num puts -12.3456 before 0.
  ASSERT_EQ(result.rows.size(), 3u);
  EXPECT_EQ(result.rows[0], (Row{"A", "-12.3456", "", "", "-1", "-1"}));
  EXPECT_EQ(result.rows[1], (Row{"A", "0", "", "", "-1", "-1"}));
  EXPECT_EQ(result.rows[2], (Row{"B", "99999999999999.9999", "G", "4", "4", "2"}));
}

// A refused row inside Begin/Commit does not end the transaction: A and C are committed and B is
// absent, so the list reads "AC".
TEST_F(InsertBatchTest, AFailedInsertInsideTheBatchKeepsTheOtherRows) {
  inserts_->Begin();
  EXPECT_TRUE(inserts_->InsertVar({"A", "1", "", "", -1, -1}));
  EXPECT_FALSE(inserts_->InsertVar({"B", "x", "", "", -1, -1}));
  EXPECT_TRUE(inserts_->InsertVar({"C", "3", "", "", -1, -1}));
  // The statement operations run inside the open batch and see its rows.
  std::string message;
  // The case yields 1 only when get_val finds C with the value 3, and C is not committed yet.
  EXPECT_TRUE(db_.RunScalarCheck(
      "select case when (select var_num from get_val('C')) = 3 then 1 end from rdb$database",
      &message));
  inserts_->Commit();
  EXPECT_EQ(Scalar("select list(trim(var_id), '') from (select var_id from vars order by 1)"),
            "AC");
}

TEST_F(InsertBatchTest, TextsThatDoNotFitAreStoredCutAndReported) {
  std::string long_text(300, 'x');
  // "Ž日本" is 8 bytes replacing 3, so the text has 3 + 297 = 300 characters; stored at width 255
  // this becomes "Ž", two "?" and 252 'x'.
  long_text.replace(0, 3, "Ž日本");  // two characters Windows-1250 lacks
  std::string warning;
  inserts_->InsertAllVar({"POZ", "", "", "t", "FIN", "Vrlo dugačko ime lista", 1, 2, long_text,
                          "", ""},
                         &warning);
  // "Vrlo dugačko ime lista" counts č as one character, 22 in all, cut to EXCELSHEET's 15; here
  // the EXCELSHEET sentence comes before the VAR_TXT sentence.
  EXPECT_EQ(warning,
            "Upozorenje: pozicija POZ, polje EXCELSHEET: tekst od 22 znakova skraćen na 15. "
            "Upozorenje: pozicija POZ, polje VAR_TXT: znakova koje Windows-1250 ne podržava: 2, "
            "spremljeni kao \"?\"; tekst od 300 znakova skraćen na 255.");
  QueryResult result = db_.Query("select excelsheet, var_txt from all_vars");
  ASSERT_EQ(result.rows.size(), 1u);
  EXPECT_EQ(result.rows[0][0], "Vrlo dugačko im");
  EXPECT_EQ(result.rows[0][1], "Ž??" + std::string(252, 'x'));

  // The same for VARS; the next clean insert clears the warning.
  EXPECT_TRUE(inserts_->InsertVar({std::string(101, 'V'), "1", "", "", -1, -1}, nullptr,
                                  &warning));
  EXPECT_EQ(warning.rfind("Upozorenje: pozicija VVV", 0), 0u) << warning;
  // The clean insert overwrites the previous warning with an empty one.
  EXPECT_TRUE(inserts_->InsertVar({"W", "1", "", "", -1, -1}, nullptr, &warning));
  EXPECT_EQ(warning, "");
  EXPECT_EQ(Scalar("select char_length(trim(var_id)) from vars where var_id starting 'V'"),
            "100");
}

// A second Begin, or a Commit with nothing open, throws; a rolled-back row is not kept.
TEST_F(InsertBatchTest, TransactionRulesAndAClosedConnection) {
  inserts_->Begin();
  EXPECT_THROW(inserts_->Begin(), DatabaseError);
  EXPECT_TRUE(inserts_->InsertVar({"A", "1", "", "", -1, -1}));
  inserts_->Rollback();
  EXPECT_THROW(inserts_->Commit(), DatabaseError);
  EXPECT_EQ(Scalar("select count(*) from vars"), "0");

  // A batch left open when it goes is rolled back.
  inserts_->Begin();
  EXPECT_TRUE(inserts_->InsertVar({"A", "1", "", "", -1, -1}));
  // Replacing the pointer destroys the old batch while its transaction is still open.
  inserts_ = db_.PrepareInserts();
  EXPECT_EQ(Scalar("select count(*) from vars"), "0");

  // After the connection closes, the batch refuses work instead of touching freed statements.
  inserts_->Begin();
  // Disconnecting also ends the batch's transaction; after that, every operation throws except
  // Rollback.
  db_.Disconnect();
  EXPECT_FALSE(inserts_->in_transaction());
  EXPECT_THROW(static_cast<void>(inserts_->InsertVar({"A", "1", "", "", -1, -1})), DatabaseError);
  EXPECT_THROW(inserts_->InsertAllVar({}), DatabaseError);
  EXPECT_THROW(inserts_->Begin(), DatabaseError);
  inserts_->Rollback();  // harmless
}

}  // namespace
}  // namespace kalvo
