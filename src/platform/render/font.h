#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Decodes UTF-8 into code points; a malformed byte becomes U+FFFD and decoding goes on.
std::u32string decodeUtf8(std::string_view utf8);

/// One rasterized glyph: an 8-bit coverage bitmap (row-major, top row first, `width` bytes a
/// row) placed relative to the pen on the baseline, y down. Empty for spaces and when the font
/// could not be loaded. Immutable once made; shared with the renderer.
struct GlyphBitmap {
    char32_t codepoint = 0;
    bool bold = false;
    int pixelSize = 0;            // the rasterized size (font size in pixels, rounded)
    int width = 0, height = 0;    // bitmap size in pixels
    int offsetX = 0, offsetY = 0; // top-left of the bitmap from the pen position, pixels, y down
    float advancePixels = 0;      // pen advance at pixelSize
    std::vector<uint8_t> alpha;   // width * height coverage values, 0..255
    /// Stable for the life of the process: the same glyph at the same size has the same key,
    /// so the renderer can key its textures by it.
    uint64_t key = 0;
};

/// A glyph placed by layoutText, in layout units (the size the text was laid out at).
struct PlacedGlyph {
    char32_t codepoint = 0;
    int charIndex = 0;      // index of the code point in the whole text (for per-character colours)
    int line = 0;
    float penX = 0;         // pen position from the start of its line (lines are laid out flush left)
    float baselineY = 0;    // baseline from the top of the text box, y down
    float advance = 0;
};

/// A block of text broken into lines. Boxes are measured from the top-left, y down.
struct TextLayout {
    struct Line {
        int firstGlyph = 0, glyphCount = 0;  // range in glyphs
        float width = 0;                     // advance width of the line, without trailing spaces
    };
    std::vector<PlacedGlyph> glyphs;  // glyphs of every line, newlines and wrap spaces left out
    std::vector<Line> lines;
    float width = 0;       // widest line
    float height = 0;      // lines × line height (0 for empty text)
    float lineHeight = 0;  // distance between baselines
    float ascent = 0;      // from the top of a line to its baseline
};

/// A TrueType font at any size, backed by stb_truetype. Sizes are in "units" (canvas units or
/// pixels — the maths is scale free): a size is the em height. The two DejaVu faces are loaded
/// once, lazily, from Assets::fontsFolder(); when a file is missing one error line is logged and
/// metrics fall back to a fixed-width estimate (0.6 em advance), and glyph bitmaps are empty.
class Font {
public:
    /// The shared regular or bold face (DejaVuSans / DejaVuSans-Bold). Lives until exit.
    static Font& get(bool bold);
    /// Loads a face from a file (tests, other faces). A missing file yields a fallback font.
    static std::unique_ptr<Font> loadFile(const std::string& path, bool bold = false);
    ~Font();
    Font(const Font&) = delete;

    /// False when the file was missing or unreadable and the fixed-width estimate is in use.
    bool isLoaded() const;
    bool isBold() const { return bold_; }

    /// Vertical metrics at a size: ascent above the baseline, descent below it (positive),
    /// and the distance between baselines.
    float ascent(float size) const;
    float descent(float size) const;
    float lineHeight(float size) const;
    /// Pen advance of one code point, and the kerning adjustment between two, at a size.
    float advance(char32_t codepoint, float size) const;
    float kerning(char32_t left, char32_t right, float size) const;

    /// Width of one line of UTF-8 text (newlines are not treated specially here).
    float lineWidth(std::string_view utf8, float size) const;
    /// Lays text out: '\n' breaks lines; when wrapWidth > 0 words are wrapped at spaces to fit
    /// it (a word wider than wrapWidth is broken between characters). lineSpacing multiplies
    /// the line height.
    TextLayout layout(std::string_view utf8, float size, float wrapWidth = 0, float lineSpacing = 1) const;

    /// The coverage bitmap of a glyph at a pixel size (rounded to whole pixels, at least 1),
    /// made on first use and cached. Never null; empty when the font is not loaded.
    std::shared_ptr<const GlyphBitmap> glyph(char32_t codepoint, float pixelSize) const;
    /// Number of cached glyph bitmaps (the cache is bounded: it is dropped whole when full).
    size_t cachedGlyphCount() const;

    struct Impl;

private:
    explicit Font(std::unique_ptr<Impl> impl, bool bold);
    std::unique_ptr<Impl> impl_;
    bool bold_ = false;
};

}  // namespace engine
