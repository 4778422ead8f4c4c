// Contact sheets of every look, drawn headless into PNGs under the test temp dir (named in the
// test output). They assert that each look draws something and that looks of one family differ.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include <stb/stb_image_write.h>

#include "art/art_sheet.h"
#include "content/art/art.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"

using art_sheet::Sheet;
using engine::Vec2;

namespace {

// RGBA with red in the top byte. The camera clears to this value and paintedPixels counts pixels
// that differ from it exactly, so the sheet and the checks must share the one constant.
constexpr uint32_t kBackground = 0x2a1f4aff;
constexpr int kSheetWidth = 1080, kSheetHeight = 1920;

// Pixel box of a world rectangle centred at c with half size h, on a sheet of the given camera.
struct Box {
    // x and y are the top left corner in image pixels, with y growing downwards. The helpers in
    // art_sheet.h clip at the right and bottom edges but not at the left and top, so x and y must
    // not be negative.
    int x, y, w, h;
};
// The camera sits over the world origin and orthoSize is half the view height, so the origin maps
// to the sheet centre and world y is flipped. With orthoSize 12 a unit is 1920 / 24 = 80 pixels:
// centre (-4.4, 9.6) lands at pixel (188, 192), and a half size of 1.7 gives a box about 272
// pixels wide starting near (52, 56). It holds for sheets of kSheetWidth by kSheetHeight.
Box boxOf(Vec2 c, Vec2 half, float orthoSize) {
    const float ppu = float(kSheetHeight) / (2 * orthoSize);
    const float cx = float(kSheetWidth) / 2 + c.x * ppu, cy = float(kSheetHeight) / 2 - c.y * ppu;
    return {int(cx - half.x * ppu), int(cy - half.y * ppu), int(2 * half.x * ppu), int(2 * half.y * ppu)};
}

// Checks each box for paint, then compares every pair of boxes by colour. The boxes should be
// equal in size, because histogramDistance divides by the pixel count of its first argument alone.
// The order of boxes gives the look numbers in the failure messages.
void expectDistinct(const engine::FramePixels& frame, const std::vector<Box>& boxes, const std::string& family) {
    std::vector<std::map<uint32_t, int>> hists;
    for (const Box& b : boxes) {
        // At least a twentieth of the box has to be painted: a 272 by 272 box needs more than 3699
        // pixels. The histogram is pushed after this check, so hists.size() is still the index of
        // the current look.
        EXPECT_GT(art_sheet::paintedPixels(frame, b.x, b.y, b.w, b.h, kBackground), b.w * b.h / 20)
            << family << " look " << hists.size() << " drew (almost) nothing";
        // Background pixels are counted too, so a small look in a large box is diluted by the
        // background it shares with the others. Keep boxes tight around the art.
        hists.push_back(art_sheet::histogram(frame, b.x, b.y, b.w, b.h));
    }
    // A distance of 0.04 means that 4% of the pixels would have to change colour bin to turn one
    // look into the other. EXPECT rather than ASSERT lets one run list every pair that is too
    // alike.
    for (size_t i = 0; i < hists.size(); ++i)
        for (size_t j = i + 1; j < hists.size(); ++j)
            EXPECT_GT(art_sheet::histogramDistance(hists[i], hists[j]), 0.04)
                << family << " looks " << i << " and " << j << " are too alike";
}

}  // namespace

// Places all faces, then a few action frames and the shard overlay, in one running grid. Objects
// are created first, the engine is stepped once, the skeletons are posed, and then the frame is
// captured; later steps rely on that order.
TEST(ArtContactSheet, FacesIdleHitAndBreak) {
    constexpr float kOrtho = 12;
    Sheet sheet(kSheetWidth, kSheetHeight, kOrtho, kBackground);
    // A pose to apply later: skeletons are collected while the sheet is laid out and posed
    // together after the engine step. The pointer does not own the skeleton, which lives with its
    // object in the sheet.
    struct Cell {
        engine::SkeletonAnimation* skeleton;
        std::string animation;
        double seconds;
    };
    std::vector<Cell> cells;
    // Holds the idle faces alone, normal ones first and bosses after them, so boss i is reported
    // as look normal + i. Action frames stay out of it and are there to be looked at.
    std::vector<Box> idleBoxes;
    const int normal = art::normalFaceCount(), boss = art::bossFaceCount();
    // Rows: every face idle (3 columns), then hit and break frames of a few.
    int slot = 0;
    // Three columns 4.4 apart, with rows going down by 4.1. Index 4 is column 1 of row 1, at (0,
    // 5.5).
    auto cellAt = [&](int index) { return Vec2{-4.4f + 4.4f * float(index % 3), 9.6f - 4.1f * float(index / 3)}; };
    // The first pass takes the normal faces and the second the bosses. slot runs on through both
    // and into the frames below, so the grid has no holes whatever the two counts are.
    for (int b = 0; b < 2; ++b)
        for (int i = 0; i < (b ? boss : normal); ++i, ++slot) {
            const Vec2 at = cellAt(slot);
            auto& o = sheet.place("face", at);
            cells.push_back({art::attachFaceArt(o, i, b == 1).skeleton, "idle", 0.3});
            // The half size of 1.7 is less than half the 4.1 row step and the 4.4 column step, so
            // boxes of neighbouring faces do not overlap.
            idleBoxes.push_back(boxOf(at, {1.7f, 1.7f}, kOrtho));
        }
    const struct {
        int face;
        bool boss;
        const char* animation;
        double seconds;
    } frames[] = {{0, false, "hit_left", 0.06}, {1, true, "hit_right", 0.1}, {2, false, "break", 0.05},
                  {3, false, "break", 0.2},     {0, true, "break", 0.35}};
    for (const auto& f : frames) {
        auto& o = sheet.place("face", cellAt(slot++), 0.8f);
        cells.push_back({art::attachFaceArt(o, f.face, f.boss).skeleton, f.animation, f.seconds});
    }
    auto& shards = sheet.place("shards", cellAt(slot++), 0.8f);
    art::EffectArt overlay = art::attachShardOverlay(shards);
    // This step has to come after the last attach and before the first pose, because pose()
    // expects a frame to have run. pose() then sets timeScale to 0, which holds the chosen moment
    // until the capture.
    sheet.engine().step();
    for (const Cell& c : cells) Sheet::pose(*c.skeleton, c.animation, c.seconds);
    Sheet::pose(*overlay.skeleton, overlay.animationName, 0.12);

    const engine::FramePixels frame = sheet.capture("art_faces.png");
    std::printf("faces sheet: %s\n", sheet.lastPath().c_str());
    // Stops here on an empty frame, since the checks below read pixels from it. The path is
    // printed first so that it shows in the output even when this fails.
    ASSERT_FALSE(frame.empty());
    expectDistinct(frame, idleBoxes, "face");
    // Compares names across the two groups, so a normal face and a boss can't share one. Names
    // within a group are not compared here.
    for (int i = 0; i < normal; ++i)
        for (int j = 0; j < boss; ++j) EXPECT_NE(art::faceName(i, false), art::faceName(j, true));
}

// Lays the knives out in rows of eight and checks them twice: by name and skin in the catalogue,
// and by the colours they draw. No skeleton is posed, so one engine step before the capture is
// enough.
TEST(ArtContactSheet, KnifeCatalogue) {
    constexpr float kOrtho = 5;
    Sheet sheet(kSheetWidth, kSheetHeight, kOrtho, kBackground);
    std::vector<Box> boxes;
    const int n = art::knifeCount();
    ASSERT_GE(n, 24);
    // Scales the art so that a height of knifeArtHeight() becomes 1.5 world units. At orthoSize 5
    // that is 288 pixels, which matches the half height of 0.75 used for the boxes.
    const float scale = 1.5f / art::knifeArtHeight();
    for (int i = 0; i < n; ++i) {
        // Knife 9 is column 1 of row 1, at (-1.75, 1.5). Columns are 0.7 apart and boxes 0.6 wide,
        // which leaves a gap of 0.1 between neighbours.
        const Vec2 at{-2.45f + 0.7f * float(i % 8), 3.6f - 2.1f * float(i / 8)};
        art::attachKnifeArt(sheet.place("knife", at, scale), i);
        boxes.push_back(boxOf(at, {0.3f, 0.75f}, kOrtho));
    }
    std::vector<std::string> names, skins;
    for (int i = 0; i < n; ++i) {
        names.push_back(art::knifeLook(i).name);
        skins.push_back(art::knifeLook(i).skinName);
    }
    // Pins the first entry of the catalogue to this skin, so reordering the list fails here. The
    // two sets below drop duplicates, so their sizes equal n just when all names and all skins are
    // unique.
    EXPECT_EQ(skins.front(), "Dagger_001");
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), size_t(n));
    EXPECT_EQ(std::set<std::string>(skins.begin(), skins.end()).size(), size_t(n));
    sheet.engine().step();
    const engine::FramePixels frame = sheet.capture("art_knives.png");
    std::printf("knives sheet: %s\n", sheet.lastPath().c_str());
    ASSERT_FALSE(frame.empty());
    expectDistinct(frame, boxes, "knife");
}

// Draws one ring per segment material, dressed with coins, built-in knives and marbles as
// children, so all their positions are relative to the ring centre. The colour check looks at the
// segments at the top of each ring.
TEST(ArtContactSheet, RingMaterialsCoinsMarblesAndBuiltInKnives) {
    constexpr float kOrtho = 9;
    Sheet sheet(kSheetWidth, kSheetHeight, kOrtho, kBackground);
    std::vector<Box> boxes;
    for (int m = 0; m < art::segmentMaterialCount(); ++m) {
        const Vec2 centre{-2.55f + 5.1f * float(m % 2), 5.6f - 5.2f * float(m / 2)};
        auto& ring = sheet.place("ring", centre, 1.0f, 0);
        // Six pieces of 60 degrees close the circle. In the second ring one of them is an empty
        // slot instead, which puts that art on the sheet beside real segments.
        for (int s = 0; s < 6; ++s) {
            auto& seg = engine::createObject("segment", &ring);
            if (m == 1 && s == 4) art::attachEmptySlotArt(seg, 1.55f, 2.3f, 60.0f * float(s), 60);
            else art::attachSegmentArt(seg, art::SegmentMaterial(m), 1.55f, 2.3f, 60.0f * float(s), 60);
        }
        if (m % 2 == 0) {
            auto& coin = engine::createObject("coin", &ring);
            coin.transform().setLocalPosition({0, 2.55f, 0});
            art::attachCoinArt(coin);
        }
        auto& knife = engine::createObject("built-in knife", &ring);
        // Each ring gets its knife 30 degrees further round, starting at 200. For the first six
        // materials that stays in the lower half, away from the band measured at the top. The
        // third ring has 260 degrees, which is about (-0.45, -2.56).
        const float deg = 200.0f + 30.0f * float(m);
        const Vec2 p{std::cos(deg * engine::kDegToRad) * 2.6f, std::sin(deg * engine::kDegToRad) * 2.6f};
        knife.transform().setLocalPosition({p.x, p.y, 0});
        // With counter-clockwise rotation, the extra 90 degrees turns the knife's local up axis
        // towards the ring centre.
        knife.transform().setLocalRotation(deg + 90);
        knife.transform().setLocalScale({1.6f, 1.6f, 1});
        art::attachBuiltInKnifeArt(knife, m * 3);
        // Both states of a marble stay active here, so they are set apart to be seen together: the
        // lit pair at x -0.7 and 0.2, the unlit pair at x -0.2 and 0.7 and lower down.
        for (int k = 0; k < 2; ++k) {
            auto& on = engine::createObject("marble on", &ring);
            auto& off = engine::createObject("marble off", &ring);
            on.transform().setLocalPosition({-0.45f + 0.9f * float(k) - 0.25f, 0, 0});
            off.transform().setLocalPosition({-0.45f + 0.9f * float(k) + 0.25f, -0.7f, 0});
            art::attachMarbleArt(on, off);
        }
        // Height 1.9 is close to the middle of the segment radii 1.55 and 2.3, so the box samples
        // the material and not the hole in the ring.
        boxes.push_back(boxOf(centre + Vec2{0, 1.9f}, {1.4f, 0.3f}, kOrtho));  // the top band
    }
    sheet.engine().step();
    const engine::FramePixels frame = sheet.capture("art_rings.png");
    std::printf("rings sheet: %s\n", sheet.lastPath().c_str());
    ASSERT_FALSE(frame.empty());
    expectDistinct(frame, boxes, "segment material");
}

// Checks that the longswords differ in skin and in drawing, and shows hands, swings and hit
// effects in chosen poses below them. Those posed skeletons are for the eye: the boxes cover the
// swords in the top rows.
TEST(ArtContactSheet, LongswordsHandAndSwings) {
    constexpr float kOrtho = 11;
    Sheet sheet(kSheetWidth, kSheetHeight, kOrtho, kBackground);
    const int n = art::longswordCount();
    ASSERT_GE(n, 8);
    std::vector<Box> boxes;
    for (int i = 0; i < n; ++i) {
        const Vec2 at{-4.9f + 2.45f * float(i % 5), 8.0f - 5.0f * float(i / 5)};
        auto& o = sheet.place("sword", at);
        // The function runs when the frame is drawn, after this loop has ended, so i must be
        // captured by value.
        o.addComponent<art_sheet::CanvasDraw>().fn = [i](engine::ShapeCanvas& c) { art::drawLongsword(c, i, {}, 4.4f); };
        // Samples a narrow strip from 0.3 to 2.1 above the sword's origin. A box around the whole
        // cell would be mostly background and would hide the differences.
        boxes.push_back(boxOf(at + Vec2{0, 1.2f}, {0.35f, 0.9f}, kOrtho));
    }
    std::vector<std::string> skins = art::longswordSkinNames();
    EXPECT_EQ(skins.front(), "Sword_001");
    EXPECT_EQ(std::set<std::string>(skins.begin(), skins.end()).size(), size_t(n));
    const std::vector<art::SwingInfo> swings = art::longswordSwings();
    // ASSERT, because swings 0 to 2 are indexed below.
    ASSERT_GE(swings.size(), 3u);

    // Like a cell of the faces sheet, with a skin added. An empty skin makes pose() keep the one
    // the skeleton already has.
    struct Frame {
        engine::SkeletonComponent* skeleton;
        std::string animation;
        double seconds;
        std::string skin;
    };
    std::vector<Frame> frames;
    // The hand idle and mid-throw, with different knives.
    for (int k = 0; k < 3; ++k) {
        auto& hand = sheet.place("hand", {-4.2f + 2.8f * float(k), -1.6f}, 0.9f);
        art::HandArt h = art::attachHandArt(hand);
        // The first hand idles at 0.3 s. The other two show the throw at 0.04 s and 0.22 s, and
        // the knife skins come from looks 0, 7 and 14.
        frames.push_back({h.skeleton, k == 0 ? h.IdleAniName : h.ThrowAniName, k == 0 ? 0.3 : 0.04 + 0.18 * (k - 1),
                          art::knifeLook(k * 7).skinName});
    }
    auto& hand = sheet.place("hand", {4.2f, -1.6f}, 0.9f);
    // Uses literal animation and skin names instead of those the art code hands out, so this hand
    // depends on both names staying in the skeleton data.
    frames.push_back({art::attachHandArt(hand).skeleton, "001_Idle", 0.1, "Dagger_024"});
    // The longsword idle and through its swings, scaled to fit; the face it strikes is marked.
    const double moments[] = {0.0, 0.12, 0.15, 0.18};
    for (int k = 0; k < 4; ++k) {
        const Vec2 origin{-4.1f + 2.75f * float(k), -10.6f};
        // The sword is drawn at half size, so the reach is halved too, and the mark's own scale of
        // 0.5 halves its radius. The distance between sword and face therefore keeps its true
        // proportion.
        auto& target = sheet.place("face mark", origin + Vec2{0, art::kLongswordReach * 0.5f}, 0.5f);
        target.addComponent<engine::ShapeRenderer>().add(engine::Shape::ring({}, art::kFaceRadius, 0.06f,
                                                                             engine::Paint::solid(engine::Color{1, 1, 1, 0.3f})));
        auto& sword = sheet.place("longsword", origin, 0.5f);
        // k 0 is the idle pose, and k 1 to 3 take swings 0 to 2 at 0.12, 0.15 and 0.18 s.
        const std::string anim = k == 0 ? "Idle" : swings[size_t(k - 1)].animationName;
        frames.push_back({art::attachLongswordArt(sword), anim, moments[k], art::longswordLook(k * 3).skinName});
    }
    for (int k = 0; k < 2; ++k) {
        // The effect object is turned by the angle stored with its swing, so the sheet shows each
        // hit in the direction that swing asks for.
        auto& fx = sheet.place("hit", {-2.2f + 4.4f * float(k), -3.9f}, 0.7f, float(swings[size_t(k)].hitEffectDegrees));
        frames.push_back({art::attachLongswordHitEffectArt(fx).skeleton, "Hit", 0.05 + 0.1 * k, ""});
    }
    sheet.engine().step();
    for (const Frame& f : frames) Sheet::pose(*f.skeleton, f.animation, f.seconds, false, f.skin);
    const engine::FramePixels frame = sheet.capture("art_weapons.png");
    std::printf("weapons sheet: %s\n", sheet.lastPath().c_str());
    ASSERT_FALSE(frame.empty());
    expectDistinct(frame, boxes, "longsword");
}

// Shows world effects in a grid and UI effects on a canvas, each frozen at a moment of its
// animation. It also checks the animation data: durations, animation names and the event that
// switches the background.
TEST(ArtContactSheet, WorldAndUiEffects) {
    constexpr float kOrtho = 12;
    Sheet sheet(kSheetWidth, kSheetHeight, kOrtho, kBackground);
    struct Frame {
        engine::SkeletonComponent* skeleton;
        std::string animation;
        double seconds;
    };
    std::vector<Frame> frames;
    std::vector<Box> boxes;
    int cell = 0;
    // Each call uses up a cell and records its box, so call it once per effect. The order of calls
    // is the effect number in the failure message. Cell 5 is column 1 of row 1, at (-1.65, 6.6).
    auto next = [&](float scale = 1) -> engine::GameObject& {
        const Vec2 at{-4.9f + 3.25f * float(cell % 4), 10.0f - 3.4f * float(cell / 4)};
        ++cell;
        boxes.push_back(boxOf(at, {1.2f, 1.2f}, kOrtho));
        return sheet.place("effect", at, scale);
    };
    using Attach = art::EffectArt (*)(engine::GameObject&);
    const struct {
        Attach attach;
        double seconds;
        float scale;
    } effects[] = {{art::attachDamageFlashArt, 0.05, 0.7f},  {art::attachDamageFlashArt, 0.15, 0.7f},
                   {art::attachProtectorHitArt, 0.06, 1.2f}, {art::attachProtectorHitArt, 0.18, 1.2f},
                   {art::attachMarbleHitArt, 0.08, 1.2f},    {art::attachMarbleHitArt, 0.22, 1.2f},
                   {art::attachInnerHitArt, 0.1, 0.6f},      {art::attachInnerHitArt, 0.25, 0.6f},
                   {art::attachGameOverArt, 0.5, 0.17f},     {art::attachShardOverlay, 0.2, 0.7f}};
    for (const auto& e : effects) {
        art::EffectArt fx = e.attach(next(e.scale));
        EXPECT_GT(fx.durationSeconds, 0.1);
        // Looks the name up in the skeleton data before it is used for posing, so a wrong name is
        // reported by name.
        EXPECT_NE(fx.skeleton->skeletonData()->findAnimation(fx.animationName), nullptr) << fx.animationName;
        frames.push_back({fx.skeleton, fx.animationName, e.seconds});
    }
    // Praise art offers two animations on one skeleton, so it is attached twice to show both at
    // once.
    art::PraiseArt praise = art::attachPraiseArt(next(0.9f));
    frames.push_back({praise.skeleton, praise.NinCharAniName, 0.25});
    art::PraiseArt praise2 = art::attachPraiseArt(next(0.9f));
    frames.push_back({praise2.skeleton, praise2.NotPerfectAniName, 0.3});

    // The UI skeletons on a canvas in the lower half.
    engine::GameObject& canvasObject = engine::createObject("Canvas");
    canvasObject.addComponent<engine::Canvas>();
    // Canvas points are given from the bottom left of a 1080 by 1920 canvas, while
    // anchoredPosition is counted from its centre. Point (270, 620) becomes (-270, -340).
    auto ui = [&](Vec2 canvasPoint, float scale) -> engine::GameObject& {
        engine::GameObject& o = engine::createObject("ui effect", &canvasObject);
        o.addComponent<engine::RectTransform>().anchoredPosition = canvasPoint - Vec2{540, 960};
        o.transform().setLocalScale({scale, scale, 1});
        return o;
    };
    const struct {
        Attach attach;
        Vec2 at;
        float scale;
        double seconds;
    } uiEffects[] = {{art::attachBossIntroArt, {270, 620}, 0.45f, 0.6},  {art::attachBossDefeatArt, {810, 620}, 0.45f, 1.0},
                     {art::attachCoinBurstArt, {270, 260}, 0.7f, 0.3},   {art::attachCountdownArt, {700, 260}, 1.0f, 1.4},
                     {art::attachFlyingCoinArt, {900, 330}, 1.0f, 0.05}, {art::attachCoinArrivalArt, {900, 180}, 1.0f, 0.1}};
    // These do not go through next(), so they get no box and the paint check at the end leaves
    // them out.
    for (const auto& e : uiEffects) {
        art::EffectArt fx = e.attach(ui(e.at, e.scale));
        frames.push_back({fx.skeleton, fx.animationName, e.seconds});
    }
    // This copy is attached for its skeleton data. It is placed well off the canvas, at (-1040,
    // -1460) from the centre, and is not added to the frames to pose.
    art::EffectArt defeat = art::attachBossDefeatArt(ui({-500, -500}, 0.1f));
    const engine::EventData* sw = defeat.skeleton->skeletonData()->findEvent(art::kSwitchBackgroundEvent);
    ASSERT_NE(sw, nullptr);
    // The time of the first event in the animation must equal the constant exactly, so a change to
    // either one has to be made in both.
    EXPECT_EQ(defeat.skeleton->skeletonData()->findAnimation(defeat.animationName)->events.at(0).timeSeconds,
              art::kSwitchBackgroundSeconds);

    sheet.engine().step();
    for (const Frame& f : frames) Sheet::pose(*f.skeleton, f.animation, f.seconds);
    const engine::FramePixels frame = sheet.capture("art_effects.png");
    std::printf("effects sheet: %s\n", sheet.lastPath().c_str());
    ASSERT_FALSE(frame.empty());
    // Asks for just 200 of the 36864 pixels in a box, since effects can be thin or nearly faded at
    // the chosen moment. They are not compared with each other, because most appear twice at
    // different times.
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_GT(art_sheet::paintedPixels(frame, boxes[i].x, boxes[i].y, boxes[i].w, boxes[i].h, kBackground), 200)
            << "effect " << i << " drew nothing";
}

namespace {

// One game-scene mock-up per season: background, scenery, a ringed target, the hand.
engine::FramePixels seasonScene(int season, int face, bool boss) {
    // Half the sheet size in each direction, so that tiles two abreast make a 1080 pixel wide
    // mosaic. One world unit is 60 pixels here.
    Sheet sheet(540, 960, 8, 0x000000ff);
    art::attachBackgroundArt(sheet.place("background", {}), season);
    engine::SkeletonAnimation* scenery = art::attachSceneryArt(sheet.place("scenery", {}));
    auto& target = sheet.place("target", {0, 2.5f});
    auto& faceObject = engine::createObject("face", &target);
    art::FaceArt faceArt = art::attachFaceArt(faceObject, face, boss);
    auto& ring = engine::createObject("ring", &target);
    // Segments, coin, knives and marbles are children of the ring, so this turns them all
    // together, by 20 degrees more each season.
    ring.transform().setLocalRotation(float(season) * 20);
    const art::SegmentMaterial materials[] = {art::SegmentMaterial::Wood, art::SegmentMaterial::Ice,
                                              art::SegmentMaterial::Crystal, art::SegmentMaterial::Metal};
    for (int s = 0; s < 8; ++s) {
        auto& seg = engine::createObject("segment", &ring);
        // Skips the art for one of the eight pieces and so leaves a 45 degree gap in the ring.
        if (s == 5) continue;
        art::attachSegmentArt(seg, materials[season % 4], 1.55f, 2.3f, 45.0f * float(s), 45);
    }
    auto& coin = engine::createObject("coin", &ring);
    coin.transform().setLocalPosition({0, 2.5f, 0});
    art::attachCoinArt(coin);
    for (int k = 0; k < 2; ++k) {
        auto& knife = engine::createObject("stuck knife", &ring);
        const float deg = -60.0f + 150.0f * float(k);
        knife.transform().setLocalPosition({std::cos(deg * engine::kDegToRad) * 2.75f, std::sin(deg * engine::kDegToRad) * 2.75f, 0});
        knife.transform().setLocalRotation(deg + 90);
        knife.transform().setLocalScale({1.6f, 1.6f, 1});
        art::attachKnifeArt(knife, 4 * k + season);
    }
    if (boss)
        for (int k = 0; k < 3; ++k) {
            auto& on = engine::createObject("marble on", &ring);
            auto& off = engine::createObject("marble off", &ring);
            const float deg = 30.0f + 120.0f * float(k);
            // Both states of a marble share one spot at radius 1.93, the middle of the segment
            // band, and one of them is switched off below. The second marble shows its unlit state
            // and the other two are lit.
            for (auto* o : {&on, &off}) o->transform().setLocalPosition({std::cos(deg * engine::kDegToRad) * 1.93f, std::sin(deg * engine::kDegToRad) * 1.93f, 0});
            art::attachMarbleArt(on, off);
            (k == 1 ? on : off).setActive(false);
        }
    art::HandArt hand = art::attachHandArt(sheet.place("hand", {0, -5.5f}));
    sheet.engine().step();
    // The skin picks the season, while the animation name is the same for all of them.
    Sheet::pose(*scenery, art::kSeasonAnimationName, 1.5, true, art::seasonSkinName(season));
    Sheet::pose(*faceArt.skeleton, faceArt.IdleAniName, 0.4, true);
    Sheet::pose(*hand.skeleton, hand.IdleAniName, 0.2, true, art::knifeLook(season * 5).skinName);
    return sheet.capture("art_season_" + art::seasonSkinName(season) + ".png");
}

// Copies the tiles into one image from left to right and top to bottom. There must be at least one
// tile, and all must have the size of the first. The row count is rounded up: 5 tiles in 2 columns
// give 3 rows.
void writeMosaic(const std::vector<engine::FramePixels>& tiles, int columns, const std::string& path) {
    const int w = tiles[0].width, h = tiles[0].height, rows = int((tiles.size() + size_t(columns) - 1) / size_t(columns));
    // Starting from zeros leaves unused cells at the end fully transparent.
    std::vector<uint8_t> out(size_t(w * columns) * size_t(h * rows) * 4, 0);
    for (size_t i = 0; i < tiles.size(); ++i) {
        // Tile 3 of a two-column mosaic with 540 by 960 tiles starts at (540, 960). Tiles are
        // copied one row at a time because a row of the mosaic is longer than a row of a tile.
        const int ox = int(i) % columns * w, oy = int(i) / columns * h;
        for (int y = 0; y < h; ++y)
            std::copy_n(&tiles[i].rgba[size_t(y * w) * 4], size_t(w) * 4, &out[(size_t(oy + y) * size_t(w * columns) + size_t(ox)) * 4]);
    }
    stbi_write_png(path.c_str(), w * columns, h * rows, 4, out.data(), w * columns * 4);
}

}  // namespace

// Renders each season in an engine of its own, joins the pictures into one mosaic, and then checks
// that the skies differ and that each background can repeat vertically.
TEST(ArtContactSheet, SeasonsInTheGameScene) {
    // The fourth season is the one drawn with a boss and its marbles, so at least four are needed
    // to show everything.
    ASSERT_GE(art::seasonCount(), 4);
    std::vector<engine::FramePixels> tiles;
    for (int s = 0; s < art::seasonCount(); ++s) tiles.push_back(seasonScene(s, s, s == 3));
    const std::string path = testing::TempDir() + "art_seasons.png";
    writeMosaic(tiles, 2, path);
    std::printf("seasons sheet: %s\n", path.c_str());
    std::vector<std::map<uint32_t, int>> skies;
    for (const auto& t : tiles) {
        ASSERT_FALSE(t.empty());
        // The top fifth spans world y 8 to 4.8, and 4.8 is where the ring's outer edge starts (2.5
        // + 2.3). This keeps the comparison mostly on the sky.
        skies.push_back(art_sheet::histogram(t, 0, 0, t.width, t.height / 5));
    }
    for (size_t i = 0; i < skies.size(); ++i)
        for (size_t j = i + 1; j < skies.size(); ++j)
            EXPECT_GT(art_sheet::histogramDistance(skies[i], skies[j]), 0.15) << "seasons " << i << " and " << j << " look alike";
    for (int s = 0; s < art::seasonCount(); ++s) {
        const engine::Texture bg = art::seasonBackgroundTexture(s);
        ASSERT_TRUE(bg.valid());
        // The image repeats vertically: its top and bottom rows match.
        const auto& px = bg.data()->pixels();
        // row is the byte length of one line at four bytes per pixel, and last is the offset of
        // the bottom line.
        const size_t row = size_t(bg.width()) * 4, last = size_t(bg.height() - 1) * row;
        int differing = 0;
        // Counts single channel bytes, not pixels, and lets each drift by up to 24. Fewer than 5%
        // may exceed that: an image 1000 pixels wide has 4000 bytes in a row, so the limit is 200.
        for (size_t k = 0; k < row; ++k) differing += std::abs(int(px[k]) - int(px[last + k])) > 24;
        EXPECT_LT(differing, int(row / 20)) << art::seasonName(s);
    }
}

// Puts the timing target in the world and the HUD images on a canvas over the same frame. The
// colour check covers the first three button roles, and the other looks are checked for a positive
// look id.
TEST(ArtContactSheet, HudLooksIconsAndTimingTarget) {
    constexpr float kOrtho = 8;
    Sheet sheet(kSheetWidth, kSheetHeight, kOrtho, kBackground);
    // The timing target in the world, upper part of the view, with the mark lit at half strength.
    auto& timing = sheet.place("second target", {0, 5.0f}, 0.8f);
    art::attachTimingInnerCircleArt(timing);
    auto& mark = engine::createObject("mark", &timing);
    art::attachTimingInnerMarkArt(mark);
    // Relies on the attach call above having added the SpriteRenderer.
    mark.getComponent<engine::SpriteRenderer>()->color = engine::Color{1, 1, 1, 0.48f};
    auto& outline = engine::createObject("outline", &timing);
    art::attachTimingOutlineArt(outline);
    auto& wall = engine::createObject("wall", &timing);
    wall.transform().setLocalScale({0.6f, 0.6f, 1});
    art::attachTimingOuterRingArt(wall);

    engine::GameObject& canvasObject = engine::createObject("Canvas");
    canvasObject.addComponent<engine::Canvas>();
    // Makes one image of the given look, centred on a point counted from the bottom left of the
    // canvas, with its size in canvas units. A look is chosen by its id alone, and ids must be
    // above zero.
    auto image = [&](int lookId, Vec2 canvasPoint, Vec2 size) -> engine::Image& {
        EXPECT_GT(lookId, 0);
        engine::GameObject& o = engine::createObject("image", &canvasObject);
        auto& rt = o.addComponent<engine::RectTransform>();
        rt.anchoredPosition = canvasPoint - Vec2{540, 960};
        rt.sizeDelta = size;
        auto& img = o.addComponent<engine::Image>();
        img.drawCallbackId = lookId;
        return img;
    };
    const art::ButtonRole roles[] = {art::ButtonRole::Primary, art::ButtonRole::Secondary, art::ButtonRole::Reward,
                                     art::ButtonRole::Danger, art::ButtonRole::Neutral};
    image(art::panelLookId(), {540, 1030}, {1000, 560});
    // Three buttons at x 200, 540 and 880, then two in a lower row at x 370 and 710, which centres
    // both rows on 540.
    for (int i = 0; i < 5; ++i) image(art::buttonLookId(roles[i]), {i < 3 ? 200.0f + 340 * float(i) : 370.0f + 340 * float(i - 3), i < 3 ? 1200.0f : 1060.0f}, {300, 110});
    // The HP bar as the HUD lays it out: caps, back strip, five frames, three fills.
    const float segment = 53, capW = 40, barY = 900;
    // The bar is 5 * 53 + 2 * 40 = 345 wide, so centring it on 540 puts its left end at 367.5. The
    // caps are then centred at 387.5 and 692.5, and the first frame at 434.
    const float left = 540 - (5 * segment + 2 * capW) * 0.5f;
    image(art::hpBarBackLookId(), {540, barY}, {5 * segment, 46});
    image(art::hpBarCapLookId(), {left + capW * 0.5f, barY}, {capW, 50});
    image(art::hpBarCapLookId(), {left + capW * 1.5f + 5 * segment, barY}, {capW, 50});
    for (int i = 0; i < 5; ++i) {
        const Vec2 at{left + capW + segment * (float(i) + 0.5f), barY};
        image(art::hpBarPortionLookId(), at, {segment, 46});
        if (i < 3) image(art::hpBarInnerLookId(), at, {segment, 46});
    }
    const art::StageIcon icons[] = {art::StageIcon::Reached, art::StageIcon::Reached, art::StageIcon::Current,
                                    art::StageIcon::NotReached, art::StageIcon::Boss, art::StageIcon::BossReached};
    for (int i = 0; i < 6; ++i) image(art::stageIconLookId(icons[i]), {260.0f + 100 * float(i), 800}, {i >= 4 ? 80.0f : 60.0f, i >= 4 ? 80.0f : 60.0f});
    for (int i = 0; i < 6; ++i) image(art::knifeCounterIconLookId(i >= 4), {60, 80.0f + 70 * float(i)}, {40, 64});
    image(art::coinIconLookId(), {990, 1840}, {80, 80});
    for (int i = 0; i < art::knifeCount(); ++i) {
        image(art::panelLookId(), {160.0f + 110 * float(i % 8), 700.0f - 120 * float(i / 8)}, {100, 110});
        image(art::knifeIconLookId(i), {160.0f + 110 * float(i % 8), 700.0f - 120 * float(i / 8)}, {90, 100});
    }
    for (int i = 0; i < art::longswordCount(); ++i) {
        image(art::panelLookId(), {170.0f + 150 * float(i % 5), 300.0f - 170 * float(i / 5)}, {140, 160});
        image(art::longswordIconLookId(i), {170.0f + 150 * float(i % 5), 300.0f - 170 * float(i / 5)}, {130, 150});
    }
    // Different knives need different ids, and asking again for the same knife must give the same
    // id.
    EXPECT_NE(art::knifeIconLookId(0), art::knifeIconLookId(1));
    EXPECT_EQ(art::knifeIconLookId(2), art::knifeIconLookId(2));
    sheet.engine().step();
    const engine::FramePixels frame = sheet.capture("art_hud.png");
    std::printf("hud sheet: %s\n", sheet.lastPath().c_str());
    ASSERT_FALSE(frame.empty());
    std::vector<Box> buttons;
    // Canvas y grows upwards and pixel y downwards, so a button at 1200 is centred on pixel row
    // 720. The box is 280 by 100 inside a 300 by 110 button, which leaves out the outer edge.
    for (int i = 0; i < 3; ++i) buttons.push_back({int(200 + 340 * i - 140), 1920 - 1200 - 50, 280, 100});
    expectDistinct(frame, buttons, "button");
}
