// Placeholder bodies of the art API while the families are being drawn; each family file
// replaces its part of this one.
#include "content/art/art.h"

#include "platform/object.h"
#include "platform/render_components.h"
#include "platform/skeleton_animation.h"

namespace art {
namespace {
engine::SkeletonAnimation* placeholderSkeleton(engine::GameObject& o, const std::string& name,
                                               const std::vector<std::pair<std::string, double>>& animations) {
    engine::SkeletonDataBuilder b(name);
    for (const auto& [n, d] : animations) b.animation(n, d);
    auto& s = o.addComponent<engine::SkeletonAnimation>(b.build());
    return &s;
}
EffectArt effect(engine::GameObject& o, const std::string& anim, double seconds) {
    EffectArt e;
    e.skeleton = placeholderSkeleton(o, anim, {{anim, seconds}});
    e.animationName = anim;
    e.durationSeconds = seconds;
    return e;
}
}  // namespace

EffectArt attachDamageFlashArt(engine::GameObject& o) { return effect(o, "damage", 0.3); }
EffectArt attachProtectorHitArt(engine::GameObject& o) { return effect(o, "hit", 0.35); }
EffectArt attachMarbleHitArt(engine::GameObject& o) { return effect(o, "burst", 0.4); }
PraiseArt attachPraiseArt(engine::GameObject& o) {
    PraiseArt p;
    p.skeleton = placeholderSkeleton(o, "Praise", {{"NinChar", 0.8}, {"NotPerfect", 0.8}});
    return p;
}
EffectArt attachGameOverArt(engine::GameObject& o) { return effect(o, "crack", 0.9); }
EffectArt attachInnerHitArt(engine::GameObject& o) { return effect(o, "inner_hit", 0.45); }
EffectArt attachBossIntroArt(engine::GameObject& o) { return effect(o, "boss_intro", 2.0); }
EffectArt attachBossDefeatArt(engine::GameObject& o) {
    EffectArt e;
    engine::SkeletonDataBuilder b("BossDefeat");
    b.animation("boss_defeat", 2.4, {{.timeSeconds = kSwitchBackgroundSeconds, .eventName = kSwitchBackgroundEvent}});
    e.skeleton = &o.addComponent<engine::SkeletonGraphic>(b.build());
    e.animationName = "boss_defeat";
    e.durationSeconds = 2.4;
    return e;
}
EffectArt attachCoinBurstArt(engine::GameObject& o) { return effect(o, "coin_burst", 1.2); }
EffectArt attachCountdownArt(engine::GameObject& o) { return effect(o, "countdown", 5.0); }
EffectArt attachFlyingCoinArt(engine::GameObject& o) { return effect(o, "animation", 0.4); }
EffectArt attachCoinArrivalArt(engine::GameObject& o) { return effect(o, "animation", 0.35); }

void attachTimingOuterRingArt(engine::GameObject& o) { o.addComponent<engine::SpriteRenderer>(); }
void attachTimingOutlineArt(engine::GameObject& o) { o.addComponent<engine::SpriteRenderer>(); }
void attachTimingInnerCircleArt(engine::GameObject& o) { o.addComponent<engine::SpriteRenderer>(); }
void attachTimingInnerMarkArt(engine::GameObject& o) { o.addComponent<engine::SpriteRenderer>(); }

int seasonCount() { return 4; }
std::string seasonName(int s) {
    static const char* names[] = {"Spring", "Summer", "Autumn", "Winter"};
    return names[((s % 4) + 4) % 4];
}
std::string seasonSkinName(int s) {
    static const char* names[] = {"spring", "summer", "autumn", "winter"};
    return names[((s % 4) + 4) % 4];
}
engine::Texture seasonBackgroundTexture(int) { return {}; }
std::string seasonBackgroundSpriteName(int s) { return "bg_" + seasonSkinName(s); }
engine::SkeletonAnimation* attachSceneryArt(engine::GameObject& o) {
    engine::SkeletonDataBuilder b("Scenery");
    for (int i = 0; i < seasonCount(); ++i) b.skin(seasonSkinName(i));
    b.animation(kSeasonAnimationName, 6);
    return &o.addComponent<engine::SkeletonAnimation>(b.build());
}

int buttonLookId(ButtonRole) { return 0; }
int panelLookId() { return 0; }
int hpBarBackLookId() { return 0; }
int hpBarPortionLookId() { return 0; }
int hpBarInnerLookId() { return 0; }
int hpBarCapLookId() { return 0; }
int stageIconLookId(StageIcon) { return 0; }
int knifeCounterIconLookId(bool) { return 0; }
int coinIconLookId() { return 0; }
int knifeIconLookId(int) { return 0; }
int longswordIconLookId(int) { return 0; }
void drawKnifeIcon(engine::ShapeCanvas&, const engine::Rect&, int, engine::Color) {}
void drawLongswordIcon(engine::ShapeCanvas&, const engine::Rect&, int, engine::Color) {}
void registerArtSprites() {}

}  // namespace art
