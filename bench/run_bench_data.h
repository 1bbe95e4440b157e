// The generated input of the run benchmark: a settings package source folder and two flat ODF
// workbooks, sized by BenchSize.
#ifndef KALVO_BENCH_RUN_BENCH_DATA_H_
#define KALVO_BENCH_RUN_BENCH_DATA_H_

#include <filesystem>
#include <string>
#include <vector>

namespace kalvo::bench {

struct BenchSize {
  int fin_sheets = 10;        // FIN sheets "S01".., each with rows_per_sheet numeric positions
  int rows_per_sheet = 300;
  int text_positions = 200;   // text positions on DOD "Podaci"
  int scalar_checks = 400;
  int line_checks = 20;
};

// A cell the benchmark's floor reads: workbook ("FIN"/"DOD"), sheet name, row, column.
struct BenchCell {
  std::string book;
  std::string sheet;
  int row = 0;
  int column = 0;
};

struct BenchData {
  std::filesystem::path settings_source;  // CSVs and files for BuildPackage
  std::filesystem::path fin;              // .fods
  std::filesystem::path dod;              // .fods
  int positions = 0;                      // ordinary positions
  int line_item_cells = 0;                // cells of the two blocks
  std::vector<BenchCell> cells;           // every cell the run reads, in the run's order
  std::vector<std::string> scalar_checks;  // the check queries
  std::vector<std::string> line_checks;
};

// Writes the source folder and the workbooks under `folder`.
BenchData GenerateBenchData(const std::filesystem::path& folder, const BenchSize& size);

}  // namespace kalvo::bench

#endif  // KALVO_BENCH_RUN_BENCH_DATA_H_
