#include "conversion/files/safe_output_file.h"

#include <fcntl.h>
#include <signal.h>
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
      {folder.Path().string(), EISDIR},  // refused before anything is made
  };
  for (const auto& [target, error] : cases) {
    SCOPED_TRACE(target);
    SafeOutputFile file(target);
    file.Write("bytes");
    EXPECT_FALSE(file.Commit());
    EXPECT_TRUE(file.Failed());
    EXPECT_EQ(file.Error(), error);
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

// The temporary's name is ".NAME.XXXXXX": for a name at the file system's limit it is cut short
// (never inside a character), still in the target's folder.
TEST(SafeOutputFileTest, ANameAtTheLimitGetsAShorterTemporary) {
  ScratchFolder folder;
  const std::string names[] = {
      std::string(251, 'n') + ".dxf",
      std::string(245, 'n') + "\xE3\x81\x82.dxf",  // the cut falls inside the three bytes of "あ"
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    SafeOutputFile file(folder / name);
    file.Write("new");
    const std::string temporary = file.TemporaryPath();
    ASSERT_EQ(temporary.rfind(folder.Path().string() + "/.nnn", 0), 0u) << temporary;
    const std::string temporary_name = temporary.substr(folder.Path().string().size() + 1);
    EXPECT_LE(temporary_name.size(), 255u);
    EXPECT_EQ(temporary_name.find("\xE3\x81."), std::string::npos);  // no character cut in two
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(ReadFile(folder / name), "new");
  }
  EXPECT_EQ(folder.Names().size(), 2u);
}

TEST(SafeOutputFileTest, ADescriptorIsWrittenStraightAndLeftOpen) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  {
    SafeOutputFile file(SafeOutputFile::Descriptor{pipe_ends[1]});
    EXPECT_TRUE(file.WritesDirectly());
    file.Write("bytes");
    EXPECT_TRUE(file.Commit());
  }
  EXPECT_EQ(::write(pipe_ends[1], "!", 1), 1);  // still open
  ::close(pipe_ends[1]);
  char got[16] = {};
  EXPECT_EQ(::read(pipe_ends[0], got, sizeof got), 6);
  EXPECT_STREQ(got, "bytes!");
  ::close(pipe_ends[0]);

  SafeOutputFile closed(SafeOutputFile::Descriptor{-1});  // standard output was closed
  closed.Write("bytes");
  EXPECT_FALSE(closed.Commit());
  EXPECT_EQ(closed.Error(), EBADF);
}

// Writing into a FIFO whose reader has gone raises SIGPIPE, which would end this very program
// (the window does not ignore it). The write must fail instead, and leave no signal pending.
TEST(SafeOutputFileTest, AFifoWhoseReaderHasGoneIsAFailureNotTheEnd) {
  ScratchFolder folder;
  const std::string fifo = folder / "out.dxf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  SafeOutputFile file(fifo);
  EXPECT_TRUE(file.WritesDirectly());
  EXPECT_EQ(file.TemporaryPath(), "");
  ::close(reader);
  file.Write("bytes");
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(file.Error(), EPIPE);
  sigset_t pending;
  ASSERT_EQ(::sigpending(&pending), 0);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  struct stat status;
  ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

}  // namespace
}  // namespace pelmora
