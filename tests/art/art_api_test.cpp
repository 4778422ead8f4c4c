// What the rest of the game relies on from the art: animation names and lengths, events at
// their moments, one skin per catalogue entry, knife art that fits its advertised frame, effects
// that are empty outside their animation, and the strike flash tinting the whole face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "content/art/art.h"
#include "platform/render/camera.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/render_components.h"
#include "platform/render/render_system.h"
#include "platform/animation/skeleton_animation.h"
#include "targets/second_target.h"

using engine::Vec2;

namespace {

// Counts the triangles drawn and the extremes of their colours and positions (target pixels).
struct MeasuringSink : engine::GeometrySink {
    int triangles = 0;
    float maxAlpha = 0;
    void drawTriangles(const engine::TextureData*, std::span<const engine::CanvasVertex> v, std::span<const int> idx) override {
        triangles += int(idx.size() / 3);
        for (int i : idx) maxAlpha = std::max(maxAlpha, v[size_t(i)].color.a);
    }
};

struct Scene {
    engine::Engine engine;
    Scene() {
        engine::GameObject& cam = engine::createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setLocalPosition({0, 0, -10});
        cam.addComponent<engine::Camera>().orthographicSize = 8;
    }
    MeasuringSink draw() {
        MeasuringSink sink;
        engine.system<engine::RenderSystem>().drawScene(sink, 540, 960);
        return sink;
    }
};

// Plays an animation and advances it by seconds at the fixed step, through the engine.
void playFor(Scene& scene, engine::SkeletonComponent& skeleton, const std::string& animation, double seconds) {
    ASSERT_NE(skeleton.state()->setAnimation(0, animation, false), nullptr) << animation;
    const int frames = int(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) scene.engine.step();
}

const engine::Animation& animationOf(const engine::SkeletonComponent& s, const std::string& name) {
    const engine::Animation* a = s.skeletonData()->findAnimation(name);
    EXPECT_NE(a, nullptr) << s.skeletonData()->name() << " has no " << name;
    static const engine::Animation none{};
    return a ? *a : none;
}

}  // namespace

TEST(ArtApi, FacesCarryTheirFourAnimationsAndDistinctNames) {
    Scene scene;
    std::set<std::string> names;
    for (int boss = 0; boss < 2; ++boss)
        for (int i = 0; i < (boss ? art::bossFaceCount() : art::normalFaceCount()); ++i) {
            art::FaceArt face = art::attachFaceArt(engine::createObject("face"), i, boss == 1);
            ASSERT_NE(face.skeleton, nullptr);
            EXPECT_TRUE(face.skeleton->drawer != nullptr);
            for (const std::string& a : {face.IdleAniName, face.LeftHitAniName, face.RightHitAniName, face.DestroyAniName})
                EXPECT_GT(animationOf(*face.skeleton, a).durationSeconds, 0.1);
            names.insert(face.Name);
        }
    EXPECT_GE(art::normalFaceCount(), 4);
    EXPECT_GE(art::bossFaceCount(), 3);
    EXPECT_EQ(names.size(), size_t(art::normalFaceCount() + art::bossFaceCount()));
}

TEST(ArtApi, TheStrikeFlashTintsTheWholeFace) {
    Scene scene;
    art::FaceArt face = art::attachFaceArt(engine::createObject("face"), 0, false);
    face.skeleton->state()->setAnimation(0, face.IdleAniName, true);
    scene.engine.step();
    EXPECT_GT(scene.draw().maxAlpha, 0.99f);
    face.skeleton->color = engine::Color{0.8962f, 0.31f, 0.1475f, 0.5f};
    const MeasuringSink tinted = scene.draw();
    EXPECT_GT(tinted.triangles, 100);
    EXPECT_LE(tinted.maxAlpha, 0.5f + 1e-4f);
}

TEST(ArtApi, EffectsAreEmptyBeforeTheyPlayAndAfterTheyComplete) {
    using Attach = art::EffectArt (*)(engine::GameObject&);
    const Attach effects[] = {art::attachDamageFlashArt, art::attachProtectorHitArt, art::attachMarbleHitArt,
                              art::attachInnerHitArt,    art::attachShardOverlay,    art::attachLongswordHitEffectArt};
    for (Attach attach : effects) {
        Scene scene;
        art::EffectArt fx = attach(engine::createObject("effect"));
        scene.engine.step();
        EXPECT_EQ(scene.draw().triangles, 0) << fx.animationName << " drew before playing";
        playFor(scene, *fx.skeleton, fx.animationName, fx.durationSeconds / 2);
        EXPECT_GT(scene.draw().triangles, 0) << fx.animationName << " drew nothing while playing";
        playFor(scene, *fx.skeleton, fx.animationName, fx.durationSeconds + 0.05);
        EXPECT_EQ(scene.draw().triangles, 0) << fx.animationName << " left something after completing";
    }
}

TEST(ArtApi, LongswordSwingsFireTheirBlowEventsAtTheirMoments) {
    Scene scene;
    engine::SkeletonAnimation* sword = art::attachLongswordArt(engine::createObject("longsword"));
    ASSERT_NE(sword, nullptr);
    EXPECT_NE(sword->skeletonData()->findAnimation("Idle"), nullptr);
    for (const std::string& skin : art::longswordSkinNames()) EXPECT_TRUE(sword->skeleton()->setSkin(skin)) << skin;
    std::set<std::string> eventNames;
    for (const art::SwingInfo& swing : art::longswordSwings()) {
        ASSERT_NE(sword->skeletonData()->findEvent(swing.eventName), nullptr) << swing.eventName;
        eventNames.insert(swing.eventName);
        std::vector<std::pair<std::string, int64_t>> fired;
        engine::TrackEntry* entry = sword->state()->setAnimation(0, swing.animationName, false);
        ASSERT_NE(entry, nullptr);
        const int64_t start = scene.engine.frameCount();
        entry->onEvent = [&](engine::TrackEntry&, const engine::Event& e) { fired.emplace_back(e.name(), scene.engine.frameCount() - start); };
        for (int i = 0; i < 60; ++i) scene.engine.step();
        ASSERT_EQ(fired.size(), 1u) << swing.animationName;
        EXPECT_EQ(fired[0].first, swing.eventName);
        // Played at frame N, an event at s seconds fires in frame N + ceil(s * 60).
        EXPECT_EQ(fired[0].second, int64_t(std::ceil(swing.eventSeconds * 60 - 1e-6)));
        EXPECT_DOUBLE_EQ(animationOf(*sword, swing.animationName).durationSeconds, swing.durationSeconds);
        // The first boss takes a tap until this long before its window closes: every blow must
        // land by then, or a tap it accepted could strike outside the window.
        EXPECT_LE(double(fired[0].second) / 60.0, SecondTarget::kFirstBossLastTapSeconds + 1e-9) << swing.animationName;
    }
    EXPECT_EQ(eventNames.size(), art::longswordSwings().size());
}

TEST(ArtApi, HandAndSceneryHaveASkinForEveryKnifeAndSeason) {
    Scene scene;
    art::HandArt hand = art::attachHandArt(engine::createObject("hand"));
    EXPECT_GT(animationOf(*hand.skeleton, hand.IdleAniName).durationSeconds, 0.5);
    EXPECT_NEAR(animationOf(*hand.skeleton, hand.ThrowAniName).durationSeconds, 0.3, 1e-9);
    for (const std::string& skin : art::knifeSkinNames()) EXPECT_TRUE(hand.skeleton->skeleton()->setSkin(skin)) << skin;
    engine::SkeletonAnimation* scenery = art::attachSceneryArt(engine::createObject("scenery"));
    EXPECT_NE(scenery->skeletonData()->findAnimation(art::kSeasonAnimationName), nullptr);
    for (int s = 0; s < art::seasonCount(); ++s) EXPECT_TRUE(scenery->skeleton()->setSkin(art::seasonSkinName(s)));
    art::registerArtSprites();
    for (int s = 0; s < art::seasonCount(); ++s)
        EXPECT_EQ(engine::RenderSystem::findSprite(art::seasonBackgroundSpriteName(s)), art::seasonBackgroundTexture(s));
}

TEST(ArtApi, UiSkeletonsKeepTheirAdvertisedLengthsAndEvents) {
    Scene scene;
    using Attach = art::EffectArt (*)(engine::GameObject&);
    const struct {
        Attach attach;
        const char* animation;
        double seconds;
    } cases[] = {{art::attachBossIntroArt, "boss_intro", 2.0}, {art::attachBossDefeatArt, "boss_defeat", 2.4},
                 {art::attachCoinBurstArt, "coin_burst", 1.2}, {art::attachCountdownArt, "countdown", 5.0},
                 {art::attachFlyingCoinArt, "animation", 0.4}, {art::attachCoinArrivalArt, "animation", 0.35}};
    for (const auto& c : cases) {
        art::EffectArt fx = c.attach(engine::createObject("ui"));
        EXPECT_NE(dynamic_cast<engine::SkeletonGraphic*>(fx.skeleton), nullptr);
        EXPECT_EQ(fx.animationName, c.animation);
        EXPECT_DOUBLE_EQ(animationOf(*fx.skeleton, c.animation).durationSeconds, c.seconds);
    }
    art::EffectArt defeat = art::attachBossDefeatArt(engine::createObject("defeat"));
    const auto& events = animationOf(*defeat.skeleton, "boss_defeat").events;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name(), art::kSwitchBackgroundEvent);
    EXPECT_DOUBLE_EQ(events[0].timeSeconds, art::kSwitchBackgroundSeconds);
}

TEST(ArtApi, EveryKnifeFitsTheFrameItAdvertises) {
    Scene scene;
    for (int i = 0; i < art::knifeCount(); ++i) {
        engine::GameObject& knife = engine::createObject("knife");
        art::attachKnifeArt(knife, i);
        const auto* shapes = knife.getComponent<engine::ShapeRenderer>();
        ASSERT_NE(shapes, nullptr);
        float minY = std::numeric_limits<float>::max(), maxY = -minY, maxX = 0;
        for (const engine::Shape& s : shapes->shapes)
            for (Vec2 p : s.points) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y), maxX = std::max(maxX, std::fabs(p.x));
        const float h = art::knifeArtHeight();
        EXPECT_NEAR(maxY, h / 2, 0.03f) << art::knifeLook(i).name << ": the tip";
        EXPECT_GE(minY, -h / 2 - 0.03f) << art::knifeLook(i).name;
        EXPECT_LE(maxX, art::knifeArtWidth() / 2 + 0.02f) << art::knifeLook(i).name;
        engine::destroy(&knife);
    }
}

// The renderer keeps its UI looks per engine, so a fresh engine must register them again: a look
// id remembered from an earlier engine would point at nothing, or at another look.
TEST(UiLooks, AFreshEngineGetsItsOwnLooks) {
    int panelBefore = 0;
    {
        engine::Engine first;
        panelBefore = art::panelLookId();
        EXPECT_EQ(art::panelLookId(), panelBefore);  // one registration per key
    }
    engine::Engine second;
    const int coin = art::coinIconLookId();  // registered first in this engine
    const int panel = art::panelLookId();
    EXPECT_NE(coin, panel);
    EXPECT_NE(art::knifeIconLookId(3), panel);
}

namespace {

// Records, for every textured triangle batch, whether its texture's bytes were there to read.
struct TexelReadingSink : engine::GeometrySink {
    int texturedBatches = 0, batchesWithoutPixels = 0;
    void drawTriangles(const engine::TextureData* texture, std::span<const engine::CanvasVertex>, std::span<const int>) override {
        if (!texture) return;
        ++texturedBatches;
        if (texture->rgbaPixels.size() != size_t(texture->width) * size_t(texture->height) * 4) ++batchesWithoutPixels;
    }
};

}  // namespace

// Baked art is painted for the first frame that shows it, not when it is made: a run that never
// draws never paints it, and whatever draws it finds its pixels there.
TEST(ArtApi, ABakedImageIsPaintedByTheFirstFrameThatShowsIt) {
    Scene scene;
    const engine::Texture background = art::seasonBackgroundTexture(1);
    ASSERT_TRUE(background.valid());
    EXPECT_GT(background.width(), 0);
    EXPECT_GT(background.height(), 0);
    EXPECT_TRUE(background.data()->pendingBake);
    EXPECT_TRUE(background.data()->rgbaPixels.empty());

    engine::GameObject& backdrop = engine::createObject("Backdrop");
    auto& sprite = backdrop.addComponent<engine::SpriteRenderer>();
    sprite.texture = background;
    sprite.size = {9, 16};
    TexelReadingSink sink;
    scene.engine.system<engine::RenderSystem>().drawScene(sink, 540, 960);
    EXPECT_GE(sink.texturedBatches, 1);
    EXPECT_EQ(sink.batchesWithoutPixels, 0);
    EXPECT_FALSE(background.data()->pendingBake);
    // The same picture as one painted on demand.
    EXPECT_EQ(background.data()->rgbaPixels, art::seasonBackgroundTexture(1).data()->pixels());
}

// The second battle's aim and lit mark are rings around the boss face: nothing of them is
// painted inside the face, so the face stays in view all through the battle.
TEST(ArtApi, TheSecondBattlesAimAndMarkLeaveTheFaceClear) {
    Scene scene;
    using Attach = void (*)(engine::GameObject&);
    for (const auto& [name, attach] : {std::pair<const char*, Attach>{"aim", art::attachTimingInnerCircleArt},
                                       std::pair<const char*, Attach>{"mark", art::attachTimingInnerMarkArt}}) {
        engine::GameObject& object = engine::createObject(name);
        attach(object);
        const auto* sprite = object.getComponent<engine::SpriteRenderer>();
        ASSERT_NE(sprite, nullptr) << name;
        const engine::Texture& texture = sprite->texture;
        ASSERT_TRUE(texture.valid()) << name;
        const std::vector<uint8_t>& rgba = texture.data()->pixels();
        const int w = texture.width(), h = texture.height();
        ASSERT_EQ(rgba.size(), size_t(w) * size_t(h) * 4) << name;
        int paintedInside = 0, paintedOutside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float wx = ((float(x) + 0.5f) / float(w) - 0.5f) * sprite->size.x;
                const float wy = ((float(y) + 0.5f) / float(h) - 0.5f) * sprite->size.y;
                const bool painted = rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] > 0;
                if (std::hypot(wx, wy) < art::kFaceRadius) paintedInside += painted;
                else paintedOutside += painted;
            }
        EXPECT_EQ(paintedInside, 0) << name << " paints over the face";
        EXPECT_GT(paintedOutside, 0) << name << " paints nothing around the face";
    }
}
