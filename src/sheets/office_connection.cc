#include "sheets/office_connection.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/frame/XFramesSupplier.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/i18n/LocaleData2.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/sheet/XCalculatable.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <osl/file.hxx>
#include <sys/stat.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <system_error>
#include <thread>

#include "common/folders.h"
#include "sheets/office_leftovers.h"
#include "sheets/office_profile.h"
#include "sheets/workbook_file.h"

namespace kalvo {

namespace fs = std::filesystem;
namespace css = ::com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

std::string Utf8(const rtl::OUString& s) {
  rtl::OString o = rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8);
  return std::string(o.getStr(), o.getLength());
}

rtl::OUString OUStr(const std::string& s) {
  return rtl::OStringToOUString(rtl::OString(s.data(), static_cast<sal_Int32>(s.size())),
                                RTL_TEXTENCODING_UTF8);
}

css::uno::Sequence<css::beans::PropertyValue> Props(
    std::initializer_list<std::pair<const char*, css::uno::Any>> values) {
  css::uno::Sequence<css::beans::PropertyValue> props(static_cast<sal_Int32>(values.size()));
  css::beans::PropertyValue* out = props.getArray();
  for (const auto& [name, value] : values) {
    out->Name = rtl::OUString::createFromAscii(name);
    out->Value = value;
    ++out;
  }
  return props;
}

namespace {

// What the office's environment adds to ours. The office writes each exported sheet to a file
// named after the sheet ("<name>-<sheet name>.csv"); without a UTF-8 character set (no locale at
// all, as under cron or "env -i") it cannot name a file after a sheet such as "10. Opći podaci".
// C.UTF-8 changes nothing else: the number format is set explicitly.
std::vector<std::string> OfficeEnvironment() {
  bool utf8 = false;
  if (locale_t own = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
    utf8 = std::string(nl_langinfo_l(CODESET, own)) == "UTF-8";
    freelocale(own);
  }
  if (utf8) return {};
  return {"LC_ALL=C.UTF-8"};
}

// The office's exit code for "start me again".
constexpr int kRestartRequested = 81;

fs::path InstallFolder(const OfficeOptions& options) {
  return options.install_folder.empty() ? fs::path(KALVO_LO_HOME) : options.install_folder;
}

}  // namespace

Reference<css::uno::XComponentContext> LocalUnoContext(const OfficeOptions& options) {
  // Bootstrapped once per process and kept to its end (remote references may be released late,
  // during static destruction).
  const fs::path install = InstallFolder(options);
  static Reference<css::uno::XComponentContext>* context = nullptr;
  if (context == nullptr) {
    if (std::getenv("URE_BOOTSTRAP") == nullptr) {
      std::string rc = "vnd.sun.star.pathname:" + (install / "program" / "fundamentalrc").string();
      ::setenv("URE_BOOTSTRAP", rc.c_str(), 1);
    }
    try {
      context = new Reference<css::uno::XComponentContext>(
          cppu::defaultBootstrap_InitialComponentContext());
    } catch (const css::uno::Exception& e) {
      throw SpreadsheetError("Ne mogu pokrenuti UNO: " + Utf8(e.Message));
    }
  }
  return *context;
}

rtl::OUString OfficeContextUrl(const std::string& pipe) {
  return OUStr("uno:pipe,name=" + pipe + ";urp;StarOffice.ComponentContext");
}

Reference<css::frame::XDesktop2> RemoteDesktop(const std::string& pipe) {
  Reference<css::uno::XComponentContext> remote(
      css::bridge::UnoUrlResolver::create(LocalUnoContext(OfficeOptions{}))
          ->resolve(OfficeContextUrl(pipe)),
      UNO_QUERY_THROW);
  return css::frame::Desktop::create(remote);
}

Reference<css::frame::XFrame> DocumentFrame(const Reference<css::uno::XInterface>& document) {
  Reference<css::frame::XModel> model(document, UNO_QUERY);
  Reference<css::frame::XController> controller =
      model.is() ? model->getCurrentController() : nullptr;
  return controller.is() ? controller->getFrame() : nullptr;
}

bool FrameVisible(const Reference<css::frame::XFrame>& frame) {
  Reference<css::awt::XWindow2> window(frame.is() ? frame->getContainerWindow() : nullptr,
                                       UNO_QUERY);
  return window.is() && window->isVisible();
}

namespace {

std::string UniqueName() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  char buf[64];
  // Earlier versions' sweeps, which went by process id alone, never match "kalvo-".
  std::snprintf(buf, sizeof buf, "kalvo-%d_%d_%08x", static_cast<int>(::getpid()),
                counter.fetch_add(1), rd());
  return buf;
}

// How every workbook is loaded: hidden (shown at the end of a run), its macros never run and its
// links never updated.
css::uno::Sequence<css::beans::PropertyValue> LoadArguments(bool read_only) {
  return Props({{"Hidden", css::uno::Any(true)},
                {"MacroExecutionMode", css::uno::Any(sal_Int16(0))},
                {"UpdateDocMode", css::uno::Any(sal_Int16(0))},
                {"ReadOnly", css::uno::Any(read_only)}});
}

const std::vector<std::string> kQuietStart = {"--invisible", "--nologo", "--norestore",
                                              "--nodefault", "--nolockcheck"};

// A profile the office has initialised once, kept per user and installation and copied for every
// start: a new profile costs ~0.5 s more and makes the first accepting start end with exit code
// 81 to be started again. Returns "" when it cannot be made (a fresh profile is used then).
fs::path ProfileTemplate(const fs::path& base, const fs::path& install, const fs::path& soffice,
                         std::chrono::milliseconds timeout) {
  std::string id = OfficeVersion(install) + "-" + OfficeBuildId(install);
  for (char& c : id) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
  }
  fs::path ready = base / ("office-template-" + id);
  std::error_code ec;
  if (fs::is_directory(ready / "user", ec)) return ready;
  fs::path staging = base / ("office-template-new-" + UniqueName());
  try {
    WriteOfficeProfile(staging / "profile", "en-US", install);
    std::vector<std::string> args = {"--headless", "--terminate_after_init",
                                     "-env:UserInstallation=" + FileUrl(staging / "profile")};
    args.insert(args.end(), kQuietStart.begin(), kQuietStart.end());
    EnsurePrivateFolder(staging / "tmp");
    OfficeProcess init(soffice, args, {"TMPDIR=" + (staging / "tmp").string()},
                       staging / "init.log");
    if (!init.WaitExit(timeout)) init.Kill();
    if (init.ExitCode() == 0) {
      fs::rename(staging / "profile", ready, ec);  // another program may have won the race
    }
  } catch (const Error&) {
    // Only slower.
  }
  fs::remove_all(staging, ec);
  return fs::is_directory(ready / "user", ec) ? ready : fs::path();
}

}  // namespace

LibreOffice::Connection::Connection(const OfficeOptions& options) : options_(options) {
  auto started = std::chrono::steady_clock::now();
  fs::path install = InstallFolder(options_);
  fs::path soffice = install / "program" / "soffice.bin";
  if (!fs::exists(soffice)) {
    throw SpreadsheetError("LibreOffice nije instaliran (nema " + soffice.string() + ")");
  }
  fs::path base = options_.work_folder.empty() ? TempFolder() : options_.work_folder;
  RemoveDeadOfficeLeftovers(base);
  pipe_name_ = UniqueName();
  folder_ = base / ("office-" + pipe_name_);
  try {
    EnsurePrivateFolder(folder_);
    fs::path ready = ProfileTemplate(base, install, soffice, options_.start_timeout);
    if (!ready.empty()) fs::copy(ready, folder_ / "profile", fs::copy_options::recursive);
    WriteOfficeProfile(folder_ / "profile", OfficeLocale(options_.number_format), install,
                       /*user_work=*/!options_.headless && !options_.keeper_program.empty());
  } catch (const std::exception& e) {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    throw SpreadsheetError(std::string("Ne mogu pripremiti profil LibreOfficea: ") + e.what());
  }

  std::vector<std::string> args;
  if (options_.headless) args.push_back("--headless");
  args.insert(args.end(), kQuietStart.begin(), kQuietStart.end());
  if (!options_.headless && !options_.keeper_program.empty()) {
    // Shown, and with its document recovery: its keeper starts it again on this profile should it
    // end unasked while it holds the user's work.
    args.erase(std::find(args.begin(), args.end(), "--invisible"));
    args.erase(std::find(args.begin(), args.end(), "--norestore"));
  }
  args.push_back("--accept=pipe,name=" + pipe_name_ + ";urp;StarOffice.ComponentContext");
  args.push_back("-env:UserInstallation=" + FileUrl(folder_ / "profile"));
  try {
    // A new profile makes the office end once with exit code 81 and ask to be started again
    // (the launcher would do this for us; we start the office itself).
    for (int attempt = 0;; ++attempt) {
      Launch(soffice, args);
      try {
        Connect();
        break;
      } catch (const SpreadsheetError&) {
        if (attempt >= 2 || process_->Running() || process_->ExitCode() != kRestartRequested) {
          throw;
        }
      }
    }
    alive_ = true;
    CheckSeparators();
  } catch (...) {
    Shutdown();
    throw;
  }
  start_seconds_ =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

LibreOffice::Connection::~Connection() { Shutdown(); }

void LibreOffice::Connection::Launch(const fs::path& soffice,
                                     const std::vector<std::string>& args) {
  watchdog_.reset();
  // The office's own temporary files (it leaves some behind even when it ends normally) go into
  // its folder, which is removed with it, or swept once its program is gone.
  const fs::path temp = folder_ / "tmp";
  EnsurePrivateFolder(temp);
  std::vector<std::string> environment = OfficeEnvironment();
  environment.push_back("TMPDIR=" + temp.string());
  // An office with windows is watched by its keeper, so that its workbooks may stay open for the
  // user once this program ends.
  process_.reset();  // and its keeper, before the next one takes the folder's lock
  std::optional<OfficeKeeper> keeper;
  if (!options_.headless && !options_.keeper_program.empty()) {
    keeper = OfficeKeeper{options_.keeper_program, folder_, pipe_name_};
  }
  process_ = std::make_unique<OfficeProcess>(soffice, args, environment, folder_ / "soffice.log",
                                             keeper ? &*keeper : nullptr);
  pid_t pid = process_->pid();
  watchdog_ = std::make_unique<CallWatchdog>([pid] { ::kill(-pid, SIGKILL); });
}

void LibreOffice::Connection::Connect() {
  Reference<css::uno::XComponentContext> local = LocalUnoContext(options_);
  Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
  const rtl::OUString url = OfficeContextUrl(pipe_name_);
  auto deadline = std::chrono::steady_clock::now() + options_.start_timeout;
  while (true) {
    try {
      remote_.set(resolver->resolve(url), UNO_QUERY_THROW);
      break;
    } catch (const css::connection::NoConnectException&) {
      // Not listening yet.
    } catch (const css::uno::Exception& e) {
      throw SpreadsheetError("Ne mogu se spojiti na LibreOffice: " + Utf8(e.Message));
    }
    if (!process_->Running()) {
      throw SpreadsheetError("LibreOffice se nije pokrenuo (" + process_->ExitDescription() +
                             "): " + process_->LogTail());
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      throw SpreadsheetError("LibreOffice se nije javio u " +
                             std::to_string(options_.start_timeout.count() / 1000) + " s");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  try {
    CallWatchdog::Scope scope(*watchdog_, options_.call_timeout);
    desktop_ = css::frame::Desktop::create(remote_);
  } catch (const css::uno::Exception& e) {
    throw SpreadsheetError("LibreOffice ne daje radnu površinu: " + Utf8(e.Message));
  }
}

void LibreOffice::Connection::CheckSeparators() {
  std::string tag = OfficeLocale(options_.number_format);
  css::lang::Locale locale;
  size_t dash = tag.find('-');
  locale.Language = OUStr(tag.substr(0, dash));
  if (dash != std::string::npos) locale.Country = OUStr(tag.substr(dash + 1));
  css::i18n::LocaleDataItem2 item = Call("čitanje postavki jezika", [&] {
    return css::i18n::LocaleData2::create(remote_)->getLocaleItem2(locale);
  });
  std::string decimal = Utf8(item.decimalSeparator);
  std::string thousands = Utf8(item.thousandSeparator);
  const NumberFormat& f = options_.number_format;
  if (decimal != std::string(1, f.decimal_separator) ||
      thousands != std::string(1, f.thousands_separator)) {
    throw SpreadsheetError("LibreOffice za jezik " + tag + " prikazuje brojeve s decimalnim "
                           "separatorom '" + decimal + "' i separatorom tisućica '" + thousands +
                           "', a postavka brojeva očekuje '" + f.decimal_separator + "' i '" +
                           f.thousands_separator + "'");
  }
}

SpreadsheetError LibreOffice::Connection::Failure(const std::string& what,
                                                  const std::string& message, bool disposed) {
  if (watchdog_->Expired()) {
    alive_ = false;
    process_->Kill();
    return SpreadsheetError("LibreOffice ne odgovara (" + what + "): prekinut nakon " +
                            std::to_string(options_.call_timeout.count() / 1000) + " s");
  }
  // A document the user has closed is disposed too, while the office goes on answering.
  if (disposed && process_->Running() && BridgeAnswers()) {
    return SpreadsheetError("Radna knjiga više nije otvorena u LibreOfficeu (" + what +
                            "); pokrenite izvještaj ponovo");
  }
  // A broken bridge means the process is ending: give it a moment to be seen as ended.
  if (!process_->Running() || (disposed && process_->WaitExit(std::chrono::seconds(2)))) {
    alive_ = false;
    return SpreadsheetError("LibreOffice je prestao raditi (" + what + ", " +
                            process_->ExitDescription() + ")");
  }
  if (disposed) {
    alive_ = false;
    process_->Kill();
    return SpreadsheetError("Veza s LibreOfficeom je prekinuta (" + what + "): " + message);
  }
  return SpreadsheetError("Greška LibreOfficea (" + what + "): " + message);
}

bool LibreOffice::Connection::BridgeAnswers() {
  try {
    CallWatchdog::Scope scope(*watchdog_, options_.call_timeout);
    desktop_->getCurrentFrame();
    return !watchdog_->Expired();
  } catch (const css::uno::Exception&) {
    return false;
  }
}

void LibreOffice::Connection::ForgetClosedDocuments() {
  for (auto it = documents_.begin(); it != documents_.end();) {
    try {
      Call("stanje dokumenta", [&] { Reference<css::frame::XModel>(*it, UNO_QUERY_THROW)->getURL(); });
      ++it;
    } catch (const SpreadsheetError&) {
      if (!alive_) throw;
      it = documents_.erase(it);  // closed by the user
    }
  }
}

Reference<css::lang::XComponent> LibreOffice::Connection::Load(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) throw SpreadsheetError("Datoteka ne postoji: " + path.string());
  // A FIFO, a folder or a device: never read (a FIFO would wait for a writer for ever).
  if (!fs::is_regular_file(status)) {
    throw SpreadsheetError("Datoteka nije obična datoteka: " + path.string());
  }
  // The office would open an empty file as a new, empty document of the name's type.
  if (fs::file_size(path, ec) == 0 && !ec) {
    throw SpreadsheetError("Datoteka je prazna, nije radna knjiga: " + path.string());
  }
  if (NeedsOpenPassword(path)) {
    throw SpreadsheetError("Radna knjiga je zaštićena lozinkom za otvaranje; spremite je bez "
                           "lozinke pa pokrenite ponovo: " + path.string());
  }
  fs::path absolute = fs::absolute(path, ec);
  // A workbook we may not write (read-only file, another owner, read-only share) is opened from
  // a private copy, as Excel opens it read-only: the marks go into the open document and the
  // marked copies, never into the original.
  // A password to modify would make the office open the workbook read-only and drop every mark
  // silently: the private copy goes without it.
  fs::path source = absolute;
  const bool modify_password = HasPasswordToModify(absolute);
  if (modify_password || ::access(absolute.c_str(), W_OK) != 0) {
    fs::path folder = ScratchFile("");
    fs::create_directories(folder, ec);
    source = folder / absolute.filename();
    if (!fs::copy_file(absolute, source, ec)) {
      throw SpreadsheetError("Datoteka se ne može čitati: " + path.string());
    }
    fs::permissions(source, fs::perms::owner_read | fs::perms::owner_write, ec);
    if (modify_password) RemovePasswordToModify(source);
  }
  const css::uno::Sequence<css::beans::PropertyValue> props = LoadArguments(/*read_only=*/false);
  // The window of this file from an earlier run, unchanged since it was shown, is used again.
  Reference<css::frame::XFrame> window = TakeShownWindow(absolute);
  Reference<css::lang::XComponent> doc = Call("otvaranje " + path.filename().string(), [&] {
    if (window.is()) {
      Reference<css::frame::XComponentLoader> loader(window, UNO_QUERY_THROW);
      return loader->loadComponentFromURL(OUStr(FileUrl(absolute)), "_self", 0, props);
    }
    Reference<css::frame::XComponentLoader> loader(desktop_, UNO_QUERY_THROW);
    return loader->loadComponentFromURL(OUStr(FileUrl(source)), "_blank", 0, props);
  });
  if (!doc.is()) {
    throw SpreadsheetError("LibreOffice ne može otvoriti datoteku " + path.string());
  }
  bool is_sheet = Call("otvaranje " + path.filename().string(), [&] {
    return Reference<css::sheet::XSpreadsheetDocument>(doc, UNO_QUERY).is();
  });
  // A damaged workbook is read by the office as plain text rather than refused: that is no
  // workbook either.
  std::string filter = Call("otvaranje " + path.filename().string(), [&] {
    Reference<css::frame::XModel> model(doc, UNO_QUERY_THROW);
    rtl::OUString name;
    for (const auto& arg : model->getArgs()) {
      if (arg.Name == "FilterName") arg.Value >>= name;
    }
    return Utf8(name);
  });
  if (!is_sheet || filter.rfind("Text - txt - csv", 0) == 0) {
    Close(doc);
    throw SpreadsheetError("Datoteka nije ispravna radna knjiga: " + path.string());
  }
  // A document the office still holds read-only (a protection we could not take off) would drop
  // every mark without a word.
  bool read_only = Call("otvaranje " + path.filename().string(), [&] {
    Reference<css::frame::XStorable> storable(doc, UNO_QUERY);
    return storable.is() && storable->isReadonly();
  });
  if (read_only) {
    Close(doc);
    throw SpreadsheetError("Radna knjiga se može otvoriti samo za čitanje (lozinka za izmjene?); "
                           "spremite je bez te zaštite pa pokrenite ponovo: " + path.string());
  }
  documents_.push_back(doc);
  // Saved results that Excel would compute again on opening the workbook are computed again.
  if (ReadSavedResults(path).recalculate) {
    try {
      Call("izračun " + path.filename().string(), [&] {
        Reference<css::sheet::XCalculatable> calculatable(doc, UNO_QUERY_THROW);
        calculatable->calculateAll();
      });
    } catch (...) {
      Close(doc);
      throw;
    }
  }
  return doc;
}

Reference<css::lang::XComponent> LibreOffice::Connection::LockPrivateCopy(
    const Reference<css::lang::XComponent>& document, const fs::path& path) {
  std::error_code ec;
  const rtl::OUString original = OUStr(FileUrl(fs::absolute(path, ec)));
  const std::string what = "zaključavanje kopije " + path.filename().string();
  Reference<css::lang::XComponent> reloaded = Call(what, [&] {
    Reference<css::frame::XModel> model(document, UNO_QUERY_THROW);
    const rtl::OUString copy_url = model->getURL();
    if (copy_url == original || !model->getCurrentController().is()) return document;
    Reference<css::frame::XStorable>(document, UNO_QUERY_THROW)->store();
    rtl::OUString copy;
    if (osl::FileBase::getSystemPathFromFileURL(copy_url, copy) == osl::FileBase::E_None) {
      ::chmod(Utf8(copy).c_str(), S_IRUSR);
    }
    Reference<css::frame::XComponentLoader> window(model->getCurrentController()->getFrame(),
                                                   UNO_QUERY_THROW);
    return window->loadComponentFromURL(
        copy_url, "_self", 0, LoadArguments(/*read_only=*/true));
  });
  if (!reloaded.is()) throw SpreadsheetError("LibreOffice ne može ponovo otvoriti " + path.string());
  for (auto& open : documents_) {
    if (open.get() == document.get()) open = reloaded;
  }
  return reloaded;
}

Reference<css::frame::XFrame> LibreOffice::Connection::TakeShownWindow(const fs::path& path) {
  if (options_.headless) return {};
  ForgetClosedDocuments();
  const rtl::OUString url = OUStr(FileUrl(path));
  for (auto it = documents_.begin(); it != documents_.end(); ++it) {
    Reference<css::frame::XFrame> frame = Call("prozor " + path.filename().string(), [&] {
      Reference<css::frame::XModel> model(*it, UNO_QUERY);
      Reference<css::util::XModifiable> modifiable(*it, UNO_QUERY);
      if (!model.is() || model->getURL() != url || !modifiable.is() || modifiable->isModified()) {
        return Reference<css::frame::XFrame>();
      }
      Reference<css::frame::XFrame> found = DocumentFrame(model);
      if (!FrameVisible(found)) return Reference<css::frame::XFrame>();
      // Out of sight while the new run works in it; showing its marks makes it visible again,
      // as big as it was.
      taken_placements_.emplace_back(found, PlacementOf(found->getContainerWindow()));
      found->getContainerWindow()->setVisible(false);
      return found;
    });
    if (frame.is()) {
      documents_.erase(it);
      return frame;
    }
  }
  return {};
}

std::optional<WindowPlacement> LibreOffice::Connection::TakeEarlierPlacement(
    const Reference<css::frame::XFrame>& frame) {
  for (auto it = taken_placements_.begin(); it != taken_placements_.end(); ++it) {
    if (it->first == frame) {
      const WindowPlacement placement = it->second;
      taken_placements_.erase(it);
      return placement;
    }
  }
  return std::nullopt;
}

int LibreOffice::Connection::WindowCount() {
  return Call("prozori", [&] {
    Reference<css::frame::XFramesSupplier> frames(desktop_, UNO_QUERY_THROW);
    return static_cast<int>(frames->getFrames()->getCount());
  });
}

void LibreOffice::Connection::Close(const Reference<css::lang::XComponent>& document) {
  for (auto it = documents_.begin(); it != documents_.end(); ++it) {
    if (it->get() == document.get()) {
      documents_.erase(it);
      break;
    }
  }
  if (!alive_ || !document.is()) return;
  try {
    Call("zatvaranje", [&] {
      Reference<css::util::XCloseable> closeable(document, UNO_QUERY);
      if (closeable.is()) {
        closeable->close(true);
      } else {
        document->dispose();
      }
    });
  } catch (const SpreadsheetError&) {
    // Closing is best effort: the office ends with the program anyway.
  }
}

fs::path LibreOffice::Connection::ScratchFile(const std::string& extension) {
  return folder_ / ("scratch-" + std::to_string(++scratch_counter_) + extension);
}

bool LibreOffice::Connection::Release() {
  if (!process_ || !process_->kept() || !alive_ || !desktop_.is()) return false;
  bool shown = false;
  try {
    ForgetClosedDocuments();
    auto documents = documents_;
    for (auto& doc : documents) {
      const bool visible = Call("prozor", [&] { return FrameVisible(DocumentFrame(doc)); });
      if (visible) {
        shown = true;
      } else {
        Close(doc);
      }
    }
  } catch (const SpreadsheetError&) {
    return false;  // an office that fails now is shut down
  }
  if (!shown || !process_->Release()) return false;
  // The office is the user's now: its documents, its process and its folder (the keeper removes
  // the folder once the office has ended).
  documents_.clear();
  desktop_.clear();
  remote_.clear();
  alive_ = false;
  process_.reset();
  watchdog_.reset();
  folder_.clear();
  return true;
}

void LibreOffice::Connection::Shutdown() {
  if (process_ && alive_ && desktop_.is()) {
    auto documents = documents_;
    for (auto& doc : documents) Close(doc);
    try {
      Call("završetak", [&] { desktop_->terminate(); });
    } catch (const SpreadsheetError&) {
      // A broken connection ends the office just as well; the kill below makes sure.
    }
  }
  alive_ = false;
  documents_.clear();
  desktop_.clear();
  remote_.clear();
  if (process_) {
    if (!process_->WaitExit(std::chrono::seconds(10))) process_->Kill();
    process_.reset();
  }
  watchdog_.reset();
  if (!folder_.empty()) {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    folder_.clear();
  }
}

}  // namespace kalvo
