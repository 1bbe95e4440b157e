// Google Benchmark measurement of the report comparison: two reports of 5,000 positions each
// (4,000 ordinary positions and 1,000 values in 200 line-item rows), written once into the
// private temporary folder, then read with libxml2 and compared as kalvo-cli compare does. One
// value in ten differs, a few rows are only in one report. Goal: well under one second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "common/folders.h"
#include "compare/compare_settings.h"
#include "compare/comparison.h"
#include "compare/comparison_json.h"
#include "compare/comparison_text.h"
#include "compare/report_file.h"
#include "text/text_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPositions = 4000;
constexpr int kRows = 200;
constexpr int kRowValues = 5;

std::string Amount(int i, bool changed) {
  const long long cents = 100000LL + 7919LL * i + (changed ? 5000000LL : 0);
  return std::to_string(cents / 100) + "." + std::to_string(10 + cents % 90);
}

// One report; `current` changes every tenth value and keeps other rows at the block's end.
std::string MakeReport(bool current) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PELORIN verzija=\"1.3\">\r\n"
                    "  <Zaglavlje><VrstaIzvjesca>T</VrstaIzvjesca><Godina>2025</Godina>"
                    "<Razdoblje>" + std::string(current ? "4" : "3") + "</Razdoblje></Zaglavlje>\r\n  <Podaci>\r\n";
  for (int i = 0; i < kPositions; ++i) {
    const std::string name = "Pozicija" + std::to_string(i);
    xml += "    <" + name + ">" + Amount(i, current && i % 10 == 0) + "</" + name + ">\r\n";
  }
  xml += "  </Podaci>\r\n  <Blok>\r\n";
  for (int r = 0; r < kRows; ++r) {
    const int key = current && r % 50 == 0 ? 100000 + r : r;  // four rows only in one report
    xml += "    <Red>\r\n      <Oznaka>" + std::to_string(key) + "</Oznaka>\r\n";
    for (int v = 1; v < kRowValues; ++v) {
      xml += "      <Iznos" + std::to_string(v) + ">" +
             Amount(r * kRowValues + v, current && (r + v) % 10 == 0) + "</Iznos" +
             std::to_string(v) + ">\r\n";
    }
    xml += "    </Red>\r\n";
  }
  return xml + "  </Blok>\r\n</PELORIN>\r\n";
}

kalvo::CompareSettings MakeSettings() {
  kalvo::CompareSettings settings;
  for (int i = 0; i < kPositions; ++i) {
    settings.positions["Pozicija" + std::to_string(i)] = {"AOP " + std::to_string(i), true, true,
                                                          "1. Bilanca", 5 + i, 4};
  }
  kalvo::CompareBlock block{"B_1", "Red", "Blok", {"Oznaka"}, {"Oznaka"}};
  for (int v = 1; v < kRowValues; ++v) {
    block.elements.push_back("Iznos" + std::to_string(v));
    settings.positions["Iznos" + std::to_string(v)] = {"Iznos", true, false, "12. VI", 7, 3 + v};
  }
  settings.blocks.push_back(block);
  return settings;
}

struct Files {
  Files() {
    const fs::path folder = kalvo::TempFolder() / "compare-bench";
    fs::create_directories(folder);
    previous = folder / "previous.xml";
    current = folder / "current.xml";
    kalvo::WriteFileBytes(previous, MakeReport(false));
    kalvo::WriteFileBytes(current, MakeReport(true));
  }
  fs::path previous;
  fs::path current;
};

const Files& TheFiles() {
  static const Files files;
  return files;
}

// What kalvo-cli compare does after loading the settings: read, compare, table and JSON.
void BM_ReadAndCompare5000(benchmark::State& state) {
  const Files& files = TheFiles();
  const kalvo::CompareSettings settings = MakeSettings();
  std::size_t differences = 0;
  for (auto _ : state) {
    const kalvo::ReportFile previous = kalvo::ReadReportFile(files.previous);
    const kalvo::ReportFile current = kalvo::ReadReportFile(files.current);
    const kalvo::Comparison comparison =
        kalvo::CompareReports(previous, current, settings, kalvo::CompareLimits{});
    differences = comparison.differences.size();
    benchmark::DoNotOptimize(kalvo::ComparisonTable(comparison));
    benchmark::DoNotOptimize(kalvo::ComparisonJson(comparison, 1));
  }
  state.counters["differences"] = static_cast<double>(differences);
}
BENCHMARK(BM_ReadAndCompare5000)->Unit(benchmark::kMillisecond);

// The comparison alone, on reports already read.
void BM_Compare5000(benchmark::State& state) {
  const Files& files = TheFiles();
  const kalvo::CompareSettings settings = MakeSettings();
  const kalvo::ReportFile previous = kalvo::ReadReportFile(files.previous);
  const kalvo::ReportFile current = kalvo::ReadReportFile(files.current);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        kalvo::CompareReports(previous, current, settings, kalvo::CompareLimits{}));
  }
}
BENCHMARK(BM_Compare5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
