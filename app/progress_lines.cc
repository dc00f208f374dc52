/*
 * Turns one snapshot of a piece of work into short lines of text and keeps nothing between calls.
 * ProgressLines puts the file name, the points and the time left in that order, asking TimeLeft
 * for the estimate and ClockText for its wording. The time comes from `done` and `total`, not from
 * the point counts, so either line can appear without the other.
 */
#include "app/progress_lines.h"

#include <QFileInfo>
#include <QLocale>
#include <string>

#include "conversion/messages/user_texts.h"

namespace pelmora {
namespace {

// Before this, the pace says too little of the rest.
constexpr std::chrono::milliseconds kPaceKnownAfter{1000};

QString Q(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

std::u16string U(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

std::u16string Count(std::uint64_t count) { return U(QLocale().toString(quint64(count))); }

}  // namespace

std::optional<std::chrono::seconds> TimeLeft(const WorkDetails& details) {
  if (details.total == 0 || details.done == 0 || details.elapsed < kPaceKnownAfter) {
    return std::nullopt;
  }
  // Capped so that the unsigned subtraction below cannot wrap when more is done than the total
  // says; the time left is then 0.
  const std::uint64_t done = std::min(details.done, details.total);
  // 2000 ms for 300 of 1000 leave 2000 * 700 / 300 = 4666.7 ms, given as 5 s.
  const long double left_ms = static_cast<long double>(details.elapsed.count()) *
                              static_cast<long double>(details.total - done) /
                              static_cast<long double>(done);
  // Rounded up: the work is never said to be over before it is.
  return std::chrono::seconds(static_cast<std::int64_t>((left_ms + 999.0L) / 1000.0L));
}

QString ClockText(std::chrono::seconds time) {
  const std::int64_t all = time.count();
  const auto two_digits = [](std::int64_t n) {
    return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
  };
  // The hour appears only from 3600 s on: 3599 gives "59:59", 3600 gives "1:00:00".
  if (all < 3600) return QString::number(all / 60) + u':' + two_digits(all % 60);
  return QString::number(all / 3600) + u':' + two_digits(all / 60 % 60) + u':' +
         two_digits(all % 60);
}

QStringList ProgressLines(const WorkDetails& details) {
  QStringList lines;
  if (!details.subject.isEmpty()) lines << QFileInfo(details.subject).fileName();
  if (details.points_total > 0) {
    lines << Q(texts::FillIn(texts::kPointsDoneOfTotal,
                             {{u"done", Count(std::min(details.points_done, details.points_total))},
                              {u"total", Count(details.points_total)}}));
  } else if (details.points_done > 0) {
    lines << Q(texts::FillIn(texts::kPointsDone, {{u"done", Count(details.points_done)}}));
  }
  if (const std::optional<std::chrono::seconds> left = TimeLeft(details)) {
    lines << Q(texts::FillIn(texts::kTimeLeft, {{u"time", U(ClockText(*left))}}));
  }
  return lines;
}

}  // namespace pelmora
