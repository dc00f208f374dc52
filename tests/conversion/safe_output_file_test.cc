#include "conversion/safe_output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/conversion/run_test_support.h"

namespace pelmora {
namespace {

using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

TEST(SafeOutputFileTest, TheTargetChangesOnlyOnCommit) {
  ScratchFolder folder;
  const std::string target = folder / "out.dxf";
  WriteFile(target, "a much longer old content");
  {
    SafeOutputFile file(target);
    file.Write("new");
    EXPECT_EQ(ReadFile(target), "a much longer old content");
    EXPECT_EQ(folder.Names().size(), 2u);  // the temporary lies beside the target
    EXPECT_EQ(file.TemporaryPath().rfind(folder.Path().string() + "/.out.dxf.", 0), 0u);
    EXPECT_TRUE(file.Commit());
  }
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.dxf"});

  {
    SafeOutputFile dropped(target);  // destroyed without a commit, as by an exception
    dropped.Write("never");
  }
  {
    SafeOutputFile discarded(target);
    discarded.Write("never");
    discarded.Discard();
    EXPECT_FALSE(discarded.Commit());
  }
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.dxf"});
}

TEST(SafeOutputFileTest, FailuresAreRememberedAndReportedAtCommit) {
  ScratchFolder folder;
  WriteFile(folder / "file", "x");
  const std::pair<std::string, int> cases[] = {
      {folder / "file/out.dxf", ENOTDIR},
      {folder / "missing/out.dxf", ENOENT},
      {folder.Path().string(), EISDIR},  // renaming over a non-empty folder fails even for root
  };
  for (const auto& [target, error] : cases) {
    SCOPED_TRACE(target);
    SafeOutputFile file(target);
    file.Write("bytes");
    EXPECT_FALSE(file.Commit());
    EXPECT_TRUE(file.Failed());
    if (error != EISDIR) {
      EXPECT_EQ(file.Error(), error);
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"file"});
  }
}

TEST(SafeOutputFileTest, WritesThroughASymbolicLinkToItsFile) {
  ScratchFolder folder;
  WriteFile(folder / "real.dxf", "old");
  ASSERT_EQ(::symlink("real.dxf", (folder / "link.dxf").c_str()), 0);
  SafeOutputFile file(folder / "link.dxf");
  file.Write("new");
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadFile(folder / "real.dxf"), "new");
  struct stat status;
  ASSERT_EQ(::lstat((folder / "link.dxf").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
}

}  // namespace
}  // namespace pelmora
