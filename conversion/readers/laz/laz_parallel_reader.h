// The points of a LAZ file as LazPointReader gives them, the chunks after the one being handed
// out decoded meanwhile on worker threads (threads of its own, or the run's workers lent to it):
// chunks are independent, and the chunk table says where each lies and how many points it
// holds. The file is read on the caller's thread only, a chunk at a time, in order; a worker
// decodes a chunk's bytes held in memory. Files without a table, and chunks too large to hold
// decoded, are read as LazPointReader reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <vector>

#include "conversion/input/vertex_source.h"
#include "conversion/readers/laz/laz_point_reader.h"

namespace pelmora {

class LazParallelReader {
 public:
  // Reads the header, LASzip record and chunk table of `source` (see LazPointReader), which
  // must outlive the reader. With `workers` 0 no chunk is decoded ahead; otherwise at least
  // `workers` are, and up to 8 as long as they fit the memory that `workers` of the largest
  // chunks decoded may take.
  LazParallelReader(LazSource& source, unsigned workers);
  ~LazParallelReader();

  const LazContainer& Container() const { return reader_.Container(); }

  // Decodes the chunks ahead as tasks on `tasks`' workers from now on, as many ahead as it would
  // on threads of its own, or again on threads of its own once `tasks` is nullptr: the chunks
  // posted to the workers are then waited for.
  void UseWorkers(WorkerTasks* tasks);

  // As LazPointReader::Read: the records in file order, and a damaged chunk's error once the
  // records before it have been handed out.
  std::size_t Read(std::uint8_t* out, std::size_t count);

 private:
  struct Decoded {
    std::vector<std::uint8_t> records;
  };
  // Starts decoding chunks ahead, up to the number of workers.
  void StartAhead();
  void ReadInto(std::uint8_t* out, std::size_t count, std::size_t& done);

  LazSource& source_;
  LazPointReader reader_;
  bool parallel_ = false;
  unsigned workers_;  // the chunks to decode ahead
  WorkerTasks* tasks_ = nullptr;
  std::size_t next_chunk_ = 0;     // the next chunk to start decoding
  std::uint64_t next_offset_ = 0;  // where it begins
  std::deque<std::future<Decoded>> ahead_;
  Decoded current_;
  std::size_t handed_ = 0;      // bytes of current_ handed out
  std::exception_ptr pending_;  // the fault after the records last handed out
};

}  // namespace pelmora
