// Speed of the working database: a run's positions inserted (VARS and ALL_VARS) and its scalar
// checks, through our layer.
//
//   kalvo_db_bench                          Google Benchmark: single inserts and checks
//   kalvo_db_bench --create DB              creates an empty working database at DB
//   kalvo_db_bench --workload DB N M        one run: empty, N positions, M scalar checks;
//                                           prints its phase times in ms
//   kalvo_db_bench --isql-script FILE N M   the same run as SQL for Firebird's isql
//                                           (FILE.inserts.sql, FILE.checks.sql)
//
// bench/run_db_bench.sh runs the workload both ways on the same machine and prints the ratio.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "common/folders.h"
#include "db/engine_environment.h"
#include "db/working_database.h"

namespace kalvo {
namespace {

std::string PositionName(int i) {
  char name[16];
  std::snprintf(name, sizeof(name), "P%05d", i);
  return name;
}

std::string Value(int i) {
  char text[32];
  std::snprintf(text, sizeof(text), "%d.25", i);
  return text;
}

VarsRow Var(int i) { return {PositionName(i), Value(i), "", "", -1, -1}; }

AllVarsRow AllVar(int i) {
  return {PositionName(i), "",         "",           "decimal_18_2", "FIN", "Bilanca", i, 3,
          Value(i),        "", ""};
}

// Check k compares the sums of two pairs of neighbouring positions; it passes.
std::string Check(int k, int positions) {
  int a = 2 + (k * 7) % (positions - 3);
  int b = a + 1;
  std::string g = "(select var_num from get_val('";
  return "select case when " + g + PositionName(a) + "'))+" + g + PositionName(b + 1) +
         "')) = " + g + PositionName(a + 1) + "'))+" + g + PositionName(b) +
         "')) then 1 else 0 end from rdb$database";
}

// A text as an SQL literal, for the isql script.
std::string Literal(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// CPU time of the whole process (engine threads included), in milliseconds.
double ProcessCpuMilliseconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Prints the phase times in milliseconds: "attach+empty inserts checks checks_cpu".
int Workload(const std::string& path, int positions, int checks) {
  auto start = std::chrono::steady_clock::now();
  WorkingDatabase db;
  db.Connect(path);
  std::string message;
  if (!db.ExecNonQuery("delete from vars", &message) ||
      !db.ExecNonQuery("delete from all_vars", &message)) {
    throw DatabaseError(message);
  }
  double open_ms = MillisecondsSince(start);
  start = std::chrono::steady_clock::now();
  auto inserts = db.PrepareInserts();
  inserts->Begin();
  for (int i = 1; i <= positions; ++i) {
    if (!inserts->InsertVar(Var(i), &message)) {
      std::cerr << message << "\n";
      return 1;
    }
    inserts->InsertAllVar(AllVar(i));
  }
  inserts->Commit();
  inserts.reset();
  double insert_ms = MillisecondsSince(start);
  start = std::chrono::steady_clock::now();
  double cpu_start = ProcessCpuMilliseconds();
  int failed = 0;
  {
    WorkingDatabase::ReadSession reading(db);  // as the run's check phase reads
    for (int k = 0; k < checks; ++k) {
      if (!db.RunScalarCheck(Check(k, positions), &message)) ++failed;
    }
  }
  double check_ms = MillisecondsSince(start);
  double check_cpu_ms = ProcessCpuMilliseconds() - cpu_start;
  db.Disconnect();
  std::printf("%.1f %.1f %.1f %.1f\n", open_ms, insert_ms, check_ms, check_cpu_ms);
  if (failed != 0) {
    std::cerr << failed << " checks failed: " << message << "\n";
    return 1;
  }
  return 0;
}

// Writes FILE.inserts.sql (empty the tables, insert, commit) and FILE.checks.sql (the checks).
int WriteIsqlScript(const std::string& file, int positions, int checks) {
  std::ofstream out(file + ".inserts.sql", std::ios::binary);
  out << "delete from vars;\ndelete from all_vars;\ncommit;\n";
  for (int i = 1; i <= positions; ++i) {
    VarsRow v = Var(i);
    out << "insert into vars (var_id,var_num,group_node,group_id,excelr,excelc) values ("
        << Literal(v.var_id) << "," << Literal(v.var_num) << ",'','',-1,-1);\n";
    AllVarsRow a = AllVar(i);
    out << "insert into all_vars (var_id,group_node,group_id,datatype,excelfilev,excelsheet,"
           "excelr,excelc,var_txt,var_msg,is_dummy) values ("
        << Literal(a.var_id) << ",'',''," << Literal(a.datatype) << "," << Literal(a.excelfilev)
        << "," << Literal(a.excelsheet) << "," << a.excelr << "," << a.excelc << ","
        << Literal(a.var_txt) << ",'','');\n";
  }
  out << "commit;\n";
  std::ofstream check_out(file + ".checks.sql", std::ios::binary);
  check_out << "set heading off;\n";
  for (int k = 0; k < checks; ++k) check_out << Check(k, positions) << ";\n";
  check_out << "commit;\n";
  return out && check_out ? 0 : 1;
}

// Google Benchmark part: one database for all of them.
WorkingDatabase& SharedDatabase() {
  static WorkingDatabase* db = [] {
    auto* d = new WorkingDatabase();
    auto path = TempFolder() / "kalvo_bench.fdb";
    std::string message;
    if (!d->CreateWorkingDatabase(path, &message)) {
      std::cerr << message << "\n";
      std::exit(1);
    }
    d->Connect(path);
    auto inserts = d->PrepareInserts();
    inserts->Begin();
    for (int i = 1; i <= 5000; ++i) {
      if (!inserts->InsertVar(Var(i))) throw DatabaseError("insert failed");
      inserts->InsertAllVar(AllVar(i));
    }
    inserts->Commit();
    return d;
  }();
  return *db;
}

void BM_ScalarCheck(benchmark::State& state) {
  WorkingDatabase& db = SharedDatabase();
  std::string message;
  int k = 0;
  for (auto _ : state) {
    if (!db.RunScalarCheck(Check(k++ % 500, 5000), &message)) state.SkipWithError("check failed");
  }
}
BENCHMARK(BM_ScalarCheck);

void BM_InsertPositionInBatch(benchmark::State& state) {
  WorkingDatabase& db = SharedDatabase();
  auto inserts = db.PrepareInserts();
  inserts->Begin();
  int i = 0;
  for (auto _ : state) {
    if (!inserts->InsertVar(Var(10000 + i % 1000))) throw DatabaseError("insert failed");
    inserts->InsertAllVar(AllVar(10000 + i % 1000));
    ++i;
  }
  inserts->Rollback();
}
BENCHMARK(BM_InsertPositionInBatch);

}  // namespace
}  // namespace kalvo

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  try {
    kalvo::PrepareDatabaseEngine();
    if (mode == "--create" && argc == 3) {
      kalvo::WorkingDatabase db;
      std::string message;
      if (!db.CreateWorkingDatabase(argv[2], &message)) {
        std::cerr << message << "\n";
        return 1;
      }
      return 0;
    }
    if (mode == "--workload" && argc == 5) {
      return kalvo::Workload(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    }
    if (mode == "--isql-script" && argc == 5) {
      return kalvo::WriteIsqlScript(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
