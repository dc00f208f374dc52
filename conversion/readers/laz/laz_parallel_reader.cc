#include "conversion/readers/laz/laz_parallel_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "conversion/readers/laz/laz_error.h"

namespace pelmora {
namespace {

// A chunk decoded ahead is held whole (50000 points of 67 bytes take 3.35 MB): a file with a
// larger one is read point by point, so that a few chunks in flight stay well under 64 MiB.
constexpr std::uint64_t kMostDecodedBytes = std::uint64_t{8} << 20;
// Chunks decoded ahead at most.
constexpr unsigned kMostAhead = 8;

// The chunks to decode ahead: up to kMostAhead while that many of the largest chunk, decoded
// and as read, take no more memory than the caller's count of the largest chunks decoded could,
// and never fewer than the caller's count. Chunks in flight beyond the cores cost no more work:
// they let the decoding, the slowest part of a LAZ run, take the time the run leaves idle while
// it waits for its output, which two chunks in flight soon run out of.
unsigned AheadCount(unsigned workers, const LazChunkTable& table, std::size_t record_length) {
  std::uint64_t largest = 1;
  for (const LazChunkEntry& chunk : table.Chunks) {
    largest = std::max(largest, chunk.Points * record_length + chunk.Bytes);
  }
  const std::uint64_t fitting = workers * kMostDecodedBytes / largest;
  return static_cast<unsigned>(
      std::max<std::uint64_t>(workers, std::min<std::uint64_t>(kMostAhead, fitting)));
}

}  // namespace

LazParallelReader::LazParallelReader(LazSource& source, unsigned workers)
    : source_(source), reader_(source), workers_(workers) {
  const LazChunkTable& table = reader_.ChunkTable();
  parallel_ = workers > 0 && table.Present && !table.Chunks.empty();
  for (const LazChunkEntry& chunk : table.Chunks) {
    if (chunk.Points > kMostDecodedBytes / Container().RecordLength) parallel_ = false;
  }
  if (parallel_) workers_ = AheadCount(workers, table, Container().RecordLength);
  next_offset_ = table.FirstChunk;
}

void LazParallelReader::UseWorkers(WorkerTasks* tasks) {
  // As many chunks ahead as on threads of its own: more would take more memory on a machine of
  // many cores, and the run's other work keeps the rest of its workers busy.
  if (tasks == nullptr) {
    for (const std::future<Decoded>& chunk : ahead_) chunk.wait();
  }
  tasks_ = tasks;
}

LazParallelReader::~LazParallelReader() {
  // Each worker ends with its chunk; the futures wait for them.
  ahead_.clear();
}

void LazParallelReader::StartAhead() {
  const LazChunkTable& table = reader_.ChunkTable();
  while (ahead_.size() < workers_ && next_chunk_ < table.Chunks.size()) {
    const LazChunkEntry entry = table.Chunks[next_chunk_];
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(entry.Bytes));
    source_.Read(next_offset_, bytes->data(), bytes->size());
    const std::uint64_t number = next_chunk_ + 1;
    const LazParameters& parameters = Container().Parameters;
    const std::size_t length = Container().RecordLength;
    auto decode = [bytes, entry, number, &parameters, length] {
      Decoded decoded;
      if (entry.Points == 0) return decoded;
      decoded.records.resize(static_cast<std::size_t>(entry.Points) * length);
      LazChunkDecoder decoder(parameters, length);
      const std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
      LazMemorySource memory(view);
      if (parameters.Compressor == LazCompressor::kLayeredChunked) {
        decoder.StartLayered(number, entry.Points, bytes->data(), bytes->size());
      } else {
        decoder.StartPointwise(number, entry.Points, memory, 0, bytes->size());
      }
      for (std::size_t i = 0; i < entry.Points; ++i) decoder.Next(&decoded.records[i * length]);
      if (parameters.Compressor != LazCompressor::kLayeredChunked) {
        decoder.CheckPointwiseEnd(bytes->size());
      }
      return decoded;
    };
    if (tasks_ == nullptr) {
      ahead_.push_back(std::async(std::launch::async, std::move(decode)));
    } else {
      auto task = std::make_shared<std::packaged_task<Decoded()>>(std::move(decode));
      ahead_.push_back(task->get_future());
      tasks_->Post([task] { (*task)(); });
    }
    next_offset_ += entry.Bytes;
    ++next_chunk_;
  }
}

std::size_t LazParallelReader::Read(std::uint8_t* out, std::size_t count) {
  if (!parallel_) return reader_.Read(out, count);
  if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
  std::size_t done = 0;
  try {
    ReadInto(out, count, done);
  } catch (const ELazError&) {
    // The records before the fault are handed out first.
    if (done == 0) throw;
    pending_ = std::current_exception();
  }
  return done;
}

void LazParallelReader::ReadInto(std::uint8_t* out, std::size_t count, std::size_t& done) {
  const std::size_t length = Container().RecordLength;
  while (done < count) {
    if (handed_ == current_.records.size()) {
      StartAhead();
      if (ahead_.empty()) break;
      // A chunk's error comes out here, after every record before it.
      std::future<Decoded> next = std::move(ahead_.front());
      ahead_.pop_front();
      current_ = next.get();
      handed_ = 0;
      StartAhead();
      continue;
    }
    const std::size_t n = std::min(count - done, (current_.records.size() - handed_) / length);
    std::memcpy(out + done * length, current_.records.data() + handed_, n * length);
    handed_ += n * length;
    done += n;
  }
}

}  // namespace pelmora
