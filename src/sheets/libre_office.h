// The spreadsheet application on this platform: LibreOffice Calc driven through UNO. One office
// process per LibreOffice object (one per program run), started on first use with a private
// profile under TempFolder(), reached over a named pipe, and shut down when the object goes.
#ifndef KALVO_SHEETS_LIBRE_OFFICE_H_
#define KALVO_SHEETS_LIBRE_OFFICE_H_

#include <chrono>
#include <filesystem>
#include <memory>

#include "common/number_format.h"
#include "sheets/spreadsheet.h"

namespace kalvo {

struct OfficeOptions {
  // The locale the workbooks display their numbers in (number_format.locale, e.g. "hr-HR" shows
  // 1.234,50, "en-US" 1,234.50). Value typing must be given the same NumberFormat.
  NumberFormat number_format;
  // true: no window system (command line, tests). false: the office may show documents; needs a
  // display (see DisplayAvailable()). Documents are loaded hidden either way.
  bool headless = true;
  // Where the private profile, the pipe's log and scratch files go; empty means TempFolder().
  std::filesystem::path work_folder;
  // The LibreOffice installation (its program/ folder holds soffice.bin); empty means found.
  std::filesystem::path install_folder;
  // The office keeper program (kalvo-office-keeper). With it an office with windows may be left
  // to the user when this program ends (Release); without it, or headless, the office always
  // ends with this program.
  std::filesystem::path keeper_program;
  // Longest wait for the office to accept the connection.
  std::chrono::milliseconds start_timeout{60000};
  // Longest wait for one call (loading a workbook, exporting a sheet ...). When it passes the
  // office is taken as hung: it is killed and the call fails with SpreadsheetError.
  std::chrono::milliseconds call_timeout{120000};
};

// Whether a window system is reachable (DISPLAY or WAYLAND_DISPLAY set).
bool DisplayAvailable();

class LibreOffice : public SpreadsheetApplication {
 public:
  // Starts nothing yet: the office starts with Start or the first workbook opened.
  explicit LibreOffice(OfficeOptions options);
  // Shuts the office down (Shutdown()).
  ~LibreOffice() override;
  LibreOffice(const LibreOffice&) = delete;
  LibreOffice& operator=(const LibreOffice&) = delete;

  // Starts the office now if it is not running (Open starts it on first use). Throws
  // SpreadsheetError when it cannot be started or does not answer within start_timeout.
  void Start();

  // Opens a workbook hidden, as its own document with its own active sheet and selection. The
  // returned instance may outlive this object; its calls then fail with SpreadsheetError.
  std::unique_ptr<Spreadsheet> Open(const std::filesystem::path& path) override;

  // Closes every document without saving, ends the office and waits for it (killing it when it
  // does not end in time), and removes the private profile. Safe to call more than once.
  void Shutdown();

  // Leaves the office running for the user with the workbooks it shows, when it has a keeper and
  // shows any: the hidden documents are closed and the connection dropped; the keeper removes the
  // private profile once the user has closed the office. Shuts the office down otherwise.
  // Returns whether the office was left running.
  bool Release();

  // Whether Release can leave the office running for the user (an office with windows and a
  // keeper).
  bool CanOutlive() const { return !options_.headless && !options_.keeper_program.empty(); }
  // Whether the office process runs now.
  bool Running() const;
  // The office's process id while it runs, -1 otherwise (for diagnostics).
  int ProcessId() const;
  // Seconds the last start took until the office answered.
  double StartSeconds() const;

  // Shared with the instances: the connection to the running office.
  class Connection;

 private:
  OfficeOptions options_;
  std::shared_ptr<Connection> connection_;
  double start_seconds_ = 0;
};

}  // namespace kalvo

#endif  // KALVO_SHEETS_LIBRE_OFFICE_H_
