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
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  unsetenv("KALVO_TEMP");
}

TEST(Folders, SymlinkIsRefused) {
  auto base = std::filesystem::temp_directory_path() / ("kalvo_tl_" + std::to_string(getpid()));
  std::filesystem::create_directories(base / "real");
  std::filesystem::create_directory_symlink(base / "real", base / "link");
  EXPECT_THROW(EnsurePrivateFolder(base / "link"), IoError);
}

}  // namespace
}  // namespace kalvo
