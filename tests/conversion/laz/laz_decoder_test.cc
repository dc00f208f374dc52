// The LAZ decoder against the test files: every file decodes to its twin's records byte for
// byte, every chunk's stream (or every layer) is used to its last byte and no further, and the
// format 10 file's wave packets come out as its source says they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "conversion/readers/laz/laz_chunk_decoder.h"
#include "conversion/readers/laz/laz_error.h"
#include "conversion/readers/laz/laz_parallel_reader.h"
#include "conversion/readers/laz/laz_point_reader.h"
#include "conversion/readers/laz/laz_streaming_median.h"
#include "tests/conversion/laz/laz_test_files.h"

namespace pelmora {
namespace {

using testing::DecodeLaz;
using testing::Fnv1a64;
using testing::GetAt;
using testing::LasRecords;
using testing::LazTestFile;

struct Pair {
  const char* laz;
  const char* twin;  // nullptr: the twin's records by their digest
  std::uint64_t points;
  std::uint64_t digest;  // of the twin's records, where the twin is not kept
};

constexpr Pair kPairs[] = {
    {"point10.laz", "point10.las", 1065, 0},
    {"point-time.laz", "point-time.las", 1065, 0},
    {"point-color.laz", "point-color.las", 1065, 0},
    {"point-time-color.laz", "point-time-color.las", 1065, 0},
    {"extra-bytes.laz", "extra-bytes.las", 1065, 0},
    {"point-version-1-point-wise.laz", nullptr, 11781, 0x3814f979b0c89b62u},
    {"autzen_trim.laz", nullptr, 110000, 0x77ffea0676ab2716u},
    {"point10-1.0.laz", "point10-1.0.las", 1, 0},
    {"no-points-1.3.laz", "no-points-1.3.las", 0, 0},
    {"point-time-1.4.laz", "point-time-1.4.decoded.las", 1065, 0},
    {"1_4_w_evlr.laz", "1_4_w_evlr.las", 1000, 0},
    {"simple.copc.laz", "simple.copc.decoded.las", 1065, 0},
    {"append-bug.laz", nullptr, 37805, 0x3f7150bfb85f3a9bu},
    {"point10-chunktable-at-end.laz", "point10.las", 1065, 0},
    {"point10-no-chunktable.laz", "point10.las", 1065, 0},
};

TEST(LazDecoderTest, EveryFileDecodesToItsTwinsRecords) {
  for (const Pair& pair : kPairs) {
    SCOPED_TRACE(pair.laz);
    const std::string bytes = LazTestFile(pair.laz);
    const std::string records = DecodeLaz(bytes);
    if (pair.twin != nullptr) {
      const std::string twin = LasRecords(LazTestFile(pair.twin));
      ASSERT_EQ(records.size(), twin.size());
      // The first record that differs, rather than two long strings.
      std::size_t first = 0;
      while (first < records.size() && records[first] == twin[first]) ++first;
      EXPECT_EQ(first, records.size());
    } else {
      EXPECT_EQ(Fnv1a64(records), pair.digest);
    }
    LazMemorySource source(bytes);
    EXPECT_EQ(LazPointReader(source).Container().PointCount, pair.points);
  }
}

// Workers as a run lends them: here one thread running the tasks in turn.
class OneThreadTasks : public WorkerTasks {
 public:
  OneThreadTasks() : thread_([this] { Work(); }) {}
  ~OneThreadTasks() override {
    Post(nullptr);
    thread_.join();
  }
  unsigned Workers() const override { return 2; }
  void Post(std::function<void()> task) override {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
  }

 private:
  void Work() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !tasks_.empty(); });
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      if (!task) return;
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  std::thread thread_;
};

// How the reader has workers: its own threads only, the lent ones from the start, or lent ones
// from its second read to its fourth, its own before and after.
enum class Lent { kNever, kAlways, kForAWhile };

// The records of `bytes` as the parallel reader hands them out, `count` at a time, and the
// message of its error, if any.
std::string DecodeAhead(const std::string& bytes, unsigned workers, std::size_t count,
                        std::string& error, Lent lent = Lent::kNever) {
  OneThreadTasks tasks;
  LazMemorySource source(bytes);
  LazParallelReader reader(source, workers);
  if (lent == Lent::kAlways) reader.UseWorkers(&tasks);
  const std::size_t length = reader.Container().RecordLength;
  std::string records;
  std::vector<std::uint8_t> block(length * count);
  try {
    for (int reads = 0;; ++reads) {
      if (lent == Lent::kForAWhile && reads == 1) reader.UseWorkers(&tasks);
      if (lent == Lent::kForAWhile && reads == 3) reader.UseWorkers(nullptr);
      const std::size_t got = reader.Read(block.data(), count);
      if (got == 0) break;
      records.append(reinterpret_cast<const char*>(block.data()), got * length);
    }
  } catch (const ELazError& e) {
    error = e.what();
  }
  reader.UseWorkers(nullptr);
  return records;
}

TEST(LazDecoderTest, ChunksDecodedAheadGiveTheSameRecords) {
  for (const Pair& pair : kPairs) {
    SCOPED_TRACE(pair.laz);
    const std::string bytes = LazTestFile(pair.laz);
    const std::string records = DecodeLaz(bytes);
    for (const unsigned workers : {1u, 3u}) {
      for (const std::size_t count : {std::size_t{1}, std::size_t{7000}}) {
        for (const Lent lent : {Lent::kNever, Lent::kAlways, Lent::kForAWhile}) {
          std::string error;
          EXPECT_EQ(DecodeAhead(bytes, workers, count, error, lent), records);
          EXPECT_EQ(error, "");
        }
      }
    }
  }
  // A damaged chunk's error comes after the records of the chunks before it.
  std::string bytes = LazTestFile("simple.copc.laz");
  LazMemorySource source(bytes);
  const LazChunkTable table = LazPointReader(source).ChunkTable();
  const std::uint64_t third = table.FirstChunk + table.Chunks[0].Bytes + table.Chunks[1].Bytes;
  testing::PutAt<std::uint32_t>(bytes, third + 36, 5);  // its point count
  for (const Lent lent : {Lent::kNever, Lent::kAlways}) {
    std::string error;
    const std::string records = DecodeAhead(bytes, 2, 5, error, lent);
    EXPECT_EQ(records.size(), (table.Chunks[0].Points + table.Chunks[1].Points) * 36);
    EXPECT_NE(error.find("3"), std::string::npos) << error;
  }
}

// The prediction of POINT10 version 2 and POINT14 against its rule written out case by case:
// while it is the high side's turn the largest value goes, else the smallest, and the new value
// takes its place in order; the turn passes when the new value lies beyond the middle one.
// Narrow ranges make ties.
TEST(LazDecoderTest, TheStreamingMedianFollowsItsRule) {
  struct Rule {
    std::int32_t v[5] = {0, 0, 0, 0, 0};
    bool high = true;
    void Add(std::int32_t x) {
      if (high) {
        if (x < v[2]) {
          v[4] = v[3];
          v[3] = v[2];
          if (x < v[0]) {
            v[2] = v[1];
            v[1] = v[0];
            v[0] = x;
          } else if (x < v[1]) {
            v[2] = v[1];
            v[1] = x;
          } else {
            v[2] = x;
          }
        } else {
          if (x < v[3]) {
            v[4] = v[3];
            v[3] = x;
          } else {
            v[4] = x;
          }
          high = false;
        }
      } else {
        if (x > v[2]) {
          v[0] = v[1];
          v[1] = v[2];
          if (x > v[4]) {
            v[2] = v[3];
            v[3] = v[4];
            v[4] = x;
          } else if (x > v[3]) {
            v[2] = v[3];
            v[3] = x;
          } else {
            v[2] = x;
          }
        } else {
          if (x > v[1]) {
            v[0] = v[1];
            v[1] = x;
          } else {
            v[0] = x;
          }
          high = true;
        }
      }
    }
  };
  std::mt19937 random(34);
  for (const std::int32_t range : {2, 7, 1000, 0}) {
    Rule rule;
    LazStreamingMedian median;
    for (int i = 0; i < 20000; ++i) {
      const auto x = range == 0 ? static_cast<std::int32_t>(random())
                                : static_cast<std::int32_t>(random() % range) - range / 2;
      median.Add(x);
      rule.Add(x);
      ASSERT_EQ(median.Prediction(), rule.v[2]) << range << " " << i;
    }
  }
}

// Reading past a chunk's bytes is refused as it happens; reading fewer would be damage the
// records might not show. Each chunk is decoded on its own from the table's place for it.
TEST(LazDecoderTest, EveryChunkUsesExactlyItsBytes) {
  for (const Pair& pair : kPairs) {
    SCOPED_TRACE(pair.laz);
    const std::string bytes = LazTestFile(pair.laz);
    LazMemorySource source(bytes);
    const LazPointReader reader(source);
    const LazChunkTable& table = reader.ChunkTable();
    if (!table.Present) continue;
    const LazContainer& c = reader.Container();
    LazChunkDecoder decoder(c.Parameters, c.RecordLength);
    std::vector<std::uint8_t> record(c.RecordLength);
    std::uint64_t at = table.FirstChunk;
    for (std::size_t i = 0; i < table.Chunks.size(); ++i) {
      SCOPED_TRACE(i);
      const LazChunkEntry& chunk = table.Chunks[i];
      const auto* chunk_bytes = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
      if (c.Parameters.Compressor == LazCompressor::kLayeredChunked) {
        decoder.StartLayered(i + 1, chunk.Points, chunk_bytes, chunk.Bytes);
      } else {
        decoder.StartPointwise(i + 1, chunk.Points, source, at, at + chunk.Bytes);
      }
      while (decoder.PointsLeft() > 0) decoder.Next(record.data());
      if (c.Parameters.Compressor == LazCompressor::kLayeredChunked) {
        const std::vector<std::uint64_t> taken = decoder.LayerBytesTaken();
        std::uint64_t layer_start = decoder.LayeredPreamble();
        std::uint64_t sum = layer_start;
        for (std::size_t layer = 0; layer < taken.size(); ++layer) {
          const auto size = GetAt<std::uint32_t>(bytes, at + c.RecordLength + 4 + 4 * layer);
          // One point alone decodes nothing from its layers.
          if (chunk.Points > 1) {
            EXPECT_EQ(taken[layer], size) << "layer " << layer;
          }
          sum += size;
        }
        EXPECT_EQ(sum, chunk.Bytes);
      } else {
        EXPECT_EQ(decoder.PointwiseBytesTaken(), chunk.Bytes);
      }
      at += chunk.Bytes;
    }
    EXPECT_EQ(at, table.ChunksEnd);
  }
}

// Item version 4 changes only how items switch contexts between scanner channels; in files of
// one channel it decodes as version 3. Its writer writes LAS 1.5 headers, which begin as 1.4's.
TEST(LazDecoderTest, VersionFourAndLas15HeadersDecodeAsVersionThree) {
  for (const char* file : {"1_4_w_evlr.laz", "simple.copc.laz", "append-bug.laz"}) {
    SCOPED_TRACE(file);
    const std::string bytes = LazTestFile(file);
    std::string changed = bytes;
    changed[25] = 5;
    const std::size_t items = changed.find("laszip encoded") - 2 + 54 + 34;
    for (std::size_t i = 0; i < GetAt<std::uint16_t>(changed, items - 2); ++i) {
      testing::PutAt<std::uint16_t>(changed, items + 6 * i + 4, 4);
    }
    EXPECT_EQ(DecodeLaz(changed), DecodeLaz(bytes));
  }
}

TEST(LazDecoderTest, FormatTenReadsItsWavePacketsThrough) {
  const std::string records = DecodeLaz(LazTestFile("fullwave.laz"));
  constexpr std::size_t kLength = 67;
  constexpr std::size_t kPacket = 38;  // after the core of 30 bytes and RGB and NIR
  ASSERT_EQ(records.size(), 10750 * kLength);
  std::uint64_t previous = 0;
  std::size_t steps = 0;
  std::size_t growing = 0;
  for (std::size_t i = 0; i < 10750; ++i) {
    const std::size_t at = i * kLength + kPacket;
    ASSERT_EQ(GetAt<std::uint8_t>(records, at), 1) << i;
    ASSERT_EQ(GetAt<std::uint32_t>(records, at + 9), 4968u) << i;
    const auto offset = GetAt<std::uint64_t>(records, at + 1);
    if (i == 0) {
      EXPECT_EQ(offset, 60u);
    }
    if (i > 0 && offset != previous) {
      ++steps;
      if (offset == previous + 4968) ++growing;
    }
    previous = offset;
  }
  EXPECT_GT(growing, steps * 9 / 10);
}

}  // namespace
}  // namespace pelmora
