// Copying a run of ASCII bytes into UTF-16, sixteen bytes at a time: the fast path of every
// decoder, since a point cloud is almost all ASCII.
#pragma once

#include <emmintrin.h>

#include <cstddef>

namespace pelmora {

// Widens the bytes from `p` up to `end` or the first byte of 0x80 and above into `out`
// (room for end - p units). Returns the number of bytes widened.
inline std::size_t WidenAscii(const unsigned char* p, const unsigned char* end, char16_t* out) {
  const unsigned char* const begin = p;
  const __m128i zero = _mm_setzero_si128();
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (_mm_movemask_epi8(bytes) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
    p += 16;
    out += 16;
  }
  while (p < end && *p < 0x80) *out++ = *p++;
  return static_cast<std::size_t>(p - begin);
}

}  // namespace pelmora
