/*
 * Manages one shared office connection: Start creates it on demand, Open hands each workbook a
 * share of it, and Shutdown or Release end it.
 */
#include "sheets/libre_office.h"

#include <cstdlib>

#include "sheets/lo_workbook.h"
#include "sheets/office_connection.h"

namespace kalvo {

bool DisplayAvailable() {
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (const char* v = std::getenv(var); v && *v) return true;
  }
  return false;
}

LibreOffice::LibreOffice(OfficeOptions options) : options_(std::move(options)) {}

LibreOffice::~LibreOffice() { Shutdown(); }

void LibreOffice::Start() {
  if (connection_ && connection_->alive()) return;
  if (connection_) connection_->Shutdown();  // a dead office: start a new one
  connection_ = std::make_shared<Connection>(options_);
  // Kept on this object, so StartSeconds still answers after Shutdown resets the connection.
  start_seconds_ = connection_->start_seconds();
}

std::unique_ptr<Spreadsheet> LibreOffice::Open(const std::filesystem::path& path) {
  Start();
  return std::make_unique<LoWorkbook>(connection_, path);
}

void LibreOffice::Shutdown() {
  if (connection_) connection_->Shutdown();
  connection_.reset();
}

bool LibreOffice::Release() {
  // Asked before Shutdown, which then runs in every case and clears connection_.
  const bool released = connection_ && connection_->Release();
  Shutdown();
  return released;
}

bool LibreOffice::Running() const { return connection_ && connection_->alive(); }

// Running() is checked first because connection_ may be null.
int LibreOffice::ProcessId() const { return Running() ? connection_->process_id() : -1; }

double LibreOffice::StartSeconds() const { return start_seconds_; }

}  // namespace kalvo
