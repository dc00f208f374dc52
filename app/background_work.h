// Long work off the window's thread: loading a file and converting run on a worker while the
// window's event loop goes on, so the window repaints, moves and can be closed. After a short
// while a progress window shows how far the work is, with a button that stops it.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>

class QWidget;

namespace pelmora {

// What the worker and the window share of one piece of work.
class WorkProgress {
 public:
  // `each_report`, if set, is called on the worker at each report before the check for a stop
  // (tests slow the work down or hold it with it).
  explicit WorkProgress(std::function<void()> each_report = {})
      : each_report_(std::move(each_report)) {}

  // On the worker: `done` of `total` (0: not known), then throws ECancelled if the work was
  // asked to stop.
  void Report(std::uint64_t done, std::uint64_t total);
  void ThrowIfCancelled() const;

  // On the window's thread: asks the work to stop; `on_cancel`, given before the work starts,
  // is called too (to wake a worker that waits for the window).
  void Cancel();
  void OnCancel(std::function<void()> on_cancel) { on_cancel_ = std::move(on_cancel); }

  // On the worker: the points read or written so far, of `total` (0: not known). Shown beside
  // the progress, never checked for a stop.
  void ReportPoints(std::uint64_t done, std::uint64_t total);

  // On the window's thread, before the work starts: the file the work is about, named in the
  // progress window.
  void SetSubject(const QString& path) { subject_ = path; }
  const QString& Subject() const { return subject_; }

  bool Cancelled() const { return cancelled_.load(std::memory_order_acquire); }
  std::uint64_t Done() const { return done_.load(std::memory_order_relaxed); }
  std::uint64_t Total() const { return total_.load(std::memory_order_relaxed); }
  std::uint64_t PointsDone() const { return points_done_.load(std::memory_order_relaxed); }
  std::uint64_t PointsTotal() const { return points_total_.load(std::memory_order_relaxed); }

 private:
  std::function<void()> each_report_;
  std::function<void()> on_cancel_;
  std::atomic<bool> cancelled_{false};
  std::atomic<std::uint64_t> done_{0};
  std::atomic<std::uint64_t> total_{0};
  std::atomic<std::uint64_t> points_done_{0};
  std::atomic<std::uint64_t> points_total_{0};
  QString subject_;
};

// How long work runs under the wait cursor alone before its progress is shown.
inline constexpr std::chrono::milliseconds kProgressDelay{500};

// Runs `work` on a worker thread and returns once it has ended, the window's event loop running
// meanwhile. The wait cursor is shown from the start until the progress window (titled `title`,
// saying `label`, under it the file, the points and the time left: see progress_lines.h) comes
// up after kProgressDelay, or the work ends; its Cancel asks the work to stop. `started`, if set, is called on the window's thread once the wait cursor is up, before
// the work starts. Returns false when the work ended by ECancelled; passes on any other error of
// the work. Should the event loop be told to quit meanwhile, the work is asked to stop and
// waited for.
bool RunOffTheWindowThread(QWidget* window, const QString& title, const QString& label,
                           WorkProgress& progress, const std::function<void()>& work,
                           const std::function<void()>& started = {});

}  // namespace pelmora
