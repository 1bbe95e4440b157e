// ExecNonQuery, RunScalarCheck, RunLineCheck and Query over a filled working database, with the
// procedures the checks use.
#include <gtest/gtest.h>

#include <chrono>

#include "db/db_test_support.h"
#include "db/working_database.h"

namespace kalvo {
namespace {

constexpr char kMismatch[] = "Greška - podaci ne odgovaraju specifikaciji:";

class CheckOperationsTest : public WorkingDatabaseTest {
 protected:
  void SetUp() override {
    WorkingDatabaseTest::SetUp();
    auto inserts = db_.PrepareInserts();
    // Line items: element VI_IZNOS in rows 12 and 13 of block VI_555, and ordinary positions.
    ASSERT_TRUE(inserts->InsertVar({"VI_IZNOS", "100.25", "VI_555", "12", 12, 5}));
    ASSERT_TRUE(inserts->InsertVar({"VI_IZNOS", "-30", "VI_555", "13", 13, 5}));
    inserts->Begin();
    ASSERT_TRUE(inserts->InsertVar({"AOP001", "1234.5", "", "", -1, -1}));
    ASSERT_TRUE(inserts->InsertVar({"AOP002", "-2469", "", "", -1, -1}));
    ASSERT_TRUE(inserts->InsertVar({"AOP002", "0.0001", "", "", -1, -1}));
    inserts->Commit();
  }
};

TEST_F(CheckOperationsTest, ProceduresSumAndGiveNullForMissingPositions) {
  // On the program's connection the procedures find their rows through the index on VAR_ID,
  // not by reading the whole table.
  EXPECT_EQ(Scalar("select var_num from get_val('AOP001')"), "1234.5");
  EXPECT_EQ(Scalar("select coalesce(sum(s.mon$record_seq_reads), 0) || '/' || "
                   "coalesce(sum(s.mon$record_idx_reads), 0) from mon$table_stats t "
                   "join mon$record_stats s on s.mon$stat_id = t.mon$record_stat_id "
                   "join mon$attachments a on a.mon$stat_id = t.mon$stat_id "
                   "where t.mon$table_name = 'VARS' "
                   "and a.mon$attachment_id = current_connection"),
            "0/1");
  EXPECT_EQ(Scalar("select var_num from get_val('AOP001')"), "1234.5");
  EXPECT_EQ(Scalar("select var_num from get_val('AOP002')"), "-2468.9999");
  EXPECT_EQ(Scalar("select var_num from get_val('VI_IZNOS')"), "70.25");
  EXPECT_EQ(Scalar("select var_num from get_val_by_group_id('VI_IZNOS', '13')"), "-30");
  EXPECT_EQ(Scalar("select var_num from get_val('NEMA')"), "<NULL>");
  EXPECT_EQ(Scalar("select var_num from get_val_by_group_id('VI_IZNOS', '14')"), "<NULL>");
  // The procedures use the index, not a full scan, on the program's connection.
  EXPECT_EQ(Scalar("select count(*) from vars where var_id = ?", {"VI_IZNOS"}), "2");
}

TEST_F(CheckOperationsTest, ScalarChecksPassOnlyOnAFirstValueOfOne) {
  struct Case {
    const char* sql;
    bool passes;
  };
  const Case cases[] = {
      {"select 1 from rdb$database", true},
      {"select case when (select var_num from get_val('AOP001')) = 1234.5 then 1 else 0 end "
       "from rdb$database",
       true},
      {"select case when (select var_num from get_val('VI_IZNOS')) = "
       "(select var_num from get_val_by_group_id('VI_IZNOS','12')) + "
       "(select var_num from get_val_by_group_id('VI_IZNOS','13')) then 1 else 0 end "
       "from rdb$database",
       true},
      {"select 1, 0 from vars", true},  // further rows and columns are not looked at
      {"select cast('1' as char(5)) from rdb$database", true},  // CHAR read without its blanks
      {"select 1.000 from rdb$database", true},                 // exact numerics without zeros
      {"select 0 from rdb$database", false},
      {"select null from rdb$database", false},
      {"select ' 1' from rdb$database", false},
      {"select 2 from rdb$database", false},
      {"select 1 from vars where var_id = 'NEMA'", false},  // no row
      // A check over a missing value compares NULL: it fails.
      {"select case when (select var_num from get_val('NEMA')) = 0 then 1 else 0 end "
       "from rdb$database",
       false},
  };
  for (const Case& c : cases) {
    std::string message = "old";
    EXPECT_EQ(db_.RunScalarCheck(c.sql, &message), c.passes) << c.sql;
    EXPECT_EQ(message, c.passes ? "" : kMismatch) << c.sql;
  }
}

TEST_F(CheckOperationsTest, ABrokenQueryGivesQueryFailedWithTheEngineTextAndTheQuery) {
  const std::string sql = "select nonexistent from vars";
  std::string message;
  EXPECT_FALSE(db_.RunScalarCheck(sql, &message));
  EXPECT_EQ(message.rfind("Query failed:DatabaseError : Dynamic SQL Error\n", 0), 0u) << message;
  EXPECT_NE(message.find("NONEXISTENT"), std::string::npos) << message;
  EXPECT_EQ(message.substr(message.size() - sql.size() - 1), "\r" + sql);

  std::vector<std::string> rows;
  EXPECT_FALSE(db_.RunLineCheck(sql, &rows, &message));
  EXPECT_EQ(message.rfind("Query failed:DatabaseError : Dynamic SQL Error\n", 0), 0u) << message;
  EXPECT_EQ(message.find('\r'), std::string::npos);  // no query text for line checks
  EXPECT_TRUE(rows.empty());

  // A statement that returns no rows at all is not a query.
  EXPECT_FALSE(db_.RunScalarCheck("delete from vars", &message));
  EXPECT_EQ(message.rfind("Query failed:DatabaseError : ", 0), 0u) << message;
  EXPECT_EQ(Scalar("select count(*) from vars"), "5");  // and it was not executed
}

TEST_F(CheckOperationsTest, AQueryThatRunsTooLongIsCancelledAndTheConnectionStaysUsable) {
  // A cross join of the engine's own tables that would run for hours.
  const std::string endless =
      "select count(*) from rdb$fields a, rdb$fields b, rdb$fields c, rdb$fields d";
  db_.set_check_timeout(std::chrono::milliseconds(300));
  const std::string expected =
      "Query failed:DatabaseError : Upit je prekinut jer je trajao dulje od 1 s "
      "(najdulje dopušteno trajanje provjere).";
  std::string message;
  EXPECT_FALSE(db_.RunScalarCheck(endless, &message));
  EXPECT_EQ(message, expected + "\r" + endless);
  std::vector<std::string> rows;
  EXPECT_FALSE(db_.RunLineCheck("select 1 from rdb$fields a, rdb$fields b, rdb$fields c "
                                "where a.rdb$field_name || b.rdb$field_name = 'x' || "
                                "c.rdb$field_name",
                                &rows, &message));
  EXPECT_EQ(message, expected);
  EXPECT_TRUE(rows.empty());
  // The next checks run as usual.
  EXPECT_TRUE(db_.RunScalarCheck("select 1 from rdb$database", &message)) << message;
  EXPECT_TRUE(db_.RunLineCheck("select 1 from rdb$database where 1 = 0", &rows, &message))
      << message;
  EXPECT_EQ(Scalar("select count(*) from vars"), "5");
}

TEST_F(CheckOperationsTest, ACancelAtTheEndOfACheckNeverFailsTheNextOne) {
  // Checks that end right about when their limit passes: a cancel sent as one ends must not
  // stay pending and fail the next, innocent check.
  const std::string query =
      "select case when count(*) > 0 then 1 end from rdb$fields a, rdb$fields b "
      "where a.rdb$field_type = 7";
  std::string message;
  // The limits are set around the query's own time.
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(db_.RunScalarCheck(query, &message)) << message;
  const auto typical = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - start) / 20;
  int timed_out = 0;
  int innocent_failures = 0;
  for (int i = 0; i < 400; ++i) {
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(
        typical * (0.6 + 0.1 * (i % 8)));
    db_.set_check_timeout(std::max(limit, std::chrono::milliseconds(1)));
    if (!db_.RunScalarCheck(query, &message)) ++timed_out;
    db_.set_check_timeout(std::chrono::milliseconds(0));
    if (!db_.RunScalarCheck(query, &message)) {
      ++innocent_failures;
      ADD_FAILURE() << i << ": " << message;
    }
  }
  EXPECT_EQ(innocent_failures, 0) << timed_out << " of 400 timed out";
}

TEST_F(CheckOperationsTest, TextWithColonsIsNeverTakenForParameters) {
  std::string message;
  EXPECT_TRUE(db_.RunScalarCheck("select case when ':x' = ':' || 'x' then 1 end "
                                 "from rdb$database", &message))
      << message;
  EXPECT_TRUE(db_.ExecNonQuery("insert into all_vars (var_id, var_txt) values ('C', ':a ?')",
                               &message))
      << message;
  EXPECT_EQ(Scalar("select var_txt from all_vars where var_id = 'C'"), ":a ?");
}

TEST_F(CheckOperationsTest, LineChecksCollectTheIntegerRowsOfAFailure) {
  std::vector<std::string> rows = {"earlier"};
  std::string message = "old";
  EXPECT_TRUE(db_.RunLineCheck("select excelr from vars where var_num > 1000000", &rows,
                               &message));
  EXPECT_EQ(message, "");
  EXPECT_EQ(rows, std::vector<std::string>{"earlier"});

  // Rows whose first column is not an integer fail the check but add nothing.
  EXPECT_FALSE(db_.RunLineCheck(
      "select group_id from vars union all select 'x' from rdb$database "
      "union all select '3000000000' from rdb$database union all "
      "select excelr from vars where var_id = 'VI_IZNOS' order by 1",
      &rows, &message));
  EXPECT_EQ(message, kMismatch);
  EXPECT_EQ(rows, (std::vector<std::string>{"earlier", "12", "12", "13", "13"}));

  rows.clear();
  EXPECT_FALSE(db_.RunLineCheck("select 'a' from rdb$database", &rows, &message));
  EXPECT_EQ(message, kMismatch);
  EXPECT_TRUE(rows.empty());
}

TEST_F(CheckOperationsTest, ExecNonQueryReportsTheEngineText) {
  std::string message;
  EXPECT_TRUE(db_.ExecNonQuery("delete from vars where var_id = 'AOP001'", &message));
  EXPECT_EQ(Scalar("select count(*) from vars"), "4");
  EXPECT_FALSE(db_.ExecNonQuery("delete from nema_tablice", &message));
  EXPECT_EQ(message.rfind("Non query failed:DatabaseError : Dynamic SQL Error\n", 0), 0u)
      << message;
  EXPECT_NE(message.find("NEMA_TABLICE"), std::string::npos) << message;
}

TEST_F(CheckOperationsTest, QueryGivesColumnsAndTextRowsWithBoundParameters) {
  // The position listing of the checks binds the comma-framed list instead of pasting it.
  QueryResult result = db_.Query(
      "select var_id, var_num, group_id, excelr from vars "
      "where position(trim(','||trim(var_id)||',') in cast(? as varchar(8191)))>0 "
      "order by var_id, var_num",
      {",AOP002,VI_IZNOS,"});
  EXPECT_EQ(result.columns, (std::vector<std::string>{"VAR_ID", "VAR_NUM", "GROUP_ID", "EXCELR"}));
  ASSERT_EQ(result.rows.size(), 4u);
  EXPECT_EQ(result.rows[0], (std::vector<std::optional<std::string>>{"AOP002", "-2469", "", "-1"}));
  EXPECT_EQ(result.rows[3],
            (std::vector<std::optional<std::string>>{"VI_IZNOS", "100.25", "12", "12"}));

  // A long list (the position list of a big check) fits its parameter.
  std::string list = ",";
  for (int i = 0; i < 400; ++i) list += "POZICIJA_" + std::to_string(i) + ",";
  list += "AOP001,";
  EXPECT_EQ(Scalar("select count(*) from vars where position(trim(','||trim(var_id)||',')  in "
                   "cast(? as varchar(8191)))>0",
                   {list}),
            "1");

  // A parameter holding quotes is a value, nothing more.
  EXPECT_TRUE(db_.Query("select * from vars where var_id = ?", {"x' or '1'='1"}).rows.empty());

  // Columns are known without rows; aliases name them; doubles read with 15 digits.
  QueryResult empty = db_.Query("select var_id as naziv, 1e0/3 as trecina from vars where 1=0");
  EXPECT_EQ(empty.columns, (std::vector<std::string>{"NAZIV", "TRECINA"}));
  EXPECT_TRUE(empty.rows.empty());
  EXPECT_EQ(Scalar("select 1e0/3 from rdb$database"), "0.333333333333333");
  EXPECT_EQ(Scalar("select list(trim(var_id)) from vars where var_id starting with 'AOP'"),
            "AOP001,AOP002,AOP002");

  EXPECT_THROW(static_cast<void>(db_.Query("select * from vars where var_id = ?")), DatabaseError);
  EXPECT_THROW(static_cast<void>(db_.Query("select * from nema")), DatabaseError);
}

TEST_F(CheckOperationsTest, SelectPositionsFindsTheListedPositions) {
  auto ids = [](const QueryResult& result) {
    std::string text;
    for (const auto& row : result.rows) text += *row[0] + ";";
    return text;
  };
  using Table = WorkingDatabase::PositionTable;
  QueryResult vars = db_.SelectPositions(Table::kVars, " \tAOP002,VI_IZNOS\r\n");
  EXPECT_EQ(vars.columns.size(), 6u);
  EXPECT_EQ(vars.columns[0], "VAR_ID");
  EXPECT_EQ(ids(vars), "VI_IZNOS;VI_IZNOS;AOP002;AOP002;");
  // Blanks after the commas: only the first position is found.
  EXPECT_EQ(ids(db_.SelectPositions(Table::kVars, "AOP001, AOP002")), "AOP001;");
  // A quote in the list stays a value: nothing matches, nothing breaks.
  EXPECT_EQ(ids(db_.SelectPositions(Table::kVars, "X\"')>0 or 1=1 --")), "");

  auto inserts = db_.PrepareInserts();
  inserts->InsertAllVar({"AOP001", "", "", "n", "FIN", "Bilanca", 5, 3, "1.234,50", "", ""});
  QueryResult all = db_.SelectPositions(Table::kAllVars, "AOP001");
  ASSERT_EQ(all.rows.size(), 1u);
  EXPECT_EQ(all.columns.size(), 13u);
  EXPECT_EQ(all.rows[0][9], "1.234,50");
}

}  // namespace
}  // namespace kalvo
