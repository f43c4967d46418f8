/*
 * Blends runs of bytes in whole numbers, sixteen at a time where SSE2 is compiled in and singly
 * for the rest. The kernels share Blend16 for the wide part and MulDiv255Exact for the tail, so
 * the point where one hands over to the other does not show in the result. Lengths count bytes,
 * not pixels, and the caller must supply buffers that long.
 */
#include "graphics/BlendKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qandor {

#if defined(__SSE2__)
namespace {

// floor(t / 255) for 16-bit lanes t <= 65025: (t x 0x8081) >> 23.
inline __m128i Div255(__m128i t) {
  // The high multiply already shifts by 16, so 7 more make the 23. It has to be the unsigned one,
  // because products reach 65025 and would be negative as signed lanes.
  return _mm_srli_epi16(_mm_mulhi_epu16(t, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Blends 16 bytes: s x w / 255 + d x (255 - w) / 255.
inline __m128i Blend16(__m128i s, __m128i d, __m128i w) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i inverse = _mm_xor_si128(w, _mm_set1_epi8(static_cast<char>(0xFF)));
  __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
  __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
  __m128i wLo = _mm_unpacklo_epi8(w, zero), wHi = _mm_unpackhi_epi8(w, zero);
  __m128i iLo = _mm_unpacklo_epi8(inverse, zero), iHi = _mm_unpackhi_epi8(inverse, zero);
  // Each product is floored on its own: s 200 over d 100 at w 128 gives 100 + 49 = 149. The two
  // floors are at most w and 255 - w, so the sum stays within 255 and the pack loses nothing.
  __m128i lo = _mm_add_epi16(Div255(_mm_mullo_epi16(sLo, wLo)), Div255(_mm_mullo_epi16(dLo, iLo)));
  __m128i hi = _mm_add_epi16(Div255(_mm_mullo_epi16(sHi, wHi)), Div255(_mm_mullo_epi16(dHi, iHi)));
  return _mm_packus_epi16(lo, hi);
}

inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

}  // namespace
#endif

void BlendBytesConstant(uint8_t* dst, const uint8_t* src, int n, unsigned opacity) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i w = _mm_set1_epi8(static_cast<char>(opacity));
  for (; i + 16 <= n; i += 16) Store(dst + i, Blend16(Load(src + i), Load(dst + i), w));
#endif
  const unsigned inverse = 255 - opacity;
  for (; i < n; ++i)
    dst[i] = static_cast<uint8_t>(MulDiv255Exact(src[i], opacity) + MulDiv255Exact(dst[i], inverse));
}

void BlendBytesWeighted(uint8_t* dst, const uint8_t* src, const uint8_t* weight, int n) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) Store(dst + i, Blend16(Load(src + i), Load(dst + i), Load(weight + i)));
#endif
  for (; i < n; ++i)
    dst[i] =
        static_cast<uint8_t>(MulDiv255Exact(src[i], weight[i]) + MulDiv255Exact(dst[i], 255u - weight[i]));
}

void MixBytesAlternate(uint8_t* out, const uint8_t* oldBytes, const uint8_t* newBytes, int n, unsigned level,
                       int phase) {
  int i = phase;
#if defined(__SSE2__)
  // Lanes of the other phase keep what `out` holds: their weight picks `out`.
  const __m128i select = _mm_set1_epi16(0x00FF);  // the even lanes, counted from i
  const __m128i w = _mm_set1_epi8(static_cast<char>(level));
  // Steps of 16 keep the parity of i. With n 20 and phase 1 this loop changes bytes 1, 3 and so on
  // to 15, and the tail continues with 17 and 19.
  for (; i + 16 <= n; i += 16) {
    __m128i mixed = Blend16(Load(newBytes + i), Load(oldBytes + i), w);
    __m128i kept = Load(out + i);
    Store(out + i, _mm_or_si128(_mm_and_si128(select, mixed), _mm_andnot_si128(select, kept)));
  }
#endif
  const unsigned inverse = 255 - level;
  for (; i < n; i += 2)
    out[i] = static_cast<uint8_t>(MulDiv255Exact(oldBytes[i], inverse) + MulDiv255Exact(newBytes[i], level));
}

}  // namespace qandor
