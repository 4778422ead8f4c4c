/*
 * Builds the objects of the boss fight and stores pointers to them in the GamePlayManager passed
 * in. The world half places the longsword, its hit effect and the timing target at points read
 * from the controller; the HUD half makes the countdown labels and the touch hint. Parts are wired
 * while hidden, so the game logic shows them by switching them active. During the countdown,
 * CountdownStack reads which labels are active each frame and turns that into one visible number,
 * so the controller and the stack must hold the same labels in the same order.
 */
#include "content/boss_content.h"

#include <string>

#include "content/art/art.h"
#include "platform/core/engine.h"
#include "platform/render/render_components.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"
#include "targets/second_target.h"

namespace content {
namespace {

// Anchors are fractions of the parent's rectangle with y growing upwards, so offsets from kTop are
// negative to go down and offsets from kBottom are positive to go up.
constexpr engine::Vec2 kTop{0.5f, 1.0f};
constexpr engine::Vec2 kBottom{0.5f, 0.0f};
constexpr engine::Vec2 kCentre{0.5f, 0.5f};

/// The countdown, one big number left of the longsword's path, below the boss and clear of the HUD.
constexpr float kCountdownLeftOffset = -320;
constexpr float kCountdownTopOffset = -1000;
constexpr float kCountdownSize = 200;
constexpr float kCountdownFontSize = 130;
/// The touch hint, under the second target.
constexpr float kTouchHintBottomOffset = 840;
constexpr float kTouchHintFontSize = 84;

/// Where the longsword stands when the scene has no knife spawn point.
constexpr engine::Vec3 kDefaultLongswordPosition{0, -5.5f, 0};

engine::GameObject& uiNode(const std::string& name, engine::GameObject& parent, engine::Vec2 anchor,
                           engine::Vec2 position, engine::Vec2 size) {
    engine::GameObject& object = engine::createObject(name, &parent);
    auto& rect = object.addComponent<engine::RectTransform>();
    // With both anchors on one point the node doesn't stretch with its parent, so sizeDelta is its
    // whole size.
    rect.anchorMin = rect.anchorMax = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return object;
}

engine::Text& addText(engine::GameObject& object, const std::string& text, float fontSize, engine::Rgba color) {
    auto& label = object.addComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.bold = true;
    label.color = color;
    label.outlineColor = {0.1f, 0.06f, 0.19f, 1};
    // The outline grows with the font to keep its look at each size: 7.8 units for the countdown's
    // 130, about 5 for the hint's 84.
    label.outlineWidth = fontSize * 0.06f;
    return label;
}

// Without a parent the object is a scene root, so the local position set here is also its world
// position.
engine::GameObject& worldObject(const char* name, engine::Vec3 at, engine::GameObject* parent = nullptr) {
    engine::GameObject& object = engine::createObject(name, parent);
    object.transform().setLocalPosition(at);
    return object;
}

/// Makes the second battle's countdown read as one: the labels stay shown once shown, so all
/// of them stand on one spot and only the newest is seen, popping in as its second begins.
class CountdownStack : public engine::Component {
public:
    // In countdown order, since a higher index counts as newer. A reference that has become null
    // is skipped in update().
    std::vector<engine::Ref<engine::Text>> labels;
    static constexpr double kPopSeconds = 0.25;
    static constexpr float kPopScale = 1.6f;

    void update() override {
        int newest = -1;
        // A later match overwrites an earlier one, so the highest active index wins: with labels
        // 0, 1 and 2 active, newest is 2. With none active it stays -1.
        for (size_t i = 0; i < labels.size(); ++i)
            if (labels[i] && labels[i]->gameObject().activeInHierarchy()) newest = int(i);
        // The pop clock restarts only when the newest label changes. A drop back to -1 counts as a
        // change too, so the next countdown pops from its first label again.
        if (newest != shown_) {
            shown_ = newest;
            shownAt_ = engine::Engine::current().time();
        }
        const double age = engine::Engine::current().time() - shownAt_;
        // Shrinks linearly from kPopScale to 1: scale 1.6 at age 0, 1.3 at 0.125 s and exactly 1
        // from 0.25 s on.
        const float pop = age < kPopSeconds ? float(1 + (kPopScale - 1) * (1 - age / kPopSeconds)) : 1.0f;
        for (size_t i = 0; i < labels.size(); ++i) {
            engine::Text* label = labels[i].get();
            if (!label) continue;
            // Older labels are hidden through alpha, not deactivated, because their active state
            // is what the search above reads.
            label->color.a = int(i) == newest ? 1.0f : 0.0f;
            if (int(i) == newest) label->gameObject().transform().setLocalScale({pop, pop, 1});
        }
    }

private:
    // Index of the label seen last frame; -1 means none, so the first label to appear always
    // starts a pop.
    int shown_ = -1;
    double shownAt_ = 0;
};

/// Yellow at five seconds left, red at one.
engine::Rgba countdownColour(int index) {
    // Maps index 0 to 4 onto 0 to 1, which fits exactly five labels. Green falls from 0.85 to 0.25
    // on the way: index 2 gives 0.55. If the number of countdown texts changes, the divisor must
    // change with it.
    const float f = float(index) / 4.0f;
    return {1.0f, 0.85f - 0.6f * f, 0.25f - 0.1f * f, 1};
}

}  // namespace

// Walks the same art list in the same order as longSwordAniNames(), so entry i of both tables
// describes one swing. Filtering or sorting just one of them would break that pairing.
std::vector<LongSwordHitEventInfo> longSwordHitEventInfos() {
    std::vector<LongSwordHitEventInfo> infos;
    for (const art::SwingInfo& swing : art::longswordSwings()) infos.push_back({swing.eventName, swing.hitEffectDegrees});
    return infos;
}

std::vector<std::string> longSwordAniNames() {
    std::vector<std::string> names;
    for (const art::SwingInfo& swing : art::longswordSwings()) names.push_back(swing.animationName);
    return names;
}

// The position sets the label's colour and its rank in CountdownStack, and the text becomes part
// of the object's name, such as Remain5.
std::vector<std::string> secondFightRemainTexts() { return {"5", "4", "3", "2", "1"}; }

// The returned function captures nothing and builds a fresh tree on each call, so it can be kept
// and called at any time.
GameObjectTemplate secondTargetTemplate() {
    return [](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& root = engine::createObject("SecondTarget", parent);
        // Built hidden, so that the component's creation reads the finished ring.
        root.setActive(false);

        // The fixed outline and the moving ring share this parent, so both keep one centre and can
        // be handled together.
        engine::GameObject& wallRoot = engine::createObject("ExternalWallRoot", &root);
        engine::GameObject& outline = engine::createObject("ExternalWallOrg", &wallRoot);
        art::attachTimingOutlineArt(outline);
        engine::GameObject& wall = engine::createObject("ExternalWall", &wallRoot);
        art::attachTimingOuterRingArt(wall);
        engine::GameObject& inner = engine::createObject("InternalWall", &root);
        art::attachTimingInnerCircleArt(inner);
        engine::GameObject& mark = engine::createObject("InternalMark", &root);
        art::attachTimingInnerMarkArt(mark);
        engine::GameObject& innerHit = engine::createObject("InnerHitAnimation", &root);
        // Kept whole because the skeleton and the name of the animation to play on it are both
        // needed below.
        const art::EffectArt innerHitArt = art::attachInnerHitArt(innerHit);
        innerHit.setActive(false);

        auto& target = root.addComponent<SecondTarget>();
        target.ExternalWallRoot = &wallRoot;
        target.ExternalWall = &wall;
        target.ExternalWallOrg = &outline;
        target.ExternalWallOrgSpriteRenderer = outline.getComponent<engine::SpriteRenderer>();
        target.InternalWall = &inner;
        target.InternalMark = &mark;
        target.InternalMarkSpriteRenderer = mark.getComponent<engine::SpriteRenderer>();
        // The art returns a general skeleton pointer; the cast gives null if it is of another
        // kind.
        target.InnerHitAnimation = dynamic_cast<engine::SkeletonAnimation*>(innerHitArt.skeleton);
        target.InnerHitAniName = innerHitArt.animationName;
        target.PerfectTimePercent = kSecondTargetPerfectTimePercent;
        // Comes last, once the references and the percentage above are in place.
        target.ResetInternalMark();
        return root;
    };
}

void buildBossWorld(GamePlayManager& controller) {
    // The longsword stands where the hand holds the knife; the blows land on the settled face.
    const engine::Vec3 swordAt =
        controller.KnifeSpawnPoint ? controller.KnifeSpawnPoint->transform().position() : kDefaultLongswordPosition;
    // Shared by the hit effect and the timing target, so blows and ring meet on one spot. The
    // position is read once: moving the reach point later doesn't move either object.
    const engine::Vec3 faceAt =
        controller.circleReachPoint ? controller.circleReachPoint->transform().position() : kBossFaceCentre;
    engine::GameObject& sword = worldObject("LongSword", swordAt);
    controller.LongSwordSkeletonAnimation = art::attachLongswordArt(sword);
    sword.setActive(false);
    controller.LongSwordSkinNames = art::longswordSkinNames();
    controller.AniNames = longSwordAniNames();
    controller.LongSwordHitEventInfos = longSwordHitEventInfos();

    engine::GameObject& effect = worldObject("LongSwordHitEffect", faceAt);
    controller.LongSwordHitEffectAnimation = dynamic_cast<engine::SkeletonAnimation*>(art::attachLongswordHitEffectArt(effect).skeleton);
    effect.setActive(false);

    engine::GameObject* timing = cloneTemplate(secondTargetTemplate(), nullptr, faceAt);
    // If the clone fails, the controller's field is set to null instead of keeping an earlier
    // target.
    controller.SecondTarget = timing ? timing->getComponent<SecondTarget>() : nullptr;
    controller.MaxSecondBattleTime = kMaxSecondBattleSeconds;
}

void buildBossHud(GamePlayManager& controller, engine::GameObject& hud) {
    const std::vector<std::string> texts = secondFightRemainTexts();
    engine::GameObject& row =
        uiNode("SecondFightRemainSeconds", hud, kTop, {kCountdownLeftOffset, kCountdownTopOffset}, {kCountdownSize, kCountdownSize});
    // Sits on the row, which stays active, and not on a label, so that it doesn't depend on any
    // single label being shown.
    auto& stack = row.addComponent<CountdownStack>();
    // Emptied first so that index i here matches index i in the new stack, even if the controller
    // already held labels.
    controller.SecondFightRemainSeconds.clear();
    for (size_t i = 0; i < texts.size(); ++i) {
        engine::GameObject& label = uiNode("Remain" + texts[i], row, kCentre, {0, 0}, {kCountdownSize, kCountdownSize});
        engine::Text& text = addText(label, texts[i], kCountdownFontSize, countdownColour(int(i)));
        controller.SecondFightRemainSeconds.emplace_back(&text);
        stack.labels.emplace_back(&text);
        // Hidden only after both lists hold it; activating it later is the signal CountdownStack
        // waits for.
        label.setActive(false);
    }

    engine::GameObject& hint = uiNode("SecondTargetTouchText", hud, kBottom, {0, kTouchHintBottomOffset}, {900, 120});
    controller.SecondTargetTouchText = &addText(hint, kSecondTargetTouchText, kTouchHintFontSize, {1, 0.93f, 0.4f, 1});
    hint.setActive(false);
}

void buildBossParts(GamePlayManager& controller, engine::GameObject& hud) {
    buildBossWorld(controller);
    buildBossHud(controller, hud);
}

}  // namespace content
