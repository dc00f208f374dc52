/*
 * Runs work on a second thread while a nested event loop keeps the window's thread responsive. A
 * timer on the window's thread copies the worker's counters from WorkProgress into the progress
 * window. Stopping is cooperative: Cancel sets a flag, the worker's next Report or
 * ThrowIfCancelled throws ECancelled, and that exception comes back here as a false result.
 */
#include "app/background_work.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

#include "app/progress_lines.h"
#include "app/user_dialogs.h"
#include "app/wait_cursor.h"
#include "conversion/run/run_progress.h"

namespace pelmora {
namespace {

// How often the window looks at the work's progress.
constexpr std::chrono::milliseconds kProgressTick{50};

}  // namespace

void WorkProgress::Report(std::uint64_t done, std::uint64_t total) {
  // Relaxed order is enough for display: a tick may pair a new count with the old total.
  done_.store(done, std::memory_order_relaxed);
  total_.store(total, std::memory_order_relaxed);
  if (each_report_) each_report_();
  ThrowIfCancelled();
}

void WorkProgress::ReportPoints(std::uint64_t done, std::uint64_t total) {
  points_done_.store(done, std::memory_order_relaxed);
  points_total_.store(total, std::memory_order_relaxed);
}

void WorkProgress::ThrowIfCancelled() const {
  if (Cancelled()) throw ECancelled();
}

void WorkProgress::Cancel() {
  // The exchange lets on_cancel_ run once at most, even if the button and a quitting loop both
  // cancel.
  if (cancelled_.exchange(true, std::memory_order_acq_rel)) return;
  if (on_cancel_) on_cancel_();
}

bool RunOffTheWindowThread(QWidget* window, const QString& title, const QString& label,
                           WorkProgress& progress, const std::function<void()>& work,
                           const std::function<void()>& started) {
  std::optional<WaitCursor> busy(std::in_place, window);
  if (started) started();
  QEventLoop loop;
  // Needs no lock: the worker writes it, and it is read only after join().
  std::exception_ptr failure;
  std::atomic<bool> ended{false};
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    ended.store(true, std::memory_order_release);
    // Queued: the loop leaves once it has taken everything posted before.
    QMetaObject::invokeMethod(
        &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });

  std::unique_ptr<ProgressView> view;
  QElapsedTimer clock;
  clock.start();
  QTimer tick;
  tick.setInterval(kProgressTick);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    // A tick can still fire between the work's end and the queued quit; it must not open a window
    // then.
    if (ended.load(std::memory_order_acquire)) return;
    if (!view && clock.elapsed() >= kProgressDelay.count()) {
      busy.reset();  // the normal cursor before any window comes up
      view = Dialogs().ShowProgress(window, title, label, [&] {
        if (!ended.load(std::memory_order_acquire)) progress.Cancel();
      });
    }
    if (!view) return;
    WorkDetails details{progress.Subject(), progress.Done(), progress.Total(),
                        progress.PointsDone(), progress.PointsTotal(),
                        std::chrono::milliseconds(clock.elapsed())};
    view->SetProgress(details.done, details.total);
    view->SetDetails(ProgressLines(details));
  });
  tick.start();
  loop.exec();
  tick.stop();
  if (!ended.load(std::memory_order_acquire)) progress.Cancel();  // the application quits
  // The worker holds references to these locals, so it must end before they go; work that makes no
  // check runs to its end here.
  worker.join();
  view.reset();
  busy.reset();

  // A stop asked for after the work's last check changes nothing: the work finishes and counts as
  // done.
  if (!failure) return true;
  try {
    std::rethrow_exception(failure);
  } catch (const ECancelled&) {
    return false;
  }
}

}  // namespace pelmora
