/*
 * Tests how the program picks its folders: the private temp folder (mode 0700, symlinks refused, a
 * runtime folder owned by another user passed over for the user's cache), and the install layout
 * derived from the folder the program runs from. Each test builds its tree under the system temp
 * folder with the process id in the name, and resets the environment variables it sets.
 */
#include "common/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/errors.h"

namespace kalvo {
namespace {

TEST(Folders, TempFolderIsPrivate) {
  auto base = std::filesystem::temp_directory_path() / ("kalvo_tf_" + std::to_string(getpid()));
  std::filesystem::create_directories(base);
  setenv("KALVO_TEMP", (base / "t").c_str(), 1);
  auto dir = TempFolder();
  struct stat st {};
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  // Only the permission bits are compared; 0700 lets only the owner list, enter or write the
  // folder.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  unsetenv("KALVO_TEMP");
}

// A runtime folder another user left (root, after "su") locks no one out: the user's own cache
// folder is used, said once on standard error.
TEST(Folders, AnotherUsersRuntimeFolderIsPassedOver) {
  namespace fs = std::filesystem;
  const fs::path base = fs::temp_directory_path() / ("kalvo_tr_" + std::to_string(getpid()));
  fs::remove_all(base);
  fs::create_directories(base / "run" / "kalvo");
  fs::create_directories(base / "home");
  // The folder is given to a user other than the current one: uid 65534 when running as root, uid
  // 0 otherwise; an ordinary user cannot chown to uid 0, so the test skips.
  const uid_t other = geteuid() == 0 ? 65534 : 0;
  if (chown((base / "run" / "kalvo").c_str(), other, other) != 0) {
    GTEST_SKIP() << "only root can give a folder to another user here";
  }
  const char* home = std::getenv("HOME");
  const std::string saved_home = home ? home : "";
  const char* temp = std::getenv("KALVO_TEMP");
  const std::string saved_temp = temp ? temp : "";
  // KALVO_TEMP is cleared so TempFolder has to derive the folder from XDG_RUNTIME_DIR, and HOME
  // points into the test tree so the fallback cache folder lands there.
  unsetenv("KALVO_TEMP");
  setenv("XDG_RUNTIME_DIR", (base / "run").c_str(), 1);
  setenv("HOME", (base / "home").c_str(), 1);
  ::testing::internal::CaptureStderr();
  // Called twice: the second call must give the same folder, while the captured standard error
  // must hold the notice exactly once.
  const fs::path first = TempFolder();
  const fs::path second = TempFolder();
  const std::string said = ::testing::internal::GetCapturedStderr();
  // HOME and KALVO_TEMP are put back before the checks, so a failing EXPECT does not leave the
  // test's values behind for later tests.
  setenv("HOME", saved_home.c_str(), 1);
  setenv("KALVO_TEMP", saved_temp.c_str(), 1);
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(first, base / "home" / ".cache" / "kalvo" / "tmp");
  EXPECT_EQ(second, first);
  EXPECT_EQ(said, "kalvo: privremena mapa " + (base / "run" / "kalvo").string() +
                      " nije mapa ovog korisnika; koristi se " + first.string() + "\n");
  fs::remove_all(base);
}

TEST(Folders, SymlinkIsRefused) {
  auto base = std::filesystem::temp_directory_path() / ("kalvo_tl_" + std::to_string(getpid()));
  std::filesystem::create_directories(base / "real");
  std::filesystem::create_directory_symlink(base / "real", base / "link");
  // EnsurePrivateFolder must throw IoError for a symlink even though it points at a real folder.
  EXPECT_THROW(EnsurePrivateFolder(base / "link"), IoError);
}

// The same program finds its files installed under /usr, under another prefix, unpacked from
// the package into any folder, and in the build folder.
TEST(Folders, LayoutAroundTheProgram) {
  namespace fs = std::filesystem;
  const fs::path base = fs::temp_directory_path() / ("kalvo_lay_" + std::to_string(getpid()));
  fs::remove_all(base);
  for (const char* share : {"unpacked/usr/share/kalvo", "opt/kalvo/share/kalvo"}) {
    fs::create_directories(base / share);
  }
  fs::create_directories(base / "build" / "bin");
  // Under a usr prefix the config sits in the etc beside usr (unpacked/etc/kalvo); under any other
  // prefix it sits in prefix/etc/kalvo; in the build folder the data, config and helpers all sit
  // in the bin folder itself, with demo beside it.
  const struct {
    fs::path bin, data, demo, config, helpers;
  } cases[] = {
      {base / "unpacked/usr/bin", base / "unpacked/usr/share/kalvo",
       base / "unpacked/usr/share/kalvo/demo", base / "unpacked/etc/kalvo/kalvo.ini",
       base / "unpacked/usr/libexec/kalvo"},
      {base / "opt/kalvo/bin", base / "opt/kalvo/share/kalvo", base / "opt/kalvo/share/kalvo/demo",
       base / "opt/kalvo/etc/kalvo/kalvo.ini", base / "opt/kalvo/libexec/kalvo"},
      {base / "build/bin", base / "build/bin", base / "build/demo", base / "build/bin/kalvo.ini",
       base / "build/bin"},
  };
  for (const auto& c : cases) {
    InstallLayout layout = LayoutFor(c.bin);
    EXPECT_EQ(layout.program_folder, c.bin);
    EXPECT_EQ(layout.data_folder, c.data) << c.bin;
    EXPECT_EQ(layout.demo_folder, c.demo) << c.bin;
    EXPECT_EQ(layout.system_config, c.config) << c.bin;
    EXPECT_EQ(layout.helper_folder, c.helpers) << c.bin;
  }
  fs::remove_all(base);
  // Checked only where the program is installed system-wide, where /usr/bin maps to /etc/kalvo
  // rather than /usr/etc.
  if (fs::is_directory("/usr/share/kalvo")) {
    EXPECT_EQ(LayoutFor("/usr/bin").system_config, "/etc/kalvo/kalvo.ini");
  }
}

}  // namespace
}  // namespace kalvo
