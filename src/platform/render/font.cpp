/*
 * Measures, wraps and rasterizes text with stb_truetype. Text is decoded from UTF-8 into code
 * points, and lineWidth and layout walk those, adding kerning and the advances that metricsOf
 * caches per em, so one entry serves every size. Bitmaps come separately from glyph, which has its
 * own bounded cache keyed by pixel size. Both caches sit in Impl and are filled by const methods,
 * so even a read-only call can change shared state. When no face loads, the same paths run on the
 * fallback numbers and give empty bitmaps.
 */
#include "platform/core/context.h"
#include "platform/render/font.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "platform/app/asset_paths.h"
#include "platform/core/log.h"
#include "platform/files/regular_file.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>



namespace engine {
namespace {

// Fixed-width estimate used when a face could not be loaded (in em).
constexpr float kFallbackAdvance = 0.6f;
/// The largest font file read: the shipped ones are under a megabyte; CJK fonts reach 30 MB.
constexpr size_t kMaxFontBytes = 64u << 20;
// Also in em: a font of size 10 gets a line height of (0.93 + 0.24) * 10 = 11.7.
constexpr float kFallbackAscent = 0.93f;
constexpr float kFallbackDescent = 0.24f;

constexpr size_t kMaxCachedGlyphs = 4096;  // the whole cache is dropped past this
constexpr int kMaxGlyphPixels = 1024;       // larger sizes are rasterized at this size

// Controls below 0x20 don't move the pen and get no bitmap. Tab is left out because metricsOf
// gives it a width of its own.
bool isZeroWidth(char32_t c) { return c == U'\r' || c == U'\n' || (c < 0x20 && c != U'\t'); }

}  // namespace

// Each pass emits one code point and moves on by at least one byte, so bad input can't stall the
// loop and the result never outgrows the reserved size.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        // The high bits of the lead byte tell how many continuation bytes follow, and its low bits
        // start the value. For E2 82 AC the lead gives 2 with extra = 2, and the two steps below
        // make 0x82 and then 0x20AC.
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F, extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F, extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07, extra = 3;
        } else {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        if (i + size_t(extra) >= s.size()) {
            out.push_back(U'\uFFFD');  // a sequence cut off by the end of the text
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char c = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Only the lead byte is dropped, since the byte that broke the sequence may begin a good
        // character: C3 41 gives U+FFFD and then 'A'.
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // These sequences have the right bit pattern but are not valid UTF-8, so the whole
        // sequence becomes a single U+FFFD. C0 80 decodes to 0 with extra = 1 and is caught as
        // overlong.
        const bool overlong = (extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = U'\uFFFD';
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

struct Font::Impl {
    // info keeps a pointer into these bytes, so they must stay in place and unchanged for as long
    // as the face is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool loaded = false;
    float unitsPerEm = 1;  // font units per em
    float ascentUnits = 0, descentUnits = 0, lineGapUnits = 0;

    struct Metrics {
        int glyphIndex = 0;
        float advanceEm = 0;
    };
    // metricsOf returns references to these entries; an unordered_map keeps them valid as it
    // grows, and nothing here erases one.
    mutable std::unordered_map<char32_t, Metrics> metrics;
    mutable std::unordered_map<uint64_t, std::shared_ptr<const GlyphBitmap>> glyphs;

    // Sets loaded only at the very end. A failure on the way can leave data and info half filled,
    // which is why loadFile replaces the whole Impl.
    bool load(const std::string& path) {
        std::string why;
        const std::optional<std::string> bytes = readRegularFile(path, kMaxFontBytes, why);
        if (!bytes || bytes->empty()) return false;
        data.assign(bytes->begin(), bytes->end());
        // Index 0 picks the first face of a collection; a negative offset means the bytes are not
        // a font.
        const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) return false;
        int ascent = 0, descent = 0, lineGap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
        // This scale is 1 / units per em, so its inverse is the em size: 1/2048 gives 2048.
        const float scaleForOneEm = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
        if (!(scaleForOneEm > 0)) return false;
        unitsPerEm = 1.0f / scaleForOneEm;
        ascentUnits = float(ascent);
        // Font files normally store descent as a negative number; flipping it lets lineHeight add
        // it.
        descentUnits = float(-descent);
        lineGapUnits = float(lineGap);
        loaded = true;
        return true;
    }

    const Metrics& metricsOf(char32_t c) const {
        auto it = metrics.find(c);
        if (it != metrics.end()) return it->second;
        Metrics m;
        if (isZeroWidth(c)) {
            m.advanceEm = 0;
        } else if (!loaded) {
            m.advanceEm = kFallbackAdvance;
        } else {
            // A tab borrows the glyph of a space at four times its advance. A character the face
            // lacks gets index 0, the missing-glyph shape.
            const char32_t shown = c == U'\t' ? U' ' : c;
            m.glyphIndex = stbtt_FindGlyphIndex(&info, int(shown));
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&info, m.glyphIndex, &advance, &bearing);
            m.advanceEm = float(advance) / unitsPerEm * (c == U'\t' ? 4.0f : 1.0f);
        }
        return metrics.emplace(c, m).first->second;
    }
};

Font::Font(std::unique_ptr<Impl> impl, bool bold) : impl_(std::move(impl)), bold_(bold) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::loadFile(const std::string& path, bool bold) {
    auto impl = std::make_unique<Impl>();
    if (!impl->load(path)) {
        DebugLog::error("Font file missing or unreadable: " + path + " (text is measured with a fixed-width estimate and not drawn)");
        impl = std::make_unique<Impl>();
    }
    return std::unique_ptr<Font>(new Font(std::move(impl), bold));
}

namespace {
/// The engine's two loaded faces, regular and bold.
struct LoadedFonts {
    std::unique_ptr<Font> faces[2];
};
}  // namespace

Font& Font::get(bool bold) {
    auto& faces = context().get<LoadedFonts>().faces;
    std::unique_ptr<Font>& face = faces[bold ? 1 : 0];
    // loadFile never returns null, so a missing file fills the slot too and later calls don't try
    // it again.
    if (!face) face = loadFile(Assets::fontsFolder() + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf"), bold);
    return *face;
}

bool Font::isLoaded() const { return impl_->loaded; }

float Font::ascent(float size) const {
    return impl_->loaded ? impl_->ascentUnits / impl_->unitsPerEm * size : kFallbackAscent * size;
}

float Font::descent(float size) const {
    return impl_->loaded ? impl_->descentUnits / impl_->unitsPerEm * size : kFallbackDescent * size;
}

float Font::lineHeight(float size) const {
    if (!impl_->loaded) return (kFallbackAscent + kFallbackDescent) * size;
    return (impl_->ascentUnits + impl_->descentUnits + impl_->lineGapUnits) / impl_->unitsPerEm * size;
}

float Font::advance(char32_t codepoint, float size) const { return impl_->metricsOf(codepoint).advanceEm * size; }

float Font::kerning(char32_t left, char32_t right, float size) const {
    if (!impl_->loaded || isZeroWidth(left) || isZeroWidth(right)) return 0;
    const int a = impl_->metricsOf(left).glyphIndex, b = impl_->metricsOf(right).glyphIndex;
    // Index 0 means the face has no such character, so there is no pair to look up.
    if (a == 0 || b == 0) return 0;
    return float(stbtt_GetGlyphKernAdvance(&impl_->info, a, b)) / impl_->unitsPerEm * size;
}

float Font::lineWidth(std::string_view utf8, float size) const {
    const std::u32string text = decodeUtf8(utf8);
    float pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0) pen += kerning(text[i - 1], text[i], size);
        pen += advance(text[i], size);
    }
    return pen;
}

TextLayout Font::layout(std::string_view utf8, float size, float wrapWidth, float lineSpacing) const {
    TextLayout out;
    out.lineHeight = lineHeight(size) * lineSpacing;
    out.ascent = ascent(size);
    const std::u32string text = decodeUtf8(utf8);
    if (text.empty()) return out;

    // Greedy wrap, one paragraph (text between newlines) at a time.
    size_t paragraphStart = 0;
    // The test is <= so that text ending in a newline gets a last, empty line: for "a\n" the
    // second pass starts at 2, the text's size, and adds a line without glyphs.
    while (paragraphStart <= text.size()) {
        size_t paragraphEnd = text.find(U'\n', paragraphStart);
        if (paragraphEnd == std::u32string::npos) paragraphEnd = text.size();

        size_t i = paragraphStart;
        do {
            // Find the end of this line: [i, lineEnd), next line from next.
            size_t lineEnd = paragraphEnd, next = paragraphEnd;
            if (wrapWidth > 0) {
                float pen = 0;
                size_t lastSpace = std::u32string::npos;
                for (size_t j = i; j < paragraphEnd; ++j) {
                    const float step = advance(text[j], size) + (j > i ? kerning(text[j - 1], text[j], size) : 0);
                    // A space never forces a break, and j > i keeps at least one character on a
                    // line, so the loop advances even when wrapWidth is narrower than a glyph.
                    // With advances of 6 and wrapWidth 20, "ab cd" stands at 18 after the space
                    // and c would make 24, so this line ends at 2 and the next starts at 3.
                    if (text[j] != U' ' && j > i && pen + step > wrapWidth) {
                        if (lastSpace != std::u32string::npos && lastSpace > i) {
                            lineEnd = lastSpace;
                            next = lastSpace + 1;
                        } else {
                            lineEnd = next = j;  // a word wider than the line breaks between characters
                        }
                        break;
                    }
                    if (text[j] == U' ') lastSpace = j;
                    pen += step;
                }
                if (lineEnd != paragraphEnd)  // spaces at a wrap break belong to no line
                    while (lineEnd > i && text[lineEnd - 1] == U' ') --lineEnd;
                while (next < paragraphEnd && text[next] == U' ') ++next;
            }

            TextLayout::Line line;
            line.firstGlyph = int(out.glyphs.size());
            const float baseline = out.ascent + float(out.lines.size()) * out.lineHeight;
            float pen = 0;
            for (size_t j = i; j < lineEnd; ++j) {
                if (j > i) pen += kerning(text[j - 1], text[j], size);
                PlacedGlyph g;
                g.codepoint = text[j];
                // Counts in the whole decoded text, newlines and dropped spaces included, so it
                // can run ahead of the position in out.glyphs.
                g.charIndex = int(j);
                g.line = int(out.lines.size());
                g.penX = pen;
                g.baselineY = baseline;
                g.advance = advance(text[j], size);
                pen += g.advance;
                out.glyphs.push_back(g);
            }
            line.glyphCount = int(out.glyphs.size()) - line.firstGlyph;
            line.width = pen;
            out.width = std::max(out.width, pen);
            out.lines.push_back(line);
            i = next;
        } while (i < paragraphEnd);
        paragraphStart = paragraphEnd + 1;
    }
    out.height = float(out.lines.size()) * out.lineHeight;
    return out;
}

std::shared_ptr<const GlyphBitmap> Font::glyph(char32_t codepoint, float pixelSize) const {
    const int pixels = std::clamp(int(std::lround(pixelSize)), 1, kMaxGlyphPixels);
    // The code point takes bits 0 to 20, the pixel size starts at bit 21 and the bold flag is bit
    // 40; a size of at most 1024 can't reach it. Regular 'A' at 16 pixels is 16 * 2^21 + 65 =
    // 33554497.
    const uint64_t key = (uint64_t(bold_) << 40) | (uint64_t(pixels) << 21) | uint64_t(codepoint & 0x1FFFFF);
    auto& cache = impl_->glyphs;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Callers still holding a dropped bitmap keep it alive through their shared_ptr, and a remade
    // one gets the same key.
    if (cache.size() >= kMaxCachedGlyphs) cache.clear();

    auto bitmap = std::make_shared<GlyphBitmap>();
    bitmap->codepoint = codepoint;
    bitmap->bold = bold_;
    bitmap->pixelSize = pixels;
    bitmap->key = key;
    // Follows the clamped size: a request for 2000 pixels gets the advance and bitmap of 1024.
    bitmap->advancePixels = advance(codepoint, float(pixels));
    const Impl::Metrics& m = impl_->metricsOf(codepoint);
    // A blank glyph is cached too, with key and advance set and a width and height of 0.
    if (impl_->loaded && !isZeroWidth(codepoint) && !stbtt_IsGlyphEmpty(&impl_->info, m.glyphIndex)) {
        const float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, float(pixels));
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&impl_->info, m.glyphIndex, scale, scale, &x0, &y0, &x1, &y1);
        if (x1 > x0 && y1 > y0) {
            bitmap->width = x1 - x0;
            bitmap->height = y1 - y0;
            bitmap->offsetX = x0;
            bitmap->offsetY = y0;
            bitmap->alpha.assign(size_t(bitmap->width) * size_t(bitmap->height), 0);
            stbtt_MakeGlyphBitmap(&impl_->info, bitmap->alpha.data(), bitmap->width, bitmap->height, bitmap->width, scale,
                                  scale, m.glyphIndex);
        }
    }
    cache.emplace(key, bitmap);
    return bitmap;
}

size_t Font::cachedGlyphCount() const { return impl_->glyphs.size(); }

}  // namespace engine
