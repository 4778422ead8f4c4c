#pragma once
// The pixel arithmetic of our rasterizer: packing, rounding, straight-alpha blending and texel
// sampling on RGBA8 pixels (R first in memory), and the runs of pixels it blends at a time.
// Only the rasterizer's own sources include this (after their vectorizing pragma).
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::raster {
// Internal linkage: the one source that includes this inlines and specialises freely.
namespace {
static_assert(std::endian::native == std::endian::little, "pixels are packed R first in memory");

inline uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }
// x / 255 rounded, for x in 0 .. 255 * 255.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}
inline uint32_t toByte(float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// div255 of both 16-bit lanes of x at once (each lane at most 255 * 255).
inline uint32_t div255Lanes(uint32_t x) {
    x += 0x00800080;
    return ((x + ((x >> 8) & 0x00ff00ff)) >> 8) & 0x00ff00ff;
}

// Straight-alpha "over": the colour by its alpha plus what is there by the rest, two channels
// per multiply. The source's alpha lane is 255, so the result's alpha is a + da × (1 − a).
inline uint32_t blend(uint32_t dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a >= 255) return pack(r, g, b, 255);
    const uint32_t keep = 255 - a;
    const uint32_t rb = (r | (b << 16)) * a + (dst & 0x00ff00ff) * keep;
    const uint32_t ag = (g | (255u << 16)) * a + ((dst >> 8) & 0x00ff00ff) * keep;
    return div255Lanes(rb) | (div255Lanes(ag) << 8);
}

// The same without the shortcut for opaque colours, for loops whose alpha changes from pixel to
// pixel, where the branch would be mispredicted; at alpha 255 it gives the colour exactly, at 0
// what is there.
inline uint32_t blendEvenly(uint32_t dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    const uint32_t keep = 255 - a;
    const uint32_t rb = (r | (b << 16)) * a + (dst & 0x00ff00ff) * keep;
    const uint32_t ag = (g | (255u << 16)) * a + ((dst >> 8) & 0x00ff00ff) * keep;
    return div255Lanes(rb) | (div255Lanes(ag) << 8);
}

// One colour over many pixels: its share is worked out once.
struct FlatBlend {
    uint32_t rb, ag, keep;
    FlatBlend(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
        : rb((r | (b << 16)) * a), ag((g | (255u << 16)) * a), keep(255 - a) {}
    uint32_t over(uint32_t dst) const {
        return div255Lanes(rb + (dst & 0x00ff00ff) * keep) | (div255Lanes(ag + ((dst >> 8) & 0x00ff00ff) * keep) << 8);
    }
    // Four pixels at a time with SSE2, each 16-bit lane at most 255 × 255, so the pixels are
    // the ones over gives.
    void overSpan(uint32_t* pixels, int count) const {
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
        const __m128i share = _mm_set_epi16(short(ag >> 16), short(rb >> 16), short(ag & 0xffff), short(rb & 0xffff),
                                            short(ag >> 16), short(rb >> 16), short(ag & 0xffff), short(rb & 0xffff));
        const __m128i rest = _mm_set1_epi16(short(keep));
        auto pair = [&](__m128i dst) {
            __m128i v = _mm_add_epi16(_mm_add_epi16(share, _mm_mullo_epi16(dst, rest)), half);
            return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
        };
        for (; x + 4 <= count; x += 4) {
            const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
            const __m128i lo = pair(_mm_unpacklo_epi8(dst, zero)), hi = pair(_mm_unpackhi_epi8(dst, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; x < count; ++x) pixels[x] = over(pixels[x]);
    }
};

// Straight-alpha pixels (an image's, already resampled to the screen) over what is there, each
// multiplied by the tint first unless it is plain white: as blend does it pixel by pixel, four
// at a time with SSE2, skipping clear groups and copying opaque ones of a plain image.
void blendImageRun(uint32_t* out, const uint32_t* in, int count, const uint32_t tint[4], bool plain) {
    const uint32_t tr = tint[0], tg = tint[1], tb = tint[2], ta = tint[3];
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), bytes = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    const __m128i tints = _mm_set_epi16(short(ta), short(tb), short(tg), short(tr), short(ta), short(tb), short(tg), short(tr));
    const __m128i rgbMask = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1), opaqueAlpha = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i alphaBytes = _mm_set1_epi32(int(0xff000000u));
    auto divide255 = [&](__m128i v) {
        v = _mm_add_epi16(v, half);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    auto pair = [&](__m128i source, __m128i dst) {
        if (!plain) source = divide255(_mm_mullo_epi16(source, tints));
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xff), 0xff);
        source = _mm_or_si128(_mm_and_si128(source, rgbMask), opaqueAlpha);
        return divide255(_mm_add_epi16(_mm_mullo_epi16(source, alpha), _mm_mullo_epi16(dst, _mm_sub_epi16(bytes, alpha))));
    };
    for (; x + 4 <= count; x += 4) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const int seen = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(source, alphaBytes), zero));
        if (seen == 0xffff) continue;  // four clear texels
        if (plain && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(source, alphaBytes), alphaBytes)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), source);
            continue;
        }
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
        const __m128i lo = pair(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(dst, zero));
        const __m128i hi = pair(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(dst, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < count; ++x) {
        const uint32_t t = in[x];
        uint32_t r = t & 0xff, g = (t >> 8) & 0xff, b = (t >> 16) & 0xff, al = t >> 24;
        if (!plain) r = div255(r * tr), g = div255(g * tg), b = div255(b * tb), al = div255(al * ta);
        if (al) out[x] = blend(out[x], r, g, b, al);
    }
}

inline uint32_t texel(const uint8_t* pixels, int width, int x, int y) {
    uint32_t t;
    std::memcpy(&t, pixels + (size_t(y) * size_t(width) + size_t(x)) * 4, 4);
    return t;
}

// Both byte pairs of two texels at once: a + (b - a) × w / 256, w in 0..256.
inline uint32_t lerpTexel(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t rb = (((a & 0x00ff00ff) * (256 - w) + (b & 0x00ff00ff) * w) >> 8) & 0x00ff00ff;
    const uint32_t ag = ((((a >> 8) & 0x00ff00ff) * (256 - w) + ((b >> 8) & 0x00ff00ff) * w)) & 0xff00ff00;
    return rb | ag;
}

// lerpTexel along two rows at one weight (1..255), four pixels at a time with SSE2: each
// channel's sum is at most 255 × 256, so 16-bit lanes give the same bytes.
void lerpRows(uint32_t* out, const uint32_t* upper, const uint32_t* lower, int count, uint32_t w) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), keep = _mm_set1_epi16(short(256 - w)), take = _mm_set1_epi16(short(w));
    auto pair = [&](__m128i a, __m128i b) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take)), 8);
    };
    for (; x + 4 <= count; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x));
        const __m128i lo = pair(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i hi = pair(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < count; ++x) out[x] = lerpTexel(upper[x], lower[x], w);
}

struct Sampler {
    const uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    bool smooth = true;

    // (u, v) in 16.16 texel units: texel (i, j) covers [i, i + 1) × [j, j + 1); for smooth
    // sampling the caller has added half a texel, so that the whole part is the texel right of
    // (below) the sample point and the fraction its weight.
    uint32_t atFixed(int32_t u, int32_t v) const {
        const int ix = std::max(u, 0) >> 16, iy = std::max(v, 0) >> 16;
        if (!smooth) return texel(pixels, width, std::min(ix, width - 1), std::min(iy, height - 1));
        const uint32_t wx = uint32_t(std::max(u, 0) >> 8) & 0xff, wy = uint32_t(std::max(v, 0) >> 8) & 0xff;
        const int x0 = std::clamp(ix - 1, 0, width - 1), x1 = std::min(ix, width - 1);
        const int y0 = std::clamp(iy - 1, 0, height - 1), y1 = std::min(iy, height - 1);
        const uint32_t top = lerpTexel(texel(pixels, width, x0, y0), texel(pixels, width, x1, y0), wx);
        const uint32_t bottom = lerpTexel(texel(pixels, width, x0, y1), texel(pixels, width, x1, y1), wx);
        return lerpTexel(top, bottom, wy);
    }
    // The smooth blend down one texel column at 16.16 texel row v (see atFixed).
    uint32_t column(int ix, int32_t v) const {
        const int iy = std::max(v, 0) >> 16;
        const uint32_t wy = uint32_t(std::max(v, 0) >> 8) & 0xff;
        const int x = std::clamp(ix, 0, width - 1);
        const int y0 = std::clamp(iy - 1, 0, height - 1), y1 = std::min(iy, height - 1);
        return lerpTexel(texel(pixels, width, x, y0), texel(pixels, width, x, y1), wy);
    }
};

// Interpolation along a row runs in 16.16 fixed point: whole numbers come out with a shift, with
// no conversion per pixel.
inline int32_t fixedPoint(float v) {
    const float f = v * 65536.0f;
    return int32_t(f + std::copysign(0.5f, f));  // rounded half away from zero
}
inline uint32_t channelOf(int32_t v) { return uint32_t(std::clamp(v >> 16, 0, 255)); }

#if defined(__SSE2__)
// Four pixels of a tinted image at once, with the arithmetic of lerpTexel, div255 and
// blendEvenly lane by lane (every 16-bit lane stays at most 255 × 256), so the pixels are the
// ones the scalar steps give.
struct TexelBlend4 {
    __m128i tint, rgbMask, opaqueAlpha, bytes, half, zero;
    TexelBlend4(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
        : tint(_mm_set_epi16(short(a), short(b), short(g), short(r), short(a), short(b), short(g), short(r))),
          rgbMask(_mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1)),
          opaqueAlpha(_mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0)),
          bytes(_mm_set1_epi16(255)),
          half(_mm_set1_epi16(128)),
          zero(_mm_setzero_si128()) {}

    __m128i div255(__m128i v) const {
        v = _mm_add_epi16(v, half);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    }
    // Two pixels: texels lerped by their weights, tinted, and blended over what is there.
    __m128i pair(__m128i left, __m128i right, __m128i weight, __m128i dst, bool plain) const {
        const __m128i lerped = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(left, _mm_sub_epi16(_mm_set1_epi16(256), weight)), _mm_mullo_epi16(right, weight)), 8);
        const __m128i tinted = plain ? lerped : div255(_mm_mullo_epi16(lerped, tint));
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(tinted, 0xff), 0xff);
        const __m128i source = _mm_or_si128(_mm_and_si128(tinted, rgbMask), opaqueAlpha);
        return div255(_mm_add_epi16(_mm_mullo_epi16(source, alpha), _mm_mullo_epi16(dst, _mm_sub_epi16(bytes, alpha))));
    }
    void over(uint32_t* out, const uint32_t left[4], const uint32_t right[4], const uint32_t weight[4], bool plain) const {
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left));
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
        const __m128i w = _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weight)), zero);
        const __m128i w2 = _mm_unpacklo_epi16(w, w);  // w0 w0 w1 w1 w2 w2 w3 w3
        const __m128i lo = pair(_mm_unpacklo_epi8(l, zero), _mm_unpacklo_epi8(r, zero), _mm_unpacklo_epi32(w2, w2),
                                _mm_unpacklo_epi8(d, zero), plain);
        const __m128i hi = pair(_mm_unpackhi_epi8(l, zero), _mm_unpackhi_epi8(r, zero), _mm_unpackhi_epi32(w2, w2),
                                _mm_unpackhi_epi8(d, zero), plain);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
    }
};
#endif

// One colour at alphas stepping along a row (16.16 fixed point, rounded and clamped to bytes),
// blended over the pixels there exactly as blendEvenly would; four pixels at a time with SSE2.
void blendFadingRun(uint32_t* out, int count, uint32_t r, uint32_t g, uint32_t b, int32_t alpha, int32_t step) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), bytes = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    const __m128i colour = _mm_set_epi16(255, short(b), short(g), short(r), 255, short(b), short(g), short(r));
    __m128i alphas = _mm_add_epi32(_mm_set1_epi32(alpha), _mm_set_epi32(3 * step, 2 * step, step, 0));
    const __m128i step4 = _mm_set1_epi32(4 * step);
    // Each 16-bit lane is at most 255 × 255, so the sums and the rounded division stay in 16 bits.
    auto blendPair = [&](__m128i dst, __m128i a) {
        const __m128i keep = _mm_sub_epi16(bytes, a);
        __m128i v = _mm_add_epi16(_mm_mullo_epi16(colour, a), _mm_mullo_epi16(dst, keep));
        v = _mm_add_epi16(v, half);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    for (; x + 4 <= count; x += 4) {
        __m128i a16 = _mm_packs_epi32(_mm_srai_epi32(alphas, 16), zero);  // 4 alphas in the low lanes
        a16 = _mm_min_epi16(_mm_max_epi16(a16, zero), bytes);
        const __m128i twice = _mm_unpacklo_epi16(a16, a16);  // a0 a0 a1 a1 a2 a2 a3 a3
        const __m128i firstPair = _mm_unpacklo_epi32(twice, twice), secondPair = _mm_unpackhi_epi32(twice, twice);
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
        const __m128i lo = blendPair(_mm_unpacklo_epi8(dst, zero), firstPair);
        const __m128i hi = blendPair(_mm_unpackhi_epi8(dst, zero), secondPair);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
        alphas = _mm_add_epi32(alphas, step4);
    }
    alpha += x * step;
#endif
    for (; x < count; ++x, alpha += step) out[x] = blendEvenly(out[x], r, g, b, channelOf(alpha));
}

// Colours stepping along a row (16.16 fixed point, every pixel's channels already within
// 0..255) blended over the pixels there as blend does, four pixels at a time with SSE2.
void blendSteppingRun(uint32_t* out, int count, int32_t r, int32_t g, int32_t b, int32_t a, int32_t dr, int32_t dg,
                      int32_t db, int32_t da) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), bytes = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    auto lanes = [](int32_t v, int32_t d) { return _mm_add_epi32(_mm_set1_epi32(v), _mm_set_epi32(3 * d, 2 * d, d, 0)); };
    __m128i rs = lanes(r, dr), gs = lanes(g, dg), bs = lanes(b, db), as = lanes(a, da);
    const __m128i dr4 = _mm_set1_epi32(4 * dr), dg4 = _mm_set1_epi32(4 * dg), db4 = _mm_set1_epi32(4 * db), da4 = _mm_set1_epi32(4 * da);
    const __m128i opaqueAlpha = _mm_set1_epi32(int(0xff000000u));
    auto divide255 = [&](__m128i v) {
        v = _mm_add_epi16(v, half);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    auto pair = [&](__m128i source, __m128i alpha, __m128i dst) {
        return divide255(_mm_add_epi16(_mm_mullo_epi16(source, alpha), _mm_mullo_epi16(dst, _mm_sub_epi16(bytes, alpha))));
    };
    for (; x + 4 <= count; x += 4) {
        const __m128i source = _mm_or_si128(
            _mm_or_si128(_mm_srli_epi32(rs, 16), _mm_slli_epi32(_mm_srli_epi32(gs, 16), 8)),
            _mm_or_si128(_mm_slli_epi32(_mm_srli_epi32(bs, 16), 16), opaqueAlpha));
        const __m128i alpha8 = _mm_srli_epi32(as, 16);
        const __m128i alpha16 = _mm_or_si128(alpha8, _mm_slli_epi32(alpha8, 16));  // a a per pixel
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
        const __m128i lo = pair(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi32(alpha16, alpha16), _mm_unpacklo_epi8(dst, zero));
        const __m128i hi = pair(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi32(alpha16, alpha16), _mm_unpackhi_epi8(dst, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
        rs = _mm_add_epi32(rs, dr4), gs = _mm_add_epi32(gs, dg4), bs = _mm_add_epi32(bs, db4), as = _mm_add_epi32(as, da4);
    }
    r += x * dr, g += x * dg, b += x * db, a += x * da;
#endif
    for (; x < count; ++x) {
        out[x] = blend(out[x], uint32_t(r >> 16), uint32_t(g >> 16), uint32_t(b >> 16), uint32_t(a >> 16));
        r += dr, g += dg, b += db, a += da;
    }
}

// A run of pixels across an upright image in one tint (text, icons), sampled smoothly: u steps
// along the run in 16.16 texel units (the half-texel shift already in), v stays put. The two
// texel rows it samples between are found once, and each texel column is blended down from them
// once.
void blendUprightTexels(uint32_t* out, int first, int end, const Sampler& s, const uint32_t tint[4], int32_t u, int32_t du,
                        int32_t v) {
    // Locals: the pixel stores could alias what a reference points at.
    const uint32_t r8 = tint[0], g8 = tint[1], b8 = tint[2], a8 = tint[3];
    const bool plain = r8 == 255 && g8 == 255 && b8 == 255 && a8 == 255;
    // As Sampler::column, with the row's part worked out once.
    const int iy = std::max(v, 0) >> 16;
    const uint32_t wy = uint32_t(std::max(v, 0) >> 8) & 0xff;
    const int y0 = std::clamp(iy - 1, 0, s.height - 1), y1 = std::min(iy, s.height - 1);
    const uint8_t* upper = s.pixels + size_t(y0) * size_t(s.width) * 4;
    const uint8_t* lower = s.pixels + size_t(y1) * size_t(s.width) * 4;
    const int lastColumn = s.width - 1;
    auto column = [&](int ix) {
        const int x = std::clamp(ix, 0, lastColumn);
        return lerpTexel(texel(upper, 0, x, 0), texel(lower, 0, x, 0), wy);
    };
    int current = INT32_MIN;
    uint32_t left = 0, right = 0;
    // The two texel columns around the next pixel's sample point, and its weight between them.
    auto next = [&](uint32_t& weight) __attribute__((always_inline)) {
        const int ix = std::max(u, 0) >> 16;
        if (ix != current) {
            left = ix == current + 1 ? right : column(ix - 1);
            right = column(ix);
            current = ix;
        }
        weight = uint32_t(std::max(u, 0) >> 8) & 0xff;
        u += du;
    };
    // No test for clear texels: glyph edges would make it a coin toss for the branch
    // predictor, and a clear texel blends to what is there anyway.
    int x = first;
#if defined(__SSE2__)
    const TexelBlend4 blend4(r8, g8, b8, a8);
    for (; x + 4 <= end; x += 4) {
        uint32_t lefts[4], rights[4], weights[4];
        for (int k = 0; k < 4; ++k) {
            next(weights[k]);
            lefts[k] = left, rights[k] = right;
        }
        blend4.over(out + x, lefts, rights, weights, plain);
    }
#endif
    for (; x < end; ++x) {
        uint32_t wx;
        next(wx);
        const uint32_t t = lerpTexel(left, right, wx);
        uint32_t tr = t & 0xff, tg = (t >> 8) & 0xff, tb = (t >> 16) & 0xff, ta = t >> 24;
        if (!plain) tr = div255(tr * r8), tg = div255(tg * g8), tb = div255(tb * b8), ta = div255(ta * a8);
        out[x] = blendEvenly(out[x], tr, tg, tb, ta);
    }
}

}  // namespace
}  // namespace engine::raster
