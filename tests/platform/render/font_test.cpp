/*
 * Exercises font measuring, layout, UTF-8 decoding and glyph bitmaps, then the size and placement
 * of a Text label that uses them. Expected sizes mostly come from other font calls instead of
 * fixed pixel counts, so the checks state relations such as "two lines are twice as high as one".
 * The font cases borrow the regular or bold face from Font::get, while the label cases construct
 * an Engine before creating objects. Layout coordinates grow downwards, but positions in a label's
 * rect grow upwards.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/font.h"
#include "platform/core/log.h"
#include "platform/ui/ui_widgets.h"

using namespace engine;

TEST(Font, TheDejaVuFacesLoad) {
    EXPECT_TRUE(Font::get(false).isLoaded());
    EXPECT_TRUE(Font::get(true).isLoaded());
    // Two distinct objects are needed, or the bold-against-regular comparison below would measure
    // one face twice.
    EXPECT_NE(&Font::get(false), &Font::get(true));
}

TEST(Font, WiderStringsMeasureWiderAndBoldIsWider) {
    const Font& regular = Font::get(false);
    const float size = 40;
    EXPECT_GT(regular.lineWidth("WWWW", size), regular.lineWidth("iiii", size));
    EXPECT_GT(regular.lineWidth("STAGE 10", size), regular.lineWidth("STAGE 1", size));
    // Width scales with size, so advances must not be rounded to whole pixels: rounding each glyph
    // would add up to more than 0.01.
    EXPECT_NEAR(regular.lineWidth("STAGE 1", 2 * size), 2 * regular.lineWidth("STAGE 1", size), 0.01f);
    EXPECT_GT(Font::get(true).lineWidth("READY!!", size), regular.lineWidth("READY!!", size));
    EXPECT_EQ(regular.lineWidth("", size), 0);
}

TEST(Font, LineHeightIsAboutOneEmAndSplitsIntoAscentAndDescent) {
    const Font& f = Font::get(false);
    EXPECT_GT(f.lineHeight(100), 100);
    EXPECT_LT(f.lineHeight(100), 130);
    // The sum may miss the line height by 5 at size 100, a twentieth of the size; exact equality
    // is not promised.
    EXPECT_NEAR(f.ascent(100) + f.descent(100), f.lineHeight(100), 5);
}

TEST(Font, TwoLinesAreTallerAndAsWideAsTheWiderLine) {
    const Font& f = Font::get(false);
    const TextLayout one = f.layout("Coins", 40);
    const TextLayout two = f.layout("Coins\nNot enough coins", 40);
    EXPECT_EQ(one.lines.size(), 1u);
    EXPECT_EQ(two.lines.size(), 2u);
    EXPECT_FLOAT_EQ(two.height, 2 * one.height);
    EXPECT_FLOAT_EQ(two.width, f.lineWidth("Not enough coins", 40));
    // "Coins" fills glyphs 0 to 4 and the newline makes no glyph, so glyph 5 is character 6.
    EXPECT_GT(two.glyphs[5].baselineY, two.glyphs[0].baselineY);  // "N" sits on the second line
    EXPECT_EQ(two.glyphs[5].charIndex, 6);                         // the newline keeps its index
}

TEST(Font, WrappingBreaksAtSpacesAndSplitsOverlongWords) {
    const Font& f = Font::get(false);
    // One unit of slack keeps rounding from pushing "enough" to the next line, yet leaves no room
    // for "coins".
    const float wrapAt = f.lineWidth("Not enough", 40) + 1;
    const TextLayout wrapped = f.layout("Not enough coins", 40, wrapAt);
    ASSERT_EQ(wrapped.lines.size(), 2u);
    EXPECT_FLOAT_EQ(wrapped.lines[0].width, f.lineWidth("Not enough", 40));
    EXPECT_EQ(wrapped.lines[1].glyphCount, 5);  // "coins": the space at the break is on no line
    EXPECT_LE(wrapped.width, wrapAt);

    // A limit of one and a half advances holds one W but not two, and there is no space to break
    // at.
    const TextLayout narrow = f.layout("WWWW", 40, f.advance(U'W', 40) * 1.5f);
    EXPECT_EQ(narrow.lines.size(), 4u);  // one character a line rather than none
}

TEST(Font, DecodesUtf8AndReplacesBrokenBytes) {
    EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE2\x82\xAC"), (std::u32string{U'a', U'\u00E9', U'\u20AC'}));
    // The literal is split because a hex escape swallows every hex digit after it, and b is one.
    EXPECT_EQ(decodeUtf8("\xFF" "b"), (std::u32string{U'\uFFFD', U'b'}));
    EXPECT_EQ(decodeUtf8("\xC3"), (std::u32string{U'\uFFFD'}));     // cut off at the end
    // The two bytes carry the bits of 0x2F; the pair gives one replacement character, not one per
    // byte.
    EXPECT_EQ(decodeUtf8("\xC0\xAF"), (std::u32string{U'\uFFFD'}));  // overlong slash
}

TEST(Font, GlyphBitmapsAreCachedAndCoverTheirInk) {
    const Font& f = Font::get(true);
    auto a = f.glyph(U'A', 48);
    auto again = f.glyph(U'A', 48.2f);  // the same whole-pixel size
    EXPECT_EQ(a.get(), again.get());
    ASSERT_GT(a->width, 0);
    ASSERT_GT(a->height, 20);
    // One coverage byte per pixel, with no padding between rows.
    EXPECT_EQ(a->alpha.size(), size_t(a->width) * size_t(a->height));
    EXPECT_LT(a->offsetY, 0);  // drawn above the baseline
    int maxCoverage = 0;
    for (uint8_t v : a->alpha) maxCoverage = std::max<int>(maxCoverage, v);
    EXPECT_EQ(maxCoverage, 255);
    auto space = f.glyph(U' ', 48);
    EXPECT_EQ(space->width, 0);
    EXPECT_GT(space->advancePixels, 0);
    EXPECT_NE(f.glyph(U'A', 24)->key, a->key);
}

TEST(Font, AMissingFileLogsOnceAndFallsBackToFixedWidth) {
    // Drops lines logged earlier, so the count below covers this load alone.
    DebugLog::clear();
    auto font = Font::loadFile("/nonexistent/NoSuchFont.ttf");
    EXPECT_FALSE(font->isLoaded());
    size_t errors = 0;
    for (const auto& line : DebugLog::lines()) errors += line.isError ? 1 : 0;
    EXPECT_EQ(errors, 1u);
    EXPECT_FLOAT_EQ(font->lineWidth("abcd", 10), 4 * font->lineWidth("a", 10));
    EXPECT_GT(font->layout("ab\ncd", 10).height, font->layout("ab", 10).height);
    EXPECT_EQ(font->glyph(U'A', 32)->width, 0);
    EXPECT_TRUE(font->glyph(U'A', 32)->alpha.empty());
}

TEST(TextLabel, PreferredSizeFollowsTheText) {
    Engine engine;
    GameObject& o = createObject("Message");
    o.addComponent<RectTransform>().sizeDelta = {300, 100};
    Text& label = o.addComponent<Text>();
    label.fontSize = 40;
    // Empty text has no height at all, not that of one blank line.
    EXPECT_EQ(label.preferredWidth(), 0);
    EXPECT_EQ(label.preferredHeight(), 0);
    label.text = "Hello";
    const float oneLineWidth = label.preferredWidth(), oneLineHeight = label.preferredHeight();
    EXPECT_GT(oneLineWidth, 0);
    EXPECT_NEAR(oneLineHeight, Font::get(false).lineHeight(40), 1e-3f);
    label.text = "Hello\nHello";
    EXPECT_FLOAT_EQ(label.preferredWidth(), oneLineWidth);
    EXPECT_FLOAT_EQ(label.preferredHeight(), 2 * oneLineHeight);
    label.text = "Hello Hello Hello Hello";
    label.wrap = true;  // wraps to the 300-unit rect: taller, and no line wider than the rect
    EXPECT_GT(label.preferredHeight(), oneLineHeight);
    const Text::Placement placed = label.placeInRect();
    for (const auto& line : placed.layout.lines) EXPECT_LE(line.width, 300);
}

TEST(TextLabel, AlignmentPlacesLinesInTheRect) {
    Engine engine;
    GameObject& o = createObject("Label");
    RectTransform& r = o.addComponent<RectTransform>();
    r.sizeDelta = {400, 200};  // local rect x -200..200, y -100..100
    Text& label = o.addComponent<Text>();
    label.text = "OK";
    const float width = label.preferredWidth();
    label.alignment = TextAlign::TopLeft;
    Text::PlacedLine line = label.placeInRect().lines.at(0);
    EXPECT_FLOAT_EQ(line.baselineStart.x, -200);
    // The first baseline lies one ascent below the rect's top edge at y = 100.
    EXPECT_NEAR(line.baselineStart.y, 100 - label.font().ascent(label.fontSize), 1e-3f);
    label.alignment = TextAlign::Center;
    line = label.placeInRect().lines.at(0);
    EXPECT_NEAR(line.baselineStart.x, -width / 2, 1e-3f);
    label.alignment = TextAlign::BottomRight;
    line = label.placeInRect().lines.at(0);
    EXPECT_NEAR(line.baselineStart.x, 200 - width, 1e-3f);
    // The text block rests on y = -100, so its top is preferredHeight above that and the baseline
    // one ascent below the top.
    EXPECT_NEAR(line.baselineStart.y, -100 + label.preferredHeight() - label.font().ascent(label.fontSize), 1e-3f);
}
