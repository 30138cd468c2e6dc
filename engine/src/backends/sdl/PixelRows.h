// Rows of ARGB8888 pixels written straight into the headless surface: RGBA texels converted,
// tinted and blended with the arithmetic of SDL's software blits, so that what the renderer's
// direct draws write is what SDL's blits would have (see SdlRenderer.h for where they are used).
#pragma once

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/Types.h"

namespace engine {
namespace pixel_rows {

// x / 255 for x up to 255 * 255, without a division.
inline std::uint32_t div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// SDL's software blend of a premultiplied source over an ARGB8888 pixel, channel by channel
// add + dst * keep / 255 (keep = 255 - source alpha), two channels at a time in 16-bit lanes.
inline std::uint32_t over(std::uint32_t d, std::uint32_t add, std::uint32_t keep) {
  std::uint32_t rb = (d & 0x00ff00ffu) * keep, ag = ((d >> 8) & 0x00ff00ffu) * keep;
  rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
  ag = ((ag + 0x00010001u + ((ag >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
  return (rb | ag << 8) + add;
}

inline std::uint32_t argbOf(const std::uint8_t* t) {
  return std::uint32_t(t[3]) << 24 | std::uint32_t(t[0]) << 16 | std::uint32_t(t[1]) << 8 | t[2];
}

// Tinted or blended pixels made ready to write: each channel times the tint (alpha times the
// opacity), then, where blended or added, premultiplied by its alpha, as SDL's blitters do.
inline void prepareRow(std::uint32_t* p, int count, Color4B tint, bool blend) {
  const std::uint32_t mr = tint.r, mg = tint.g, mb = tint.b, ma = tint.a;
  const bool plain = (mr & mg & mb & ma) == 255;
  for (int i = 0; i < count; ++i) {
    std::uint32_t a = p[i] >> 24, r = (p[i] >> 16) & 0xff, g = (p[i] >> 8) & 0xff, b = p[i] & 0xff;
    if (!plain) r = div255(r * mr), g = div255(g * mg), b = div255(b * mb), a = div255(a * ma);
    if (blend && a < 255) r = div255(r * a), g = div255(g * a), b = div255(b * a);
    p[i] = a << 24 | r << 16 | g << 8 | b;
  }
}

// Each pixel whose alpha is 255 over the line's, the others left.
inline void maskedRow(const std::uint32_t* p, std::uint32_t* line, int count) {
  int n = 0;
#if defined(__SSE2__)
  const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
  for (; n + 4 <= count; n += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
    const __m128i shown = _mm_cmpeq_epi32(_mm_and_si128(s, alpha), alpha);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + n));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + n),
                     _mm_or_si128(_mm_and_si128(shown, s), _mm_andnot_si128(shown, d)));
  }
#endif
  for (; n < count; ++n)
    if (p[n] >> 24 == 255) line[n] = p[n];
}

// Premultiplied pixels over the line's: src + dst * (255 - src alpha) / 255 on each channel.
inline void blendRow(const std::uint32_t* p, std::uint32_t* line, int count) {
  int n = 0;
#if defined(__SSE2__)
  // Four pixels at a time, each channel in a 16-bit lane: the same sums as over().
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi32(255);
  for (; n + 4 <= count; n += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + n));
    __m128i keep = _mm_sub_epi32(full, _mm_srli_epi32(s, 24));
    keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));  // each pixel's keep in both 16-bit halves
    __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(keep, keep));
    __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(keep, keep));
    lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, one), _mm_srli_epi16(lo, 8)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, one), _mm_srli_epi16(hi, 8)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + n), _mm_add_epi8(_mm_packus_epi16(lo, hi), s));
  }
#endif
  for (; n < count; ++n) {
    const std::uint32_t a = p[n] >> 24;
    if (a != 0) line[n] = a == 255 ? p[n] : over(line[n], p[n], 255 - a);
  }
}

// Premultiplied pixels added to the line's, as SDL's additive blits do (found by experiment): each
// colour channel summed and held at 255, the line's alpha kept.
inline void addRow(const std::uint32_t* p, std::uint32_t* line, int count) {
  int n = 0;
#if defined(__SSE2__)
  const __m128i colour = _mm_set1_epi32(0x00ffffff);
  for (; n + 4 <= count; n += 4) {
    const __m128i s = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n)), colour);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + n));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + n), _mm_adds_epu8(d, s));
  }
#endif
  for (; n < count; ++n) {
    std::uint32_t out = line[n] & 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t sum = ((p[n] >> shift) & 0xff) + ((line[n] >> shift) & 0xff);
      out |= (sum > 255 ? 255 : sum) << shift;
    }
    line[n] = out;
  }
}

}  // namespace pixel_rows
}  // namespace engine
