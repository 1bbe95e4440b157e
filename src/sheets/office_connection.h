// The connection to one running office (internal to the LibreOffice backend): the process, the
// UNO bridge over a named pipe, the desktop, the watchdog that bounds every call, and the open
// documents. Shared by the LibreOffice object and the workbooks opened through it.
#ifndef KALVO_SHEETS_OFFICE_CONNECTION_H_
#define KALVO_SHEETS_OFFICE_CONNECTION_H_

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

#include <filesystem>
#include <initializer_list>
#include <utility>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "common/errors.h"
#include "sheets/call_watchdog.h"
#include "sheets/libre_office.h"
#include "sheets/lo_window_placement.h"
#include "sheets/office_process.h"

namespace kalvo {

namespace uno = ::com::sun::star::uno;

std::string Utf8(const rtl::OUString& s);
rtl::OUString OUStr(const std::string& s);

// The local UNO environment (of the office installation of `options`), through which an office is
// reached over its pipe. Throws SpreadsheetError when it cannot be started.
uno::Reference<uno::XComponentContext> LocalUnoContext(const OfficeOptions& options);

// The address of the component context of the office listening on the pipe `pipe`.
rtl::OUString OfficeContextUrl(const std::string& pipe);
// The desktop of the office listening on `pipe`, over a new connection of its own. Throws
// uno::Exception when no office answers there.
uno::Reference<::com::sun::star::frame::XDesktop2> RemoteDesktop(const std::string& pipe);

// The window (frame) of a document's current view; null when it has none.
uno::Reference<::com::sun::star::frame::XFrame> DocumentFrame(
    const uno::Reference<uno::XInterface>& document);
// Whether the window `frame` is shown on the screen (false for a null one).
bool FrameVisible(const uno::Reference<::com::sun::star::frame::XFrame>& frame);

// A media descriptor: (name, value) pairs as a sequence of property values.
uno::Sequence<::com::sun::star::beans::PropertyValue> Props(
    std::initializer_list<std::pair<const char*, uno::Any>> values);

class LibreOffice::Connection {
 public:
  // Starts the office and connects to it; throws SpreadsheetError.
  explicit Connection(const OfficeOptions& options);
  ~Connection();

  // Runs `f` (which makes UNO calls) under the call time-out. A UNO exception becomes a
  // SpreadsheetError naming `what`; a hung office is killed and reported; a dead one too.
  template <typename F>
  auto Call(const std::string& what, F&& f) -> decltype(f()) {
    if (!alive_) throw SpreadsheetError("LibreOffice nije pokrenut (" + what + ")");
    try {
      CallWatchdog::Scope scope(*watchdog_, options_.call_timeout);
      return f();
    } catch (const ::com::sun::star::lang::DisposedException& e) {
      throw Failure(what, Utf8(e.Message), /*disposed=*/true);
    } catch (const uno::Exception& e) {
      throw Failure(what, Utf8(e.Message), /*disposed=*/false);
    }
  }

  // Loads a document hidden; throws SpreadsheetError (with the file's name) when it cannot.
  uno::Reference<::com::sun::star::lang::XComponent> Load(const std::filesystem::path& path);
  // A visible window of `path` from an earlier run whose document is unchanged since it was
  // shown: hidden, taken out of the documents and returned for the next load; null otherwise.
  uno::Reference<::com::sun::star::frame::XFrame> TakeShownWindow(const std::filesystem::path& path);
  // The size and state the window `frame` had when TakeShownWindow took it, once (the new load
  // puts the office's default in their stead); nullopt for any other window.
  std::optional<WindowPlacement> TakeEarlierPlacement(
      const uno::Reference<::com::sun::star::frame::XFrame>& frame);
  // A document loaded from a private copy of its file `path` (see Load) is stored into that copy
  // with its marks and loaded again read-only into its window, the copy itself made read-only:
  // the user can save it only under a name of their own, never into the copy, which goes with
  // the office's folder. Returns the document now in the window (`document` itself when it was
  // loaded from `path`).
  uno::Reference<::com::sun::star::lang::XComponent> LockPrivateCopy(
      const uno::Reference<::com::sun::star::lang::XComponent>& document,
      const std::filesystem::path& path);
  // How many document windows (frames) the office has, hidden ones included (tests).
  int WindowCount();
  // Closes a document without saving; errors are swallowed.
  void Close(const uno::Reference<::com::sun::star::lang::XComponent>& document);

  // A fresh file name in the private scratch folder.
  std::filesystem::path ScratchFile(const std::string& extension);

  bool headless() const { return options_.headless; }
  const NumberFormat& number_format() const { return options_.number_format; }
  // The office's component context (for its services), valid while alive().
  const uno::Reference<uno::XComponentContext>& remote() const { return remote_; }
  bool alive() const { return alive_; }
  int process_id() const { return process_ ? process_->pid() : -1; }
  double start_seconds() const { return start_seconds_; }

  // Closes every document, ends the office (killing it after a grace period) and removes the
  // profile. Safe to call more than once.
  void Shutdown();
  // Closes the hidden documents and leaves the office with its visible ones to the user (see
  // LibreOffice::Release); then this connection is ended. False (nothing changes) without a
  // keeper, a live office or a visible document.
  bool Release();

 private:
  // The error for a failed call; marks the office dead when the process is gone, hung (killed)
  // or its bridge is broken (`disposed`).
  SpreadsheetError Failure(const std::string& what, const std::string& message, bool disposed);
  // Whether the office answers a call on its desktop (its bridge works).
  bool BridgeAnswers();
  // Drops from the open documents those the user has closed in the office.
  void ForgetClosedDocuments();
  void Launch(const std::filesystem::path& soffice, const std::vector<std::string>& args);
  void Connect();
  void CheckSeparators();

  OfficeOptions options_;
  std::filesystem::path folder_;  // profile, log and scratch files of this office
  std::string pipe_name_;
  std::unique_ptr<OfficeProcess> process_;
  std::unique_ptr<CallWatchdog> watchdog_;
  uno::Reference<uno::XComponentContext> remote_;
  uno::Reference<::com::sun::star::frame::XDesktop2> desktop_;
  std::vector<uno::Reference<::com::sun::star::lang::XComponent>> documents_;
  // The windows TakeShownWindow took, with their place at that moment.
  std::vector<std::pair<uno::Reference<::com::sun::star::frame::XFrame>, WindowPlacement>>
      taken_placements_;
  bool alive_ = false;
  double start_seconds_ = 0;
  int scratch_counter_ = 0;
};

}  // namespace kalvo

#endif  // KALVO_SHEETS_OFFICE_CONNECTION_H_
