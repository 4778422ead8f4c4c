// What the player sees is what strikes: every knife of the catalogue, drawn at the thrown size
// on a 540 x 960 screen, is as wide as its flying collider, and no wider than the big collider
// it takes once stuck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "art/art_sheet.h"
#include "content/art/art.h"
#include "content/knife_templates.h"
#include "gameplay/knife.h"
#include "platform/physics/physics.h"

namespace {

constexpr int kScreenWidth = 540, kScreenHeight = 960;
/// The view is 16 world units high; the controller makes a knife a tenth of it.
constexpr float kViewHalfHeight = 8.0f;
constexpr float kPixelsPerUnit = kScreenHeight / (2 * kViewHalfHeight);
constexpr float kKnifeScale = 1.6f / Knife::BigHeight;

struct Span {
    float left = 0, right = 0;  // pixels from the frame's left edge
    float width() const { return right - left; }
};

/// The columns of the frame in which some pixel is more than half covered by the knife, drawn
/// over white: from the left edge of the leftmost to the right edge of the rightmost.
Span silhouette(const engine::FramePixels& frame) {
    int left = frame.width, right = -1;
    for (int x = 0; x < frame.width; ++x)
        for (int y = 0; y < frame.height; ++y) {
            const uint32_t p = frame.at(x, y);
            const int darkest = 255 - std::min({int(p >> 24), int((p >> 16) & 0xff), int((p >> 8) & 0xff)});
            if (darkest < 128) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            break;
        }
    return right < left ? Span{} : Span{float(left), float(right + 1)};
}

TEST(KnifeSilhouette, EveryKnifeIsAsWideAsItsThrownColliderAndFitsItsStuckOne) {
    for (int i = 0; i < art::knifeCount(); ++i) {
        art_sheet::Sheet sheet(kScreenWidth, kScreenHeight, kViewHalfHeight, 0xffffffff);
        engine::GameObject& knife = content::knifeTemplate(i)(nullptr);
        knife.transform().setLocalScale({kKnifeScale, kKnifeScale, kKnifeScale});
        sheet.engine().step();
        char name[48];
        std::snprintf(name, sizeof name, "knife_silhouette_%02d.png", i);
        const Span drawn = silhouette(sheet.capture(name));
        const Knife& component = *knife.getComponent<Knife>();
        // The knife stands on the screen's middle column; the colliders centred on it (or, for a
        // blade with one edge, off it by their offset).
        const float middle = kScreenWidth / 2.0f, toPixels = kKnifeScale * kPixelsPerUnit;
        const engine::BoxCollider2D& box = *component.Collider;
        const Span thrown{middle + (box.offset().x - box.size().x / 2) * toPixels, middle + (box.offset().x + box.size().x / 2) * toPixels};
        const Span stuck{middle - Knife::BigWidth / 2 * toPixels, middle + Knife::BigWidth / 2 * toPixels};
        const std::string what = art::knifeLook(i).name + " (" + sheet.lastPath() + ")";
        EXPECT_NEAR(drawn.width(), thrown.width(), 1.0f) << what;
        EXPECT_NEAR(drawn.left, thrown.left, 1.0f) << what;
        EXPECT_NEAR(drawn.right, thrown.right, 1.0f) << what;
        EXPECT_GE(drawn.left, stuck.left - 0.5f) << what << ": wider than its stuck collider";
        EXPECT_LE(drawn.right, stuck.right + 0.5f) << what << ": wider than its stuck collider";
        const auto* reach = knife.findChild("PickupReach")->getComponent<engine::BoxCollider2D>();
        EXPECT_FLOAT_EQ(reach->size().x, box.size().x) << what;
        EXPECT_FLOAT_EQ(reach->offset().x, box.offset().x) << what;
    }
}

}  // namespace
