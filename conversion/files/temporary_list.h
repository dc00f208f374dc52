// The list of named temporaries, shared by both platforms' temporary_files: one lock under
// which they are created, renamed and removed, and the random names they take.
#pragma once

#include <cstdint>
#include <mutex>
#include <random>
#include <set>
#include <string>

namespace pelmora {

struct TemporaryList {
  std::mutex Lock;
  std::set<std::string> Paths;
  std::mt19937_64 Random{std::random_device()()};  // for hidden names, used under the lock
  void (*TargetReplaced)() = nullptr;              // see ObserveTargetsReplaced
};

// Tells the observer that a target was just replaced; under the list's lock.
inline void TellTargetReplaced(const TemporaryList& list) {
  if (list.TargetReplaced != nullptr) list.TargetReplaced();
}

// Never destroyed: an interruption may end the program while static objects are destroyed.
inline TemporaryList& List() {
  static TemporaryList* const list = new TemporaryList;
  return *list;
}

// `pattern` with its last six characters made random.
inline std::string HiddenName(std::string pattern, std::mt19937_64& random) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t bits = random();
  for (std::size_t i = pattern.size() - 6; i < pattern.size(); ++i, bits /= 62) {
    pattern[i] = kLetters[bits % 62];
  }
  return pattern;
}

}  // namespace pelmora
