/*
 * Helps the office keeper restart an office that ended unasked. ReadOfficeCommand captures the
 * running office's executable, arguments and environment from /proc. RecoveryPending reads the
 * profile's registry file to see whether documents await recovery. SessionStillThere checks
 * whether the Wayland or local X display socket in that environment is still listening.
 * RestartOffice then starts the captured command again in a session of its own and returns its pid
 * and a pidfd.
 */
#include "app/office_keeper/office_restart.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "sheets/office_leftovers.h"

namespace kalvo {

namespace fs = std::filesystem;

namespace {

// The NUL-separated strings of a /proc file.
std::optional<std::vector<std::string>> ProcStrings(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // The whole file is read at once. /proc files report no size, so the read stops at end of
  // stream.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> strings;
  std::size_t start = 0;
  // A trailing NUL gives no empty last string: "a\0b\0" gives {"a", "b"}. An empty file gives an
  // empty list, not nothing.
  while (start < text.size()) {
    std::size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    strings.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return strings;
}

// The pointers point into the strings' own buffers, so `strings` must stay alive and unchanged
// until they are used. The final null ends the list, as execve requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::optional<OfficeCommand> ReadOfficeCommand(pid_t office) {
  const fs::path proc = fs::path("/proc") / std::to_string(office);
  std::error_code ec;
  OfficeCommand command;
  command.program = fs::read_symlink(proc / "exe", ec).string();
  std::optional<std::vector<std::string>> args = ProcStrings(proc / "cmdline");
  std::optional<std::vector<std::string>> env = ProcStrings(proc / "environ");
  // Any unreadable part, or a command line with no arguments, gives nothing, so no partial command
  // is ever restarted.
  if (ec || !args || args->empty() || !env) return std::nullopt;
  command.args = std::move(*args);
  command.env = std::move(*env);
  return command;
}

bool RecoveryPending(const fs::path& profile) {
  // A missing or unreadable file reads as empty, which finds no match and gives false.
  std::ifstream in(profile / "user" / "registrymodifications.xcu", std::ios::binary);
  const std::string xcu((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The office lists each document it can recover as a node of its recovery list, and marks a
  // crash; it drops both once it has offered them.
  const std::string list =
      "<item oor:path=\"/org.openoffice.Office.Recovery/RecoveryList\"><node oor:name=\"";
  // Each recovery-list node is checked up to the end of its opening tag. Only nodes marked as
  // removed are skipped.
  for (std::size_t at = xcu.find(list); at != std::string::npos; at = xcu.find(list, at + 1)) {
    const std::size_t end = xcu.find('>', at + list.size());
    if (end == std::string::npos) break;
    if (xcu.substr(at, end - at).find("oor:op=\"remove\"") == std::string::npos) return true;
  }
  // When no live node is found, a crash mark set to true still counts as pending recovery.
  return xcu.find("<prop oor:name=\"Crashed\" oor:op=\"fuse\"><value>true</value>") !=
         std::string::npos;
}

namespace {

// The value of `name` in `env`, "" when it is not set.
std::string Variable(const std::vector<std::string>& env, const std::string& name) {
  for (const std::string& entry : env) {
    // The '=' check keeps "DISPLAY" from matching an entry such as "DISPLAYX=...". An entry
    // "DISPLAY=" gives "".
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
        entry[name.size()] == '=') {
      return entry.substr(name.size() + 1);
    }
  }
  return "";
}

// The socket of a local X display (":0", ":1.0", "unix:2"); "" for any other.
fs::path XDisplaySocket(const std::string& display) {
  // The last colon separates host and display number. For example, ":1.0" gives host "" and number
  // "1", which leads to /tmp/.X11-unix/X1. "unix:2" leads to X2, and "host:0" gives "".
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return {};
  const std::string host = display.substr(0, colon);
  if (!host.empty() && host != "unix") return {};
  std::string number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return {};
  return fs::path("/tmp/.X11-unix") / ("X" + number);
}

}  // namespace

bool SessionStillThere(const OfficeCommand& command) {
  const std::string wayland = Variable(command.env, "WAYLAND_DISPLAY");
  if (!wayland.empty()) {
    // A relative Wayland name is taken inside XDG_RUNTIME_DIR. When that variable is unset the
    // path stays relative and fails the absolute check, so only the X display can then answer.
    const fs::path socket = wayland[0] == '/' ? fs::path(wayland)
                                              : fs::path(Variable(command.env, "XDG_RUNTIME_DIR")) /
                                                    wayland;
    if (socket.is_absolute() && OfficePipeListening(socket)) return true;
  }
  const fs::path x = XDisplaySocket(Variable(command.env, "DISPLAY"));
  return !x.empty() && OfficePipeListening(x);
}

RestartedOffice RestartOffice(const OfficeCommand& command, const fs::path& log) {
  std::vector<std::string> args;
  for (const std::string& arg : command.args) {
    // Every "--norestore" argument is left out. All other arguments keep their order.
    if (arg != "--norestore") args.push_back(arg);
  }
  // The environment is copied because Pointers needs writable strings and `command` is const.
  std::vector<std::string> env = command.env;
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  // The log is appended to and created with mode 0600. O_NOFOLLOW makes the open fail when the log
  // path is a symbolic link.
  const int log_fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW,
                            0600);
  const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // If either descriptor fails, both are closed and a default RestartedOffice is returned without
  // forking.
  if (log_fd < 0 || null_fd < 0) {
    if (log_fd >= 0) ::close(log_fd);
    if (null_fd >= 0) ::close(null_fd);
    return {};
  }
  const pid_t pid = ::fork();
  // The child runs in a new session of its own, which also makes it a process-group leader. Its
  // stdin reads /dev/null and its output goes to the log. All descriptors above 2 are closed so
  // the office inherits nothing of the keeper. If execve returns, the child exits with 127.
  if (pid == 0) {
    ::setsid();
    ::dup2(null_fd, 0);
    ::dup2(log_fd, 1);
    ::dup2(log_fd, 2);
    ::close_range(3, ~0U, 0);
    ::execve(command.program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(log_fd);
  ::close(null_fd);
  // The parent's copies of the log and /dev/null are closed before it checks whether the fork
  // failed.
  if (pid < 0) return {};
  // If pidfd_open fails, the pidfd is -1 while the pid is still that of the started child.
  return {pid, static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))};
}

}  // namespace kalvo
