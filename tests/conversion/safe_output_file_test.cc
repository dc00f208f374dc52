#include "conversion/files/safe_output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "conversion/files/temporary_files.h"
#include "tests/conversion/run_test_support.h"

namespace pelmora {
namespace {

using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

// Whether this folder's file system makes unnamed files; where it does not, an unnamed
// temporary is not even tried for.
bool MakesUnnamedFiles(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Both kinds of temporary: nothing but the target is ever seen in the folder unless the
// temporary is named; the target changes only on commit, keeps its mode, and a new target gets
// that of a new file. A temporary dropped or discarded leaves nothing.
TEST(SafeOutputFileTest, TheTargetChangesOnlyOnCommit) {
  for (const TemporaryNaming naming :
       {TemporaryNaming::kUnnamedWherePossible, TemporaryNaming::kNamed}) {
    const bool unnamed_wanted = naming == TemporaryNaming::kUnnamedWherePossible;
    SCOPED_TRACE(unnamed_wanted ? "unnamed where possible" : "named");
    ScratchFolder folder;
    const bool unnamed = unnamed_wanted && MakesUnnamedFiles(folder.Path());
    const std::string target = folder / "out.dxf";
    WriteFile(target, "a much longer old content");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    {
      SafeOutputFile file(target, naming);
      EXPECT_EQ(file.HasUnnamedTemporary(), unnamed);
      file.Write("new");
      EXPECT_EQ(ReadFile(target), "a much longer old content");
      if (unnamed) {
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.dxf"});
        EXPECT_EQ(file.TemporaryPath(), "");
      } else {
        EXPECT_EQ(folder.Names().size(), 2u);  // the temporary lies beside the target
        EXPECT_EQ(file.TemporaryPath().rfind(folder.Path().string() + "/.out.dxf.", 0), 0u);
      }
      EXPECT_TRUE(file.Commit());
    }
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.dxf"});
    struct stat status;
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    const std::string fresh = folder / "fresh.dxf";
    {
      SafeOutputFile file(fresh, naming);
      file.Write("first");
      EXPECT_TRUE(file.Commit());
    }
    EXPECT_EQ(ReadFile(fresh), "first");
    ASSERT_EQ(::stat(fresh.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, NewFileMode());
    ::unlink(fresh.c_str());

    {
      SafeOutputFile dropped(target, naming);  // destroyed without a commit, as by an exception
      dropped.Write("never");
    }
    {
      SafeOutputFile discarded(target, naming);
      discarded.Write("never");
      discarded.Discard();
      EXPECT_FALSE(discarded.Commit());
    }
    {
      // The rename fails at the last moment (a folder has taken the target's name): the
      // temporary goes, under whatever name it had for the instant.
      SafeOutputFile failed(target, naming);
      failed.Write("never");
      ASSERT_EQ(::rename(target.c_str(), (folder / "aside").c_str()), 0);
      ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
      EXPECT_FALSE(failed.Commit());
      EXPECT_EQ(failed.Error(), EISDIR);
      EXPECT_EQ(folder.Names().size(), 2u);  // the folder and the old file set aside
      ASSERT_EQ(::rmdir(target.c_str()), 0);
      ASSERT_EQ(::rename((folder / "aside").c_str(), target.c_str()), 0);
    }
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.dxf"});
  }
}

// How a program that ends part way leaves the folder: an interruption removes the named
// temporary; a kill cannot, and leaves it; an unnamed temporary is gone either way.
TEST(SafeOutputFileTest, AnEndPartWayLeavesNoUnnamedTemporary) {
  const struct {
    const char* what;
    bool interrupted;  // else killed
  } cases[] = {{"interrupted", true}, {"killed", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    WriteFile(folder / "named.dxf", "old");
    WriteFile(folder / "unnamed.dxf", "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SafeOutputFile named(folder / "named.dxf", TemporaryNaming::kNamed);
      SafeOutputFile unnamed(folder / "unnamed.dxf");
      named.Write("new");
      unnamed.Write("new");
      if (c.interrupted) {
        RemoveTemporaryFilesForExit();
        ::_exit(130);
      }
      ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(ReadFile(folder / "named.dxf"), "old");
    EXPECT_EQ(ReadFile(folder / "unnamed.dxf"), "old");
    std::vector<std::string> names = folder.Names();
    std::sort(names.begin(), names.end());
    // Killed, a named temporary is left: ".named.dxf.XXXXXX" (and ".unnamed.dxf.XXXXXX" on a
    // file system without unnamed files).
    const std::size_t left = c.interrupted ? 0 : MakesUnnamedFiles(folder.Path()) ? 1 : 2;
    ASSERT_EQ(names.size(), 2 + left);
    if (left > 0) {
      EXPECT_EQ(names[0].rfind(".named.dxf.", 0), 0u) << names[0];
    }
    names.erase(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(left));
    EXPECT_EQ(names, (std::vector<std::string>{"named.dxf", "unnamed.dxf"}));
  }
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
// (never inside a character), still in the target's folder. An unnamed temporary takes such a
// name for the instant of its rename over an existing target.
TEST(SafeOutputFileTest, ANameAtTheLimitGetsAShorterTemporary) {
  ScratchFolder folder;
  const std::string names[] = {
      std::string(251, 'n') + ".dxf",
      std::string(245, 'n') + "\xE3\x81\x82.dxf",  // the cut falls inside the three bytes of "あ"
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    {
      SafeOutputFile file(folder / name, TemporaryNaming::kNamed);
      file.Write("new");
      const std::string temporary = file.TemporaryPath();
      ASSERT_EQ(temporary.rfind(folder.Path().string() + "/.nnn", 0), 0u) << temporary;
      const std::string temporary_name = temporary.substr(folder.Path().string().size() + 1);
      EXPECT_LE(temporary_name.size(), 255u);
      EXPECT_EQ(temporary_name.find("\xE3\x81."), std::string::npos);  // no character cut in two
      EXPECT_TRUE(file.Commit());
      EXPECT_EQ(ReadFile(folder / name), "new");
    }
    SafeOutputFile replacing(folder / name);
    replacing.Write("newer");
    EXPECT_TRUE(replacing.Commit());
    EXPECT_EQ(ReadFile(folder / name), "newer");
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
