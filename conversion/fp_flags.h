// Leaves the caller's x87 status flags exactly as they were around a computation.
// All arithmetic of the engine is x87 (long double), so only the x87 status word changes;
// faults stay masked and are found by explicit checks, never by traps.
#pragma once

#include <cfenv>
#include <cstdint>

namespace pelmora {

class FpFlagsGuard {
 public:
  FpFlagsGuard() noexcept { asm volatile("fnstsw %0" : "=am"(saved_)); }
  FpFlagsGuard(const FpFlagsGuard&) = delete;
  FpFlagsGuard& operator=(const FpFlagsGuard&) = delete;

  // Call with every result of the guarded computation, so that the compiler cannot sink an
  // operation past the restore.
  template <class T>
  static void Pin(T& value) noexcept {
    asm volatile("" : "+m"(value));
  }

  ~FpFlagsGuard() {
    std::uint16_t now;
    asm volatile("fnstsw %0" : "=am"(now));
    constexpr std::uint16_t kFlags = 0x3f;  // IE DE ZE OE UE PE
    if ((now & kFlags) == (saved_ & kFlags)) return;
    if ((saved_ & kFlags) == 0) {
      asm volatile("fnclex");  // the common case, and cheap
    } else {
      std::fexcept_t flags;
      std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
      flags = static_cast<std::fexcept_t>((flags & ~kFlags) | (saved_ & kFlags));
      std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
    }
  }

 private:
  std::uint16_t saved_;
};

}  // namespace pelmora
