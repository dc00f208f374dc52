// Where the drawing goes: a regular file or a new name is replaced whole, through a temporary;
// a FIFO, a character device or a socket is written into, never replaced; a folder is refused;
// "-o -" is standard output. A write that fails says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

#include "conversion/messages/errors.h"
#include "conversion/messages/system_error_text.h"
#include "conversion/messages/user_texts.h"
#include "conversion/messages/utf.h"
#include "tests/cli/cli_process.h"
#include "tests/cli/cli_runner.h"
#include "tests/conversion/las_fixtures.h"

namespace pelmora::cli_test {
namespace {

namespace fs = std::filesystem;
using std::chrono_literals::operator""s;

// Two vertices, whose drawing Golden() holds. That drawing has to be longer than 600 bytes, or the
// file size limit in AFailedWriteSaysWhyAndLeavesTheOldDrawing would never be reached.
const std::string kWorkedExample =
    "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
    "property float z\nend_header\n10.5 -20.25 300.125\n-120 40 12\n";

std::string Golden() {
  return ReadBytes(fs::path(PELMORA_TEST_DATA_DIR) / "worked_example_mesh_on.dxf");
}

class CliOutputTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    input_ = Path("example.ply");
    WriteBytes(input_, kWorkedExample);
  }
  fs::path input_;
};

// What stands at the output's name before the run, and who receives the drawing: a reader
// started beside the program, or else the file left at `written_at`.
struct OutputKind {
  // Also names the row's own folder, so it has to be unique and hold no slash.
  const char* kind;
  // Called before the program starts, because a FIFO or a socket needs its reader in place by
  // then. The future is valid only for rows with a reader, and its valid() decides where the test
  // looks for the drawing.
  std::function<std::future<std::string>(const fs::path& folder, const fs::path& target)> make;
  const char* written_at;  // relative to the folder; "" when a reader receives the drawing
  fs::file_type type_after;
};

// A FIFO opened for reading without waiting for its writer, read on another thread.
std::future<std::string> ReadFifo(const fs::path& fifo) {
  // Without O_NONBLOCK this open would wait for a writer, and the writer is the program, which
  // isn't started until this function has returned.
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  EXPECT_GE(fd, 0) << fifo;
  return std::async(std::launch::async, [fd] {
    std::string bytes = ReadToEnd(fd, 60s);
    ::close(fd);
    return bytes;
  });
}

std::future<std::string> Nothing() { return {}; }

TEST_F(CliOutputTest, EachKindOfOutputIsWrittenTheWayItCanBe) {
  const std::string golden = Golden();
  ASSERT_FALSE(golden.empty());
  const OutputKind kinds[] = {
      {"a new name", [](auto&, auto&) { return Nothing(); }, "out.dxf", fs::file_type::regular},
      {"a regular file",
       [](auto&, const fs::path& target) {
         WriteBytes(target, "a much longer old drawing than the new one");
         return Nothing();
       },
       "out.dxf", fs::file_type::regular},
      {"a symbolic link to a regular file",
       [](const fs::path& folder, const fs::path& target) {
         WriteBytes(folder / "real.dxf", "old");
         // The link's text is relative, so it resolves from the folder that holds the link.
         // Replacing the link instead of its target would leave "old" in real.dxf.
         fs::create_symlink("real.dxf", target);
         return Nothing();
       },
       "real.dxf", fs::file_type::symlink},
      {"a symbolic link to a name not yet made",
       [](const fs::path& folder, const fs::path& target) {
         fs::create_directory(folder / "sub");
         // Dangling until the run: the drawing has to appear as sub/new.dxf, in a folder that
         // already exists, with the link still in place.
         fs::create_symlink("sub/new.dxf", target);
         return Nothing();
       },
       "sub/new.dxf", fs::file_type::symlink},
      {"a FIFO read by another process",
       [](auto&, const fs::path& target) {
         EXPECT_EQ(::mkfifo(target.c_str(), 0600), 0);
         return ReadFifo(target);
       },
       "", fs::file_type::fifo},
      {"a symbolic link to a FIFO",
       [](const fs::path& folder, const fs::path& target) {
         EXPECT_EQ(::mkfifo((folder / "real.fifo").c_str(), 0600), 0);
         fs::create_symlink(folder / "real.fifo", target);
         return ReadFifo(folder / "real.fifo");
       },
       "", fs::file_type::symlink},
      {"a socket",
       [](auto&, const fs::path& target) {
         const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, target.c_str(), sizeof address.sun_path - 1);
         EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         // Listening before the program starts lets its connection queue in the backlog even if
         // the thread below has not reached accept4 yet.
         EXPECT_EQ(::listen(listener, 1), 0);
         return std::async(std::launch::async, [listener] {
           // Returned unchanged when nothing connects within 60 s; the comparison then fails,
           // where a bare accept4 would hang the test.
           std::string bytes = "<no connection>";
           pollfd waiting{listener, POLLIN, 0};
           if (::poll(&waiting, 1, 60000) == 1) {
             const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
             bytes = ReadToEnd(connection, 60s);
             ::close(connection);
           }
           ::close(listener);
           return bytes;
         });
       },
       "", fs::file_type::socket},
  };
  for (const OutputKind& kind : kinds) {
    SCOPED_TRACE(kind.kind);
    const fs::path folder = Path(kind.kind);
    fs::create_directory(folder);
    const fs::path target = folder / "out.dxf";
    std::future<std::string> reader = kind.make(folder, target);

    const CliRun run = RunCli({"-o", target.string(), input_.string()});
    EXPECT_EQ(run.ExitStatus, 0) << run.Out;
    EXPECT_EQ(run.Out, ResultLine(input_, texts::kDxfWritten));
    const std::string received =
        reader.valid() ? reader.get() : ReadBytes(folder / kind.written_at);
    EXPECT_TRUE(SameBytes(received, golden));
    // symlink_status doesn't follow links, so a link that had been replaced by a file would show
    // as regular here.
    EXPECT_EQ(fs::symlink_status(target).type(), kind.type_after);
    EXPECT_EQ(HiddenNames(folder), std::vector<std::string>{});
  }
}

// As root, a mistake here would replace a real device; these are nodes of our own.
TEST_F(CliOutputTest, ACharacterDeviceIsWrittenIntoNotReplaced) {
  const fs::path null_like = Path("null.dxf");
  const fs::path full_like = Path("full.dxf");
  if (::mknod(null_like.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0 ||
      ::mknod(full_like.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "cannot make device nodes here: " << std::strerror(errno);
  }
  const struct {
    fs::path target;
    int exit_status;
    std::string out;
    std::string err;
  } cases[] = {
      {null_like, 0, ResultLine(input_, texts::kDxfWritten), ""},
      {full_like, 1, "", FailureLine(input_, WriteFailure(ENOSPC))},  // as on a full disk
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const CliRun run = RunCli({"-o", c.target.string(), input_.string()});
    EXPECT_EQ(run.ExitStatus, c.exit_status);
    EXPECT_EQ(run.Out, c.out);
    EXPECT_EQ(run.Err, c.err);
    EXPECT_EQ(fs::symlink_status(c.target).type(), fs::file_type::character);
  }
  EXPECT_EQ(HiddenNames(dir_), std::vector<std::string>{});
}

TEST_F(CliOutputTest, AFailedWriteSaysWhyAndLeavesTheOldDrawing) {
  const std::string old_drawing = "  0\r\nEOF\r\n";
  // A folder where the drawing beside its input would go (-o naming a folder writes into it).
  const fs::path folder_target = Path("example.dxf");
  fs::create_directory(folder_target);
  WriteBytes(folder_target / "inside", "kept");
  const std::string too_long = std::string(252, 'n') + ".dxf";  // 256 bytes: one past the limit
  WriteBytes(Path("limited.dxf"), old_drawing);

  const struct {
    const char* what;
    std::string target;
    std::optional<long> file_size_limit;
    int error;
  } cases[] = {
      {"a folder", "", std::nullopt, EISDIR},
      {"a name too long", Path(too_long).string(), std::nullopt, ENAMETOOLONG},
      {"a file size limit", Path("limited.dxf").string(), 600, EFBIG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    char err_name[] = "/tmp/pelmora-cli-err-XXXXXX";
    const int err = ::mkstemp(err_name);
    ASSERT_GE(err, 0);
    CliStart start;
    start.Args = {"-o", c.target, input_.string()};
    if (c.target.empty()) start.Args = {input_.string()};
    start.Err = err;
    start.FileSizeLimit = c.file_size_limit;
    EXPECT_EQ(WaitForCli(StartCli(start)), 1);
    ::close(err);
    // The system's reason alone: none of these is a file open in another program.
    EXPECT_EQ(ReadBytes(err_name), FailureLine(input_, SystemErrorText(c.error)));
    ::unlink(err_name);
  }
  EXPECT_EQ(ReadBytes(folder_target / "inside"), "kept");
  EXPECT_EQ(ReadBytes(Path("limited.dxf")), old_drawing);
  EXPECT_EQ(HiddenNames(dir_), std::vector<std::string>{});
}

// The temporary's name is seven bytes longer than the target's: near the limit it is shortened.
TEST_F(CliOutputTest, ANameAtTheFileNameLimitIsWritten) {
  // Lengths of the whole name: 248 + 7 = 255 still fits, 249 + 7 = 256 is the first that needs
  // shortening, and 255 is the longest the target itself can have.
  for (const std::size_t length : {248u, 249u, 255u}) {
    SCOPED_TRACE(length);
    const fs::path target = Path(std::string(length - 4, 'n') + ".dxf");
    WriteBytes(target, "old");
    const CliRun run = RunCli({"-o", target.string(), input_.string()});
    EXPECT_EQ(run.ExitStatus, 0) << run.Out;
    EXPECT_TRUE(SameBytes(ReadBytes(target), Golden()));
    EXPECT_EQ(HiddenNames(dir_), std::vector<std::string>{});
  }
}

TEST_F(CliOutputTest, DashWritesToStandardOutputAndTheLinesToStandardError) {
  int drawing[2];
  ASSERT_EQ(::pipe2(drawing, O_CLOEXEC), 0);
  char err_name[] = "/tmp/pelmora-cli-err-XXXXXX";
  const int err = ::mkstemp(err_name);
  ASSERT_GE(err, 0);
  CliStart start;
  start.Args = {"-o", "-", input_.string()};
  start.Out = drawing[1];
  start.Err = err;
  const pid_t pid = StartCli(start);
  ::close(drawing[1]);
  const std::string received = ReadToEnd(drawing[0], 60s);  // as `| reader` would
  ::close(drawing[0]);
  EXPECT_EQ(WaitForCli(pid), 0);
  ::close(err);
  EXPECT_TRUE(SameBytes(received, Golden()));
  EXPECT_EQ(ReadBytes(err_name), ResultLine(input_, texts::kDxfWritten));
  ::unlink(err_name);
  EXPECT_FALSE(fs::exists(Path("example.dxf")));
  EXPECT_FALSE(fs::exists("-"));

  // A reader that has already gone: the write fails and ends nothing abruptly; then the program
  // ends as coreutils do, by SIGPIPE without a word, or, with SIGPIPE ignored from the start,
  // with the reason and status 1.
  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE by default");
    ASSERT_EQ(::pipe2(drawing, O_CLOEXEC), 0);
    ::close(drawing[0]);
    char err2_name[] = "/tmp/pelmora-cli-err-XXXXXX";
    const int err2 = ::mkstemp(err2_name);
    start.Out = drawing[1];
    start.Err = err2;
    start.IgnoredSignals = ignored ? std::vector<int>{SIGPIPE} : std::vector<int>{};
    EXPECT_EQ(WaitForCli(StartCli(start)), ignored ? 1 : -SIGPIPE);
    ::close(drawing[1]);
    ::close(err2);
    EXPECT_EQ(ReadBytes(err2_name), ignored ? FailureLine(input_, WriteFailure(EPIPE)) : "");
    ::unlink(err2_name);
  }
}

// An input without end (a pipe from a scanner, `yes`), given as a named pipe: its header, then
// its one record again and again.
struct EndlessInput {
  const char* name;
  std::vector<std::string> reading;
  std::string header;
  std::string record;
};

std::vector<EndlessInput> EndlessInputs() {
  const std::string ply_start = "ply\nformat ";
  const std::string ply_rest =
      " 1.0\nelement vertex 4000000000\nproperty float x\nproperty float y\n"
      "property float z\nend_header\n";
  std::string floats;
  for (const float value : {1.5f, -2.25f, 3.0f}) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    floats.append(bytes, sizeof value);  // the tests run on little-endian machines
  }
  testing::LasFileForTest las;
  las.Points = {{1500, -2250, 3000}};
  las.PointCount = UINT32_MAX;
  const std::string las_bytes = las.Bytes();
  const std::size_t las_record = testing::LasFileForTest::kFormatSize[las.PointFormat];
  return {
      {"table", {"--read", "table"}, "", "1 2 3\n"},
      {"ASCII PLY", {}, ply_start + "ascii" + ply_rest, "1 2 3\n"},
      {"binary PLY", {"--any-ply"}, ply_start + "binary_little_endian" + ply_rest, floats},
      {"LAS", {"--read", "las"}, las_bytes.substr(0, las_bytes.size() - las_record),
       las_bytes.substr(las_bytes.size() - las_record)},
  };
}

// Feeds `input` into the named pipe `fifo` until the program stops reading it (or, should it
// never stop, `limit` bytes later): the bytes fed.
std::uint64_t FeedEndlessly(const fs::path& fifo, const EndlessInput& input, std::uint64_t limit) {
  // A reader that goes makes the writes fail, not end the tests.
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);  // waits for the program
  if (fd < 0) return 0;
  std::string records;
  while (records.size() < (std::size_t{1} << 16)) records += input.record;
  std::uint64_t fed = 0;
  auto write_all = [&](const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
      fed += static_cast<std::uint64_t>(n);
    }
    return true;
  };
  if (write_all(input.header)) {
    while (fed < limit && write_all(records)) {
    }
  }
  ::close(fd);
  return fed;
}

// A full disk or a reader gone ends the run at its first failed write, however the input is
// read: an endless input is not read on for ever, holding the disk full.
TEST_F(CliOutputTest, AFailedWriteStopsAnEndlessInput) {
  constexpr std::uint64_t kNeverEnding = std::uint64_t{4} << 30;
  const std::string old_drawing = "  0\r\nEOF\r\n";
  const fs::path target = Path("scan.dxf");
  const struct {
    const char* what;
    std::string output;
    std::string fault;
    bool to_standard_output;
    int error;
  } outputs[] = {
      {"the full device", "/dev/full", "", false, ENOSPC},
      {"a disk that fills up", target.string(), "written 1048576 " + std::to_string(ENOSPC),
       false, ENOSPC},
      {"a reader that goes", "-", "", true, EPIPE},
  };
  for (const EndlessInput& input : EndlessInputs()) {
    for (const auto& output : outputs) {
      SCOPED_TRACE(std::string(input.name) + " into " + output.what);
      WriteBytes(target, old_drawing);
      const fs::path fifo = Path("endless.fifo");
      fs::remove(fifo);
      ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
      std::uint64_t fed = 0;
      std::thread feeder([&] { fed = FeedEndlessly(fifo, input, kNeverEnding); });

      char lines_name[] = "/tmp/pelmora-cli-out-XXXXXX";
      const int lines = ::mkstemp(lines_name);
      ASSERT_GE(lines, 0);
      int drawing[2] = {-1, -1};
      CliStart start;
      start.Args = input.reading;
      for (const char* arg : {"-o", output.output.c_str(), fifo.c_str()}) start.Args.push_back(arg);
      start.InjectedFault = output.fault;
      if (output.to_standard_output) {
        ASSERT_EQ(::pipe2(drawing, O_CLOEXEC), 0);
        start.Out = drawing[1];
        start.Err = lines;
      } else {
        start.Err = lines;
      }
      const pid_t pid = StartCli(start);
      if (output.to_standard_output) {
        // As `| head -c 100` does: the first bytes, then gone.
        ::close(drawing[1]);
        char first[100];
        for (std::size_t got = 0; got < sizeof first;) {
          const ssize_t n = ::read(drawing[0], first + got, sizeof first - got);
          if (n <= 0) break;
          got += static_cast<std::size_t>(n);
        }
        ::close(drawing[0]);
      }
      const int status = WaitForCli(pid);
      // Lets the feeder's open go, had the program never opened the pipe; closed at once, so
      // that its writes fail instead of filling a pipe nobody reads.
      const int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (release >= 0) ::close(release);
      feeder.join();
      ::close(lines);

      // A reader gone ends the program as it ends coreutils: by SIGPIPE, without a word.
      const bool pipe_end = output.error == EPIPE;
      EXPECT_EQ(status, pipe_end ? -SIGPIPE : 1);
      EXPECT_EQ(ReadBytes(lines_name),
                pipe_end ? "" : FailureLine(fifo, WriteFailure(output.error)));
      ::unlink(lines_name);
      EXPECT_LT(fed, kNeverEnding);
      EXPECT_EQ(ReadBytes(target), old_drawing);
      EXPECT_EQ(HiddenNames(dir_), std::vector<std::string>{});
    }
  }
}

// `pelmora-cli -o - scan.ply >> scan.ply` would read the file it grows.
TEST_F(CliOutputTest, StandardOutputThatIsTheInputIsRefused) {
  const int same = ::open(input_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(same, 0);
  char err_name[] = "/tmp/pelmora-cli-err-XXXXXX";
  const int err = ::mkstemp(err_name);
  CliStart start;
  start.Args = {"-o", "-", input_.string()};
  start.Out = same;
  start.Err = err;
  EXPECT_EQ(WaitForCli(StartCli(start)), 1);
  ::close(same);
  ::close(err);
  EXPECT_EQ(ReadBytes(err_name), FailureLine(input_, texts::OutputIsAnInput(u"-")));
  ::unlink(err_name);
  EXPECT_EQ(ReadBytes(input_), kWorkedExample);
}

}  // namespace
}  // namespace pelmora::cli_test
