// The box's lines for a run on a worker thread. The document belongs to the window's thread, so
// the window reads the box's exact text there, a few paragraphs at a time, whenever the run has
// taken most of what was read before; the run takes it as lines. Nothing holds the whole text
// a second time.
#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "app/box_document.h"
#include "conversion/input/line_source.h"

class QTextDocument;

namespace pelmora {

class WorkProgress;

class BoxLines : public QObject, public LineSource {
 public:
  // Lives on the window's thread and reads `document`, which must not change until the run
  // has ended. Reading begins at once.
  explicit BoxLines(const QTextDocument& document);
  ~BoxLines() override;

  // On the worker, as LineSource. Throws ECancelled once Cancel() was called.
  bool Next(std::u16string_view& line) override;
  bool NextChunk(std::u16string& chunk, std::size_t size_hint) override;

  // From any thread: the worker's next wait ends in ECancelled.
  void Cancel();

  // The document's units taken by the run so far, and all of them, for progress.
  std::uint64_t UnitsTaken() const { return units_taken_.load(std::memory_order_relaxed); }
  std::uint64_t TotalUnits() const { return total_units_; }

 private:
  struct Chunk {
    std::u16string text;  // whole lines with their breaks, or the text's last line without one
    std::uint64_t document_units = 0;
  };

  void Fill();  // on the window's thread
  bool TakeChunk();

  BoxTextReader reader_;
  std::uint64_t total_units_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Chunk> chunks_;
  bool ended_ = false;
  bool cancelled_ = false;
  std::atomic<bool> fill_asked_{false};
  std::atomic<std::uint64_t> units_taken_{0};
  // The worker's chunk being cut into lines, and where the next line begins in it.
  std::u16string current_;
  std::size_t at_ = 0;
};

}  // namespace pelmora
