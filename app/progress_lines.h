// The lines the progress window shows under its label: which file the work is about, how many
// points it has done (of how many, where that is known) and about how long it will take yet.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <optional>

namespace pelmora {

// What is known of a piece of work at one moment.
struct WorkDetails {
  QString subject;                       // the file's path, or empty
  std::uint64_t done = 0;                // how far the work is, of
  std::uint64_t total = 0;               // this (0: not known)
  std::uint64_t points_done = 0;         // points read or written so far
  std::uint64_t points_total = 0;        // of this many (0: not known)
  std::chrono::milliseconds elapsed{0};  // since the work began
};

// The time `details`' work will take yet, at the pace it has gone so far: nothing until it has
// gone a second and done something of a known total.
std::optional<std::chrono::seconds> TimeLeft(const WorkDetails& details);

// "1:05" or "1:02:05".
QString ClockText(std::chrono::seconds time);

// The file's name (not its folders); the points, with the digits grouped as the user's locale
// groups them; the time left. A line is left out when there is nothing to say in it.
QStringList ProgressLines(const WorkDetails& details);

}  // namespace pelmora
