// The floor under a pelmora-cli run: its input and output work without parsing or formatting.
// Reads the input in 1 MiB blocks, writes as many bytes as the DXF into an unnamed file in the
// target's folder in 1 MiB blocks, syncs its data, names it, renames it over the target and
// syncs the folder, as pelmora-cli saves a drawing. With --no-sync the same without the two
// syncs: the page cache's floor. Linux only (O_TMPFILE), as is the benchmark that runs it.
//
//   durable_floor [--no-sync] INPUT OUTPUT_BYTES TARGET
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

int Fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "durable_floor: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
  return 1;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  bool sync = true;
  if (argc > 1 && std::strcmp(argv[1], "--no-sync") == 0) {
    sync = false;
    ++arg;
  }
  if (argc - arg != 3) {
    std::fprintf(stderr, "usage: durable_floor [--no-sync] INPUT OUTPUT_BYTES TARGET\n");
    return 2;
  }
  const std::string input = argv[arg];
  const unsigned long long output_bytes = std::strtoull(argv[arg + 1], nullptr, 10);
  const std::string target = argv[arg + 2];
  const std::string folder = FolderOf(target);
  std::vector<char> block(kBlock, 'x');

  const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail("cannot open", input);
  for (;;) {
    const ssize_t got = ::read(in, block.data(), kBlock);
    if (got < 0) return Fail("cannot read", input);
    if (got == 0) break;
  }
  ::close(in);

  const int out = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  if (out < 0) return Fail("cannot make an unnamed file in", folder);
  for (unsigned long long left = output_bytes; left > 0;) {
    const std::size_t size = left < kBlock ? static_cast<std::size_t>(left) : kBlock;
    const ssize_t put = ::write(out, block.data(), size);
    if (put <= 0) return Fail("cannot write into", folder);
    left -= static_cast<unsigned long long>(put);
  }
  if (sync && ::fdatasync(out) != 0) return Fail("cannot sync", target);
  // Linking the descriptor itself (AT_EMPTY_PATH) needs a privilege; through /proc it needs none.
  const std::string descriptor = "/proc/self/fd/" + std::to_string(out);
  const std::string hidden = folder + "/.durable_floor." + std::to_string(::getpid());
  if (::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    return Fail("cannot name", hidden);
  }
  if (::rename(hidden.c_str(), target.c_str()) != 0) {
    ::unlink(hidden.c_str());
    return Fail("cannot rename over", target);
  }
  ::close(out);
  if (sync) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) return Fail("cannot sync", folder);
    ::close(dir);
  }
  return 0;
}
