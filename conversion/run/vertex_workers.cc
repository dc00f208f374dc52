#include "conversion/run/vertex_workers.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "conversion/run/vertex_line_reader.h"

namespace pelmora {
namespace {

// A block is closed at this many lines or this many code units, whichever comes first.
constexpr std::size_t kLinesPerBlock = 4096;
constexpr std::size_t kUnitsPerBlock = std::size_t{1} << 20;
// A chunk of whole lines handed out by the source at once: some eight thousand points.
constexpr std::size_t kUnitsPerChunk = std::size_t{1} << 18;
// More workers than this gain nothing and only cost threads.
constexpr unsigned kMaxWorkers = 64;

struct Block {
  // The lines: back to back with `ends` marking where each ends, or, when `ends` is empty, a
  // chunk of whole lines with their breaks, cut by a TextLineSource on the worker.
  std::u16string text;
  std::string raw;  // when not empty: the source's unmade lines, read by the source itself
  std::vector<std::size_t> ends;
  std::string bytes;  // the POINT records of the block
  PointExtents extents;
  std::exception_ptr failure;  // the first fault of the block, in line order
  bool done = false;

  void Clear() {
    text.clear();
    raw.clear();
    ends.clear();
    bytes.clear();
    extents = PointExtents();
    failure = nullptr;
    done = false;
  }
};

class WorkerPool {
 public:
  WorkerPool(const ConversionOptions& options, const LineSource& lines)
      : options_(options), lines_(lines) {
    const unsigned workers =
        options.Process.Cores < kMaxWorkers ? options.Process.Cores : kMaxWorkers;
    for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
  }

  ~WorkerPool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  void Submit(Block* block) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(block);
    }
    work_ready_.notify_one();
  }

  void WaitUntilDone(const Block& block) {
    std::unique_lock lock(mutex_);
    block_done_.wait(lock, [&] { return block.done; });
  }

 private:
  void Work() {
    VertexLineReader reader(options_.Choices.FlipY, options_.Choices.FlipZ);
    DxfWriter dxf(options_.Process.CodePage);
    for (;;) {
      Block* block;
      {
        std::unique_lock lock(mutex_);
        work_ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        block = queue_.front();
        queue_.pop_front();
      }
      dxf.SwapBytes(block->bytes);
      try {
        if (!block->raw.empty()) {
          lines_.ReadRawChunk(block->raw, reader, block->extents, dxf);
        } else if (block->ends.empty()) {
          TextLineSource lines(block->text);
          std::u16string_view line;
          while (lines.Next(line)) reader.Read(line, block->extents, dxf);
        } else {
          std::size_t begin = 0;
          for (std::size_t end : block->ends) {
            reader.Read(std::u16string_view(block->text).substr(begin, end - begin), block->extents,
                        dxf);
            begin = end;
          }
        }
      } catch (...) {
        block->failure = std::current_exception();
      }
      dxf.SwapBytes(block->bytes);
      {
        std::lock_guard lock(mutex_);
        block->done = true;
      }
      block_done_.notify_all();
    }
  }

  const ConversionOptions& options_;
  const LineSource& lines_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable block_done_;
  std::deque<Block*> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

PointExtents ReadBodyOnWorkers(LineSource& lines, const ConversionOptions& options,
                               DxfWriter& dxf) {
  PointExtents extents;
  // Blocks live here, outside the pool, so that the pool's threads are joined first.
  const std::size_t max_in_flight =
      2 * std::size_t{std::min(options.Process.Cores, kMaxWorkers)} + 2;
  std::vector<std::unique_ptr<Block>> spare;
  std::deque<std::unique_ptr<Block>> in_flight;
  WorkerPool pool(options, lines);

  // Writes the oldest block: the first fault in line order ends the phase here.
  auto write_oldest = [&] {
    std::unique_ptr<Block> block = std::move(in_flight.front());
    in_flight.pop_front();
    pool.WaitUntilDone(*block);
    if (block->failure) std::rethrow_exception(block->failure);
    extents.Merge(block->extents);
    dxf.AppendBytes(block->bytes);
    block->Clear();
    spare.push_back(std::move(block));
  };

  std::exception_ptr source_error;
  for (bool more = true; more;) {
    std::unique_ptr<Block> block;
    if (spare.empty()) {
      block = std::make_unique<Block>();
    } else {
      block = std::move(spare.back());
      spare.pop_back();
    }
    try {
      // A whole run of lines when the source can hand one out, else a block line by line.
      if (!lines.NextRawChunk(block->raw, kUnitsPerChunk) &&
          !lines.NextChunk(block->text, kUnitsPerChunk)) {
        std::u16string_view line;
        while (block->ends.size() < kLinesPerBlock && block->text.size() < kUnitsPerBlock) {
          more = lines.Next(line);
          if (!more) break;
          block->text.append(line);
          block->ends.push_back(block->text.size());
        }
      }
    } catch (...) {
      // A fault of an earlier line comes first, as it would on one thread: the lines in
      // hand are read before the source's error is passed on.
      source_error = std::current_exception();
      more = false;
    }
    if (!block->raw.empty() || !block->text.empty() || !block->ends.empty()) {
      pool.Submit(block.get());
      in_flight.push_back(std::move(block));
    }
    if (in_flight.size() >= max_in_flight) write_oldest();
  }
  while (!in_flight.empty()) write_oldest();
  if (source_error) std::rethrow_exception(source_error);
  return extents;
}

}  // namespace pelmora
