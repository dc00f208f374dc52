// Finding the next line break (CR or LF) in UTF-16 text, eight code units at a time.
// Shared by the in-memory and the streamed line sources so both cut lines alike.
#pragma once

#include <emmintrin.h>

#include <cstddef>

namespace pelmora {

// The first CR or LF in [p, end) (and, when `stop_at_nul`, the first U+0000 too), or end.
template <bool stop_at_nul>
inline const char16_t* FindLineBreak(const char16_t* p, const char16_t* end) {
  const __m128i cr = _mm_set1_epi16(0x0D);
  const __m128i lf = _mm_set1_epi16(0x0A);
  const __m128i nul = _mm_setzero_si128();
  while (end - p >= 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(units, cr), _mm_cmpeq_epi16(units, lf));
    if constexpr (stop_at_nul) hits = _mm_or_si128(hits, _mm_cmpeq_epi16(units, nul));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return p + __builtin_ctz(mask) / 2;
    p += 8;
  }
  for (; p < end; ++p) {
    if (*p == u'\r' || *p == u'\n' || (stop_at_nul && *p == u'\0')) return p;
  }
  return end;
}

}  // namespace pelmora
