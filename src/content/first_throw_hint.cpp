#include "content/first_throw_hint.h"

#include <cmath>
#include <string>

#include "content/art/frontend_art.h"
#include "content/game_scene_parts.h"
#include "foundation/game_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/knife.h"
#include "platform/core/engine.h"
#include "platform/store/preferences.h"
#include "platform/ui/ui_canvas.h"

namespace content {
namespace {

using game_scene::addImage;
using game_scene::addText;
using game_scene::uiNode;

constexpr float kHintBottomOffset = 560;  // above the waiting knife and the hand
constexpr float kTapPeriodSeconds = 1.0;
constexpr float kHandSize = 150;

/// Shows the hint while the lesson is due: the marker is not set, the run is on stage 1 and a
/// knife waits to be thrown. The first knife that leaves sets the marker for good.
class FirstThrowHint : public engine::Component {
public:
    engine::Ref<engine::GameObject> hint;
    engine::Ref<engine::RectTransform> hand;
    engine::Ref<engine::Text> label;

    void update() override {
        if (learnt_) return;
        if (engine::Preferences::GetInt(learntKey_, 0) != 0) return learn(false);
        GamePlayManager* controller = GamePlayManager::instance.get();
        if (!controller || GameManager::Stage() != 1) return show(false);
        const Knife* knife = controller->currentKnife.get();
        if ((knife && knife->isFire) || controller->totalSpawnKnife >= 2) return learn(true);
        show(knife && !GameManager::isGameOver);
    }

private:
    bool learnt_ = false;
    // Kept as a string so that the read made every frame builds none.
    const std::string learntKey_{kTapToThrowLearntKey};

    void learn(bool store) {
        if (store) engine::Preferences::SetInt(learntKey_, 1);
        learnt_ = true;
        show(false);
    }

    void show(bool on) {
        if (!hint) return;
        if (hint->activeSelf() != on) hint->setActive(on);
        if (!on) return;
        // The finger taps once a second: down quickly, up slowly; the words breathe with it.
        const double phase = std::fmod(engine::Engine::current().time(), double(kTapPeriodSeconds)) / kTapPeriodSeconds;
        const float press = phase < 0.2 ? float(phase / 0.2) : float(1 - (phase - 0.2) / 0.8);
        if (hand) {
            hand->anchoredPosition = {150, -170 - 36 * press};
            const float squash = 1 - 0.08f * press;
            hand->gameObject().transform().setLocalScale({squash, squash, 1});
        }
        if (label) label->color.a = 0.8f + 0.2f * (1 - press);
    }
};

}  // namespace

void buildFirstThrowHint(engine::GameObject& hud) {
    engine::GameObject& holder = uiNode("FirstThrowHint", hud, {0.5f, 0}, {0, kHintBottomOffset}, {900, 400});
    auto& hintLogic = holder.addComponent<FirstThrowHint>();
    engine::GameObject& hint = uiNode("Hint", holder, {0.5f, 0.5f}, {0, 0}, {900, 400});
    engine::GameObject& text = uiNode("Label", hint, {0.5f, 0.5f}, {0, 80}, {900, 130});
    hintLogic.label = &addText(text, kTapToThrowText, 92, true, {1, 0.93f, 0.4f, 1});
    engine::GameObject& hand = uiNode("Hand", hint, {0.5f, 0.5f}, {150, -170}, {kHandSize, kHandSize});
    addImage(hand, art::frontIconLookId(art::FrontIcon::PointingHand), {1, 1, 1, 1}, false);
    hintLogic.hand = hand.getComponent<engine::RectTransform>();
    hintLogic.hint = &hint;
    hint.setActive(false);
}

}  // namespace content
