// Results read back as text are Firebird 3.0's on every supported engine: a newer engine's wider
// result types (INT128 for NUMERIC(18) arithmetic and sums) are bound to 3.0's.
#include <gtest/gtest.h>

#include <string>

#include "db/db_test_support.h"
#include "db/working_database.h"

namespace kalvo {
namespace {

class LegacyTypesTest : public WorkingDatabaseTest {
 protected:
  void SetUp() override {
    WorkingDatabaseTest::SetUp();
    std::string message;
    ASSERT_TRUE(db_.ExecNonQuery("create table amounts (a numeric(18,2), b numeric(18,2))",
                                 &message))
        << message;
    for (const char* row : {"(1.50, 2.00)", "(7.00, 2.00)", "(-0.25, 4.00)"}) {
      ASSERT_TRUE(db_.ExecNonQuery(std::string("insert into amounts values ") + row, &message))
          << message;
    }
  }
};

TEST_F(LegacyTypesTest, NumericArithmeticReadsBackAsOnFirebird3) {
  const struct {
    const char* what;
    const char* sql;
    const char* text;
  } cases[] = {
      {"product", "select a * b from amounts where a = 1.50", "3"},
      {"product with a fraction", "select a * b from amounts where a = -0.25", "-1"},
      {"quotient", "select a / b from amounts where a = 7.00", "3.5"},
      {"quotient cut to the scale", "select b / a from amounts where a = 7.00", "0.2857"},
      {"sum", "select sum(a) from amounts", "8.25"},
      {"sum of products", "select sum(a * b) from amounts", "16"},
      {"product in a check's comparison",
       "select iif(sum(a * b) = 16, 'da', 'ne') || ':' || sum(a * b) from amounts", "da:16.0000"},
  };
  for (const auto& c : cases) EXPECT_EQ(Scalar(c.sql), c.text) << c.what << ": " << c.sql;
}

}  // namespace
}  // namespace kalvo
