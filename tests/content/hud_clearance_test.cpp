// Targets keep clear of the HUD: whichever way the ring is turned, neither it nor a knife in it
// (built in, or thrown and stuck) reaches up into the stage label, the stage icons, the HP bar
// at its widest, or the coin counter.
#include <algorithm>
#include <string>
#include <vector>

#include "content/game_scene.h"
#include "frontend/general_function.h"
#include "platform/render/camera.h"
#include "platform/render/render_bounds.h"
#include "platform/ui/ui_canvas.h"
#include "support/game_scene_fixture.h"
#include "targets/dynamic_hp_bar.h"

namespace {

constexpr engine::Vec2 kWindow{1080, 1920};

class TargetsClearTheHud : public game_test::GameSceneFixture, public testing::WithParamInterface<int> {
protected:
    /// The lowest edge of the HUD's top rows, world y.
    float hudBottomWorldY() {
        controller().HPBar->Setup(10);  // the widest a boss's bar gets
        float lowest = content::kGameCameraOrthographicSize;
        GeneralFunction* front = GeneralFunction::instance.get();
        EXPECT_NE(front, nullptr);
        engine::GameObject* counter = front ? front->gameObject().findChild("CoinCounter") : nullptr;
        EXPECT_NE(counter, nullptr);
        for (engine::GameObject* object :
             {find("Canvas/HUD/StageLabel"), find("Canvas/HUD/StageIcons"), find("Canvas/HUD/HPBar"), counter}) {
            EXPECT_NE(object, nullptr);
            if (!object) continue;
            const engine::Rect r = object->getComponent<engine::RectTransform>()->canvasRect();
            const engine::Vec2 screen = engine::canvasToScreen({r.x, r.y}, kWindow);
            lowest = std::min(lowest, engine::Camera::main()->screenToWorld(screen, kWindow).y);
        }
        return lowest;
    }
};

TEST_P(TargetsClearTheHud, AtEveryTurnOfTheRing) {
    const int stage = GetParam();
    loadGameScene([stage](GamePlayManager& c) {
        c.isDebug = true;
        c.cLevel = stage;
    });
    ASSERT_GE(runUntilThrowable(900), 0);
    Target* target = controller().CurrentMask->Owner.get();
    ASSERT_NE(target, nullptr);
    const float hud = hudBottomWorldY();
    if (target->protectRotation) {
        // A thrown knife stuck in a plain segment counts as much as a built-in one.
        ASSERT_TRUE(alignRingSegmentWithKnifePath());
        ASSERT_GE(throwAndWaitForContact(), 0);
        ASSERT_FALSE(GameManager::isGameOver);
    }
    engine::GameObject* ring = target->protectRotation ? &target->protectRotation->gameObject() : nullptr;
    if (ring) engine::tween::killAll(*ring);
    float highest = -1e9f;
    int highestAt = 0;
    for (int degrees = 0; degrees < 360; degrees += 3) {
        if (ring) ring->transform().setLocalRotation(float(degrees));
        engine::WorldBounds look = engine::worldBoundsOfLook(target->gameObject());
        if (look.empty) {
            // A bare face draws by its skeleton: its collider is its outline.
            const auto* face = controller().CurrentMask->gameObject().getComponent<engine::CircleCollider2D>();
            ASSERT_NE(face, nullptr);
            look.max.y = controller().CurrentMask->gameObject().transform().position().y + face->offset().y + face->radius();
        }
        if (look.max.y > highest) highest = look.max.y, highestAt = degrees;
        if (!ring) break;
    }
    EXPECT_LE(highest, hud) << "stage " << stage << ": the target reaches up to " << highest << " (ring at "
                            << highestAt << " degrees), the HUD comes down to " << hud;
}

// On its way in, too, the target stays below the HUD: every frame of its arrival and punch.
TEST_P(TargetsClearTheHud, AllTheWayIn) {
    const int stage = GetParam();
    loadGameScene([stage](GamePlayManager& c) {
        c.isDebug = true;
        c.cLevel = stage;
    });
    const float hud = hudBottomWorldY();
    int movingFrames = 0;
    for (int frame = 0; frame < 240; ++frame) {
        step();
        if (!controller().TargetMoving) {
            if (movingFrames > 0) break;
            continue;
        }
        ++movingFrames;
        TargetMask* mask = controller().CurrentMask.get();
        ASSERT_NE(mask, nullptr);
        Target* target = mask->Owner.get();
        ASSERT_NE(target, nullptr);
        engine::WorldBounds look = engine::worldBoundsOfLook(target->gameObject());
        const auto* face = mask->gameObject().getComponent<engine::CircleCollider2D>();
        ASSERT_NE(face, nullptr);
        const float faceTop = mask->gameObject().transform().position().y + face->offset().y + face->radius();
        const float top = look.empty ? faceTop : std::max(look.max.y, faceTop);
        ASSERT_LE(top, hud) << "stage " << stage << ", frame " << frame << ": the arriving target reaches up to " << top
                            << ", the HUD comes down to " << hud;
    }
    EXPECT_GT(movingFrames, 30) << "stage " << stage << ": no arrival seen";
}

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The coin counter sits beside the stage icons, under the stage label, over the HP bar's row:
// none of them meets another, with a boss's bar at its widest.
TEST_F(TargetsClearTheHud, TheHudsPartsKeepApart) {
    loadGameScene();
    step(2);
    controller().HPBar->Setup(10);
    GeneralFunction* front = GeneralFunction::instance.get();
    ASSERT_NE(front, nullptr);
    struct Part {
        std::string name;
        engine::Rect rect;
    };
    std::vector<Part> parts;
    auto add = [&](const std::string& name, engine::GameObject* object) {
        ASSERT_NE(object, nullptr) << name;
        parts.push_back({name, object->getComponent<engine::RectTransform>()->canvasRect()});
    };
    add("StageLabel", find("Canvas/HUD/StageLabel"));
    add("HPBar", find("Canvas/HUD/HPBar"));
    add("CoinCounter", front->gameObject().findChild("CoinCounter"));
    for (int i = 1; i <= 5; ++i) add("Icon" + std::to_string(i), find("Canvas/HUD/StageIcons/Icon" + std::to_string(i)));
    for (size_t a = 0; a < parts.size(); ++a)
        for (size_t b = a + 1; b < parts.size(); ++b)
            EXPECT_FALSE(overlaps(parts[a].rect, parts[b].rect)) << parts[a].name << " meets " << parts[b].name;
}

INSTANTIATE_TEST_SUITE_P(Stages, TargetsClearTheHud, testing::Values(1, 2, 24, 50, 99, 103, 125));

}  // namespace
