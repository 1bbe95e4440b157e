/*
 * Starts one headless LibreOffice in SetUp and ends it in TearDown, keeping it and its options in
 * file-level state that the static calls hand to tests between the two.
 */
#include "sheets/lo_test_env.h"

#include <signal.h>

#include <cstdlib>

#include "common/folders.h"

namespace kalvo {

namespace fs = std::filesystem;

namespace {
std::unique_ptr<LibreOffice> office;
OfficeOptions options;
}  // namespace

void LoTestEnv::SetUp() {
  // The office pipe can close under a write while the office ends; that is an error, not a death.
  ::signal(SIGPIPE, SIG_IGN);
  // Reset so Options() matches the shared office's settings.
  options = OfficeOptions{};
  options.number_format = format_;
  options.headless = true;
  options.start_timeout = std::chrono::seconds(60);
  options.call_timeout = std::chrono::seconds(60);
  office = std::make_unique<LibreOffice>(options);
  office->Start();
  std::printf("LibreOffice (%s) started in %.3f s\n", format_.locale.c_str(),
              office->StartSeconds());
}

void LoTestEnv::TearDown() {
  auto started = std::chrono::steady_clock::now();
  if (office) office->Shutdown();
  // After this reset, Office() must not be called until the next SetUp.
  office.reset();
  std::printf("LibreOffice shut down in %.3f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

LibreOffice& LoTestEnv::Office() { return *office; }

OfficeOptions LoTestEnv::Options() { return options; }

fs::path LoTestEnv::Workbook(const std::string& name) {
  return fs::path(KALVO_SHEETS_DATA) / name;
}

fs::path LoTestEnv::Scratch(const std::string& name) {
  fs::path dir = TempFolder() / "scratch" / name;
  // Removing first leaves the folder empty even after an earlier run.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::unique_ptr<LoWorkbook> OpenLo(const fs::path& path) {
  std::unique_ptr<Spreadsheet> sheet = LoTestEnv::Office().Open(path);
  auto* lo = dynamic_cast<LoWorkbook*>(sheet.get());
  // When the cast fails, sheet still owns and deletes the object.
  if (lo == nullptr) return nullptr;
  // Released only after the cast succeeds, handing ownership to the returned pointer.
  sheet.release();
  return std::unique_ptr<LoWorkbook>(lo);
}

}  // namespace kalvo
