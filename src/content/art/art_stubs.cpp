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
}  // namespace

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
