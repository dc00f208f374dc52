// Reading an input once: a file that changes while it is read is an error at its end, never a
// shorter text; a pipe's beginning is kept for a second reading, up to a limit.
#include "conversion/files/read_only_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

#include "conversion/messages/errors.h"
#include "tests/conversion/run_test_support.h"

namespace pelmora {
namespace {

// Everything left to read.
std::string ReadRest(ReadOnlyFile& file, std::size_t block = 7) {
  std::string bytes(block, '\0');
  std::string all;
  for (std::size_t n; (n = file.Read(bytes.data(), block)) != 0;) all.append(bytes, 0, n);
  return all;
}

TEST(ReadOnlyFileTest, AFileChangedWhileReadIsAnErrorAtItsEnd) {
  testing::ScratchFolder folder;
  const std::string path = folder / "scan.ply";
  const std::string text(1000, 'a');
  const struct {
    const char* what;
    std::function<void()> change;
    bool error;
  } rows[] = {
      {"unchanged", [] {}, false},
      {"cut short", [&] { ::truncate(path.c_str(), 500); }, true},
      {"grown", [&] { testing::WriteFile(path, text + "more"); }, true},
      {"rewritten in place, same size",
       [&] {
         const int fd = ::open(path.c_str(), O_WRONLY);
         ASSERT_EQ(::pwrite(fd, "b", 1, 900), 1);
         // A new modification time, even on a file system with coarse times.
         const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
         ::futimens(fd, later);
         ::close(fd);
       },
       true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    testing::WriteFile(path, text);
    ReadOnlyFile file(path);
    char first[100];
    ASSERT_EQ(file.Read(first, sizeof first), sizeof first);
    row.change();
    if (row.error) {
      EXPECT_THROW(ReadRest(file), EFileChanged);
    } else {
      EXPECT_EQ(ReadRest(file).size(), 900u);
    }
  }
}

TEST(ReadOnlyFileTest, APipesBeginningIsKeptForASecondReading) {
  testing::ScratchFolder folder;
  const std::string fifo = folder / "in.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string bytes;
  for (int i = 0; bytes.size() < 100000; ++i) bytes += std::to_string(i) + "\n";
  for (const std::size_t limit : {std::size_t{1} << 20, std::size_t{4096}}) {
    SCOPED_TRACE(limit);
    // The writing end is open before the reader opens, so the reader never meets a pipe without
    // a writer (which reads as its end).
    const int write_end = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(write_end, 0);
    std::thread writer([&] {
      for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(write_end, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(write_end);
    });
    ReadOnlyFile file(fifo);
    EXPECT_FALSE(file.IsRegular());
    file.KeepBytesRead(limit);
    char first[5000];
    EXPECT_EQ(file.Read(first, sizeof first), sizeof first);
    if (limit < sizeof first) {
      EXPECT_FALSE(file.Rewind());  // more was read than could be kept
      EXPECT_EQ(ReadRest(file), bytes.substr(sizeof first));
    } else {
      EXPECT_TRUE(file.Rewind());
      EXPECT_EQ(file.Position(), 0u);
      EXPECT_EQ(ReadRest(file, 3000), bytes);  // played back, then read on from the pipe
      EXPECT_FALSE(file.Rewind());             // once only
    }
    writer.join();
  }
}

// A named pipe opened before its writer waits for it, as a shell's redirection does, instead of
// reading as empty.
TEST(ReadOnlyFileTest, APipeOpenedBeforeItsWriterWaitsForIt) {
  testing::ScratchFolder folder;
  const std::string fifo = folder / "in.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string bytes = "ply\nformat ascii 1.0\n";
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);  // comes once the reader is there
    if (fd < 0) return;
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  });
  {
    ReadOnlyFile file(fifo);
    EXPECT_EQ(ReadRest(file), bytes);
  }
  // Lets the writer go, had the reader never opened the pipe.
  const int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  writer.join();
  if (release >= 0) ::close(release);
}

}  // namespace
}  // namespace pelmora
