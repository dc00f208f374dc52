#include "conversion/run/vertex_workers.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "conversion/run/point_seam.h"
#include "conversion/run/vertex_block_reader.h"
#include "conversion/run/vertex_line_reader.h"

namespace pelmora {
namespace {

// A block is closed at this many lines or this many code units, whichever comes first.
constexpr std::size_t kLinesPerBlock = 4096;
constexpr std::size_t kUnitsPerBlock = std::size_t{1} << 20;
// A chunk of whole lines handed out by the source at once: some eight thousand points.
constexpr std::size_t kUnitsPerChunk = std::size_t{1} << 18;
// The blocks read or waiting to be written at once, whatever the cores: each holds up to about
// 1.5 MB (its text and its POINT records), so that the run's memory does not grow with the
// machine. One reading thread keeps no more workers than this busy anyway.
constexpr std::size_t kMaxBlocksInFlight = 12;
// More workers than blocks in flight would never get one.
constexpr unsigned kMaxWorkers = kMaxBlocksInFlight;

struct Block {
  // What the block holds: a reader's vertices, or lines back to back with `ends` marking where
  // each ends, or, when `ends` is empty, a chunk of whole lines with their breaks, cut by a
  // TextLineSource on the worker.
  bool holds_vertices = false;
  VertexBlock vertices;
  std::u16string text;
  std::vector<std::size_t> ends;
  std::string bytes;              // the POINT records of the block
  SeamPointBuffer points;         // the block's points for the observer, when the run has one
  ThinningCandidates candidates;  // what the crops kept, when the run thins on its own thread
  BodyReading reading;
  std::exception_ptr failure;  // the first fault of the block, in line order
  // For a pending block: the vertices its making left out, and whether it failed.
  std::uint64_t left_out = 0;
  bool make_failed = false;
  bool done = false;

  bool Empty() const { return holds_vertices ? vertices.Empty() : text.empty() && ends.empty(); }
  void Clear() {
    holds_vertices = false;
    vertices.Reset(VertexBlock::Kind::kTexts);
    text.clear();
    ends.clear();
    bytes.clear();
    points.Clear();
    candidates.Clear();
    reading = BodyReading();
    failure = nullptr;
    left_out = 0;
    make_failed = false;
    done = false;
  }
};

void ReadBlock(Block& block, VertexLineReader& reader, DxfWriter& dxf) {
  if (block.holds_vertices) {
    if (block.vertices.Pending()) {
      // The vertices before a line that breaks the format are read first, as they would be
      // had the source made them: an earlier fault of the run's own wins.
      std::exception_ptr made;
      try {
        block.vertices.Maker->Make(block.vertices, block.left_out);
      } catch (...) {
        made = std::current_exception();
        block.make_failed = true;
      }
      ReadVertexBlock(block.vertices, reader, block.reading, dxf);
      if (made) std::rethrow_exception(made);
      return;
    }
    ReadVertexBlock(block.vertices, reader, block.reading, dxf);
  } else if (block.ends.empty()) {
    TextLineSource lines(block.text);
    std::u16string_view line;
    while (lines.Next(line)) reader.Read(line, block.reading, dxf);
  } else {
    std::size_t begin = 0;
    for (std::size_t end : block.ends) {
      reader.Read(std::u16string_view(block.text).substr(begin, end - begin), block.reading, dxf);
      begin = end;
    }
  }
}

// The workers, reading blocks and, lent to the reader (WorkerTasks), running its tasks, each in
// the order they were handed over, a block before a task.
class WorkerPool : public WorkerTasks {
 public:
  explicit WorkerPool(const ConversionOptions& options) : options_(options) {
    const unsigned workers = std::min(options.Process.Cores, kMaxWorkers);
    for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
  }

  ~WorkerPool() override {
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
      blocks_.push_back(block);
    }
    work_ready_.notify_one();
  }

  unsigned Workers() const override { return static_cast<unsigned>(threads_.size()); }
  void Post(std::function<void()> task) override {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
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
    DxfWriter dxf(options_.Process.CodePage, options_.Style);
    // The points go into the block being read, and reach the observer when it is written.
    Block* block = nullptr;
    const PointObserver into_block = [&block](const SeamPoint& point) {
      block->points.Add(point);
    };
    if (options_.Points) reader.HandPointsTo(&into_block);
    // The crops and texts; of a shaping that thins, the crops and the cubes, the rest being the
    // run's thread's (see ThinOnRunThread).
    std::optional<PointFilter> filter;
    if (options_.Shaping) {
      reader.ShapeWith(&filter.emplace(*options_.Shaping, options_.Shaping->Thins()
                                                              ? PointFilter::Stage::kCollect
                                                              : PointFilter::Stage::kWhole));
    }
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        work_ready_.wait(lock, [&] { return stopping_ || !blocks_.empty() || !tasks_.empty(); });
        if (stopping_) return;
        // Blocks first: the run writes them in order and waits for each, while a task's result
        // is wanted only later.
        if (!blocks_.empty()) {
          block = blocks_.front();
          blocks_.pop_front();
        } else {
          block = nullptr;
          task = std::move(tasks_.front());
          tasks_.pop_front();
        }
      }
      if (block == nullptr) {
        task();
        continue;
      }
      dxf.SwapBytes(block->bytes);
      if (filter) filter->CollectInto(&block->candidates);
      try {
        ReadBlock(*block, reader, dxf);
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
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable block_done_;
  std::deque<Block*> blocks_;
  std::deque<std::function<void()>> tasks_;  // the reader's
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The thinning of a block's candidates on the run's thread, in file order, and the POINTs of
// those it keeps, read as one thread reads them; then the block's own reading, whose vertices
// the workers' filters all left out, is merged with theirs.
class ThinOnRunThread {
 public:
  explicit ThinOnRunThread(const ConversionOptions& options)
      : reader_(options.Choices.FlipY, options.Choices.FlipZ),
        filter_(*options.Shaping, PointFilter::Stage::kAfterCollect) {
    reader_.ShapeWith(&filter_);
  }

  // Throws the first fault in line order: a candidate's, or the block's own after those before.
  void Read(Block& block, BodyReading& reading, DxfWriter& dxf) {
    BodyReading kept;
    std::size_t begin = 0;
    const std::vector<ThinningCandidate>& items = block.candidates.Items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The cube table is far larger than the caches: its slots and entries are fetched ahead.
      if (i + kSlotsAhead < items.size()) filter_.Prefetch(items[i + kSlotsAhead], 0);
      if (i + kEntriesAhead < items.size()) filter_.Prefetch(items[i + kEntriesAhead], 1);
      const ThinningCandidate& candidate = items[i];
      const std::u16string_view texts(block.candidates.Texts);
      const std::u16string_view fields[3] = {
          texts.substr(begin, candidate.TextEnd[0] - begin),
          texts.substr(candidate.TextEnd[0], candidate.TextEnd[1] - candidate.TextEnd[0]),
          texts.substr(candidate.TextEnd[1], candidate.TextEnd[2] - candidate.TextEnd[1])};
      begin = candidate.TextEnd[2];
      if (!filter_.Decide(candidate, vertices_before_)) {
        ++kept.Tally.Dropped;
        continue;
      }
      // The line it was read at, for the tally's first line of a coordinate that is no number.
      kept.Tally.Lines = candidate.Line;
      reader_.ReadVertexFields(fields, kept, dxf);
    }
    vertices_before_ += block.candidates.Asked;
    if (block.failure) std::rethrow_exception(block.failure);
    BodyReading& own = block.reading;
    own.Extents = kept.Extents;
    own.Tally.Points = kept.Tally.Points;
    own.Tally.NotNumbers = kept.Tally.NotNumbers;
    own.Tally.FirstNotNumberLine = kept.Tally.FirstNotNumberLine;
    own.Tally.Dropped += kept.Tally.Dropped - block.candidates.Items.size();
    reading.Merge(own);
  }

 private:
  static constexpr std::size_t kSlotsAhead = 16;
  static constexpr std::size_t kEntriesAhead = 8;
  VertexLineReader reader_;
  PointFilter filter_;
  std::uint64_t vertices_before_ = 0;
};

// Fills blocks with `fill` (which returns false once nothing is left, and may throw after
// filling part of its block) and reads them on the workers. `maker`, when the blocks may be
// pending, is told the vertices each left out as a source making them itself would have counted
// them: in file order, up to the block whose making fails, and on any fault for every block
// filled by then, as the source would have made them all. `vertices`, when given, has the
// workers lent while they run.
BodyReading ReadOnWorkers(const std::function<bool(Block&)>& fill,
                          const ConversionOptions& options, DxfWriter& dxf,
                          PendingVertexMaker* maker = nullptr, VertexSource* vertices = nullptr) {
  BodyReading reading;
  // Blocks live here, outside the pool, so that the pool's threads are joined first.
  const std::size_t max_in_flight = std::min(
      2 * std::size_t{std::min(options.Process.Cores, kMaxWorkers)} + 2, kMaxBlocksInFlight);
  std::vector<std::unique_ptr<Block>> spare;
  std::deque<std::unique_ptr<Block>> in_flight;
  WorkerPool pool(options);
  std::optional<ThinOnRunThread> thinning;
  if (options.Shaping && options.Shaping->Thins()) thinning.emplace(options);
  // The reader has the workers while the pool runs, and gives them back before it stops.
  struct Lending {
    VertexSource* vertices;
    ~Lending() {
      if (vertices != nullptr) vertices->UseWorkers(nullptr);
    }
  } lending{vertices};
  if (vertices != nullptr) vertices->UseWorkers(&pool);

  // Writes the oldest block: the first fault in line order ends the phase here, after the
  // observer has had the points before it, as on one thread.
  auto write_oldest = [&] {
    std::unique_ptr<Block> block = std::move(in_flight.front());
    in_flight.pop_front();
    pool.WaitUntilDone(*block);
    if (options.Points) block->points.HandTo(options.Points);
    if (maker != nullptr) maker->CountLeftOut(block->left_out);
    if (block->failure && maker != nullptr && !block->make_failed) {
      for (const std::unique_ptr<Block>& later : in_flight) {
        pool.WaitUntilDone(*later);
        maker->CountLeftOut(later->left_out);
        if (later->make_failed) break;
      }
    }
    if (thinning) {
      thinning->Read(*block, reading, dxf);
    } else {
      if (block->failure) std::rethrow_exception(block->failure);
      reading.Merge(block->reading);
      dxf.AppendBytes(block->bytes);
    }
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
      more = fill(*block);
    } catch (...) {
      // A fault of an earlier line comes first, as it would on one thread: the lines in
      // hand are read before the source's error is passed on.
      source_error = std::current_exception();
      more = false;
    }
    if (!block->Empty()) {
      pool.Submit(block.get());
      in_flight.push_back(std::move(block));
    }
    if (in_flight.size() >= max_in_flight) write_oldest();
  }
  while (!in_flight.empty()) write_oldest();
  if (source_error) std::rethrow_exception(source_error);
  return reading;
}

}  // namespace

BodyReading ReadBodyOnWorkers(LineSource& lines, const ConversionOptions& options,
                              DxfWriter& dxf) {
  return ReadOnWorkers(
      [&lines](Block& block) {
        // A whole run of lines when the source can hand one out, else a block line by line.
        if (lines.NextChunk(block.text, kUnitsPerChunk)) return true;
        std::u16string_view line;
        while (block.ends.size() < kLinesPerBlock && block.text.size() < kUnitsPerBlock) {
          if (!lines.Next(line)) return false;
          block.text.append(line);
          block.ends.push_back(block.text.size());
        }
        return true;
      },
      options, dxf);
}

BodyReading ReadVerticesOnWorkers(VertexSource& vertices, const ConversionOptions& options,
                                  DxfWriter& dxf) {
  PendingVertexMaker* const maker = vertices.MakeBlocksLater();
  return ReadOnWorkers(
      [&vertices](Block& block) {
        block.holds_vertices = true;
        return vertices.NextBlock(block.vertices, kVerticesPerBlock);
      },
      options, dxf, maker, &vertices);
}

}  // namespace pelmora
