// Leaves the caller's x87 status flags exactly as they were around a computation.
// All arithmetic of the engine is x87 (long double), so only the x87 status word changes;
// faults stay masked and are found by explicit checks, never by traps.
#pragma once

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
    // IE DE ZE OE UE PE, the stack fault and the error summary.
    constexpr std::uint16_t kFlags = 0xff;
    if ((now & kFlags) == (saved_ & kFlags)) return;
    if ((saved_ & kFlags) == 0) {
      asm volatile("fnclex");  // the common case, and cheap
      return;
    }
    // Only the x87 status word is put back; the SSE flags in MXCSR are not ours to touch.
    // fnstenv masks every fault as it stores, and fldenv restores the control word too.
    // Store, edit and load are one asm statement: fldenv also restores the register tags, so
    // a value the compiler loaded onto the x87 stack between two statements would be dropped.
    X87Environment environment;
    asm volatile(
        "fnstenv %0\n\t"
        "andw %2, %1\n\t"
        "orw %3, %1\n\t"
        "fldenv %0"
        : "=m"(environment), "=m"(environment.status)
        : "i"(static_cast<std::uint16_t>(~kFlags)), "r"(static_cast<std::uint16_t>(saved_ & kFlags))
        : "cc");
  }

 private:
  // The 28-byte protected-mode x87 environment.
  struct X87Environment {
    std::uint16_t control, unused1, status, unused2;
    std::uint32_t rest[5];
  };
  static_assert(sizeof(X87Environment) == 28);

  std::uint16_t saved_;
};

}  // namespace pelmora
