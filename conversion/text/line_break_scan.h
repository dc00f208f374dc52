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

// Where a run of whole lines taken from [begin, end) may stop: just after the last CR or LF
// that begins at most `limit` units in, counting CR LF as one break. 0 when there is none. A CR
// that is the last unit is a break only when `complete`: its LF may still follow.
inline std::size_t EndOfWholeLines(const char16_t* begin, const char16_t* end, std::size_t limit,
                                   bool complete) {
  const std::size_t size = static_cast<std::size_t>(end - begin);
  for (std::size_t i = limit < size ? limit : size; i > 0; --i) {
    const char16_t c = begin[i - 1];
    if (c == u'\n') return i;
    if (c != u'\r') continue;
    if (i < size) return begin[i] == u'\n' ? i + 1 : i;
    if (complete) return i;
  }
  return 0;
}

// The first U+0000 in [p, end), or end.
inline const char16_t* FindNul(const char16_t* p, const char16_t* end) {
  const __m128i nul = _mm_setzero_si128();
  while (end - p >= 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, nul)));
    if (mask != 0) return p + __builtin_ctz(mask) / 2;
    p += 8;
  }
  while (p < end && *p != u'\0') ++p;
  return p;
}

}  // namespace pelmora
