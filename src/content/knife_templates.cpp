#include "content/knife_templates.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "content/art/art.h"
#include "gameplay/knife.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"
#include "foundation/collision_tags.h"

namespace content {

float knife::lengthLocal() { return Knife::BigHeight; }

namespace {

constexpr engine::Vec2 kCounterIconSize{40, 90};

/// Local units per unit of the art (the art is drawn knifeArtHeight() long).
float artScale() { return knife::lengthLocal() / art::knifeArtHeight(); }

float dot(engine::Vec2 a, engine::Vec2 b) { return a.x * b.x + a.y * b.y; }
engine::Vec2 normalized(engine::Vec2 v) {
    const float l = v.length();
    return l > 0 ? engine::Vec2{v.x / l, v.y / l} : engine::Vec2{};
}

/// The renderer's cap on a stroke's mitred corners, in half stroke widths.
constexpr float kMaxMiter = 4.0f;

/// How far a look reaches to the left and to the right of the knife's axis (x = 0), in its own
/// units.
struct Reach {
    float left = 0, right = 0;
    void grow(float x, float beyond) {
        left = std::max(left, beyond - x);
        right = std::max(right, x + beyond);
    }
    float widest() const { return std::max(left, right); }
};

/// Grows reach by a closed outline whose points are drawn squeezed to squeeze of their width and
/// stroked halfWidth on both sides of its path, the corners mitred as the renderer mitres them
/// (in the squeezed space, where it strokes).
void growByStroke(Reach& reach, std::span<const engine::Vec2> points, float squeeze, float halfWidth) {
    std::vector<engine::Vec2> p(points.begin(), points.end());
    for (engine::Vec2& q : p) q.x *= squeeze;
    const size_t n = p.size();
    auto edgeNormal = [&](size_t i) {
        const engine::Vec2 d = normalized(p[(i + 1) % n] - p[i]);
        return engine::Vec2{d.y, -d.x};
    };
    for (size_t i = 0; i < n; ++i) {
        const engine::Vec2 prev = edgeNormal((i + n - 1) % n), next = edgeNormal(i);
        engine::Vec2 normal = normalized(prev + next);
        if (normal == engine::Vec2{}) normal = next;
        const float miter = 1 / std::max(dot(normal, next), 1 / kMaxMiter);
        reach.grow(p[i].x, std::fabs(normal.x) * miter * halfWidth);
    }
}

/// How far a look reaches either side of the knife's axis, in its own units, when drawn squeezed
/// across to squeeze of its width: fills and lines squeeze, outlines are stroked as wide as the
/// renderer strokes them under that squeeze (the square root of the area scale), and every edge
/// fades out over a fringe, of which half shows (fringe: that half).
Reach drawnReach(const engine::ShapeRenderer& look, float squeeze, float fringe) {
    const float strokeScale = std::sqrt(squeeze);
    Reach reach;
    for (const engine::Shape& shape : look.shapes) {
        if (!shape.visible) continue;
        const float outline = shape.outline.width * 0.5f * strokeScale + fringe;
        using Kind = engine::Shape::Kind;
        switch (shape.kind) {
            case Kind::Polygon:
                if (shape.points.size() > 2) growByStroke(reach, shape.points, squeeze, outline);
                break;
            case Kind::Circle:
            case Kind::Ring: reach.grow(shape.centre.x * squeeze, shape.radius * squeeze + outline); break;
            case Kind::RoundedRect: reach.grow(shape.centre.x * squeeze, std::fabs(shape.size.x) / 2 * squeeze + outline); break;
            case Kind::Line: {
                const float half = shape.width / 2 * strokeScale + fringe;
                reach.grow(shape.start.x * squeeze, half);
                reach.grow(shape.end.x * squeeze, half);
                break;
            }
        }
    }
    return reach;
}

/// The squeeze across that keeps a look within halfWidth either side of its axis (its own
/// units): 1 when it already fits.
float squeezeToFit(const engine::ShapeRenderer& look, float halfWidth, float fringe) {
    if (drawnReach(look, 1, fringe).widest() <= halfWidth) return 1;
    float lo = 0.01f, hi = 1;
    for (int i = 0; i < 30; ++i) {
        const float mid = (lo + hi) / 2;
        (drawnReach(look, mid, fringe).widest() <= halfWidth ? lo : hi) = mid;
    }
    return lo;
}

}  // namespace

GameObjectTemplate knifeTemplate(int knifeIndex) {
    return [knifeIndex](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& object = engine::createObject("Knife", parent);
        object.setTag(CollisionTag::Knife);

        engine::GameObject& look = engine::createObject("Look", &object);
        const float scale = artScale();
        art::attachKnifeArt(look, knifeIndex);
        // What the player sees is what strikes. A stuck knife takes the big collider, as narrow
        // as a slim blade: the look is drawn slim enough to stay inside it (less the fringe of
        // a pixel the edges fade over), and the flying collider is as wide as the look, blade,
        // guard and handle.
        const auto* shapes = look.getComponent<engine::ShapeRenderer>();
        const float fitHalfWidth = (Knife::BigWidth - knife::kStuckLookMarginLocal) / 2 / scale;
        const float fringe = knife::kEdgeFringeLocal / scale;
        const float squeeze = shapes ? squeezeToFit(*shapes, fitHalfWidth, fringe) : 1;
        look.transform().setLocalScale({scale * squeeze, scale, 1});
        const Reach drawn = shapes ? drawnReach(*shapes, squeeze, fringe)
                                   : Reach{art::knifeBladeWidth() / 2, art::knifeBladeWidth() / 2};
        const float drawnWidth = (drawn.left + drawn.right) * scale;
        const float drawnMiddle = (drawn.right - drawn.left) / 2 * scale;

        auto& body = object.addComponent<engine::Rigidbody2D>();
        body.setBodyType(engine::BodyType::Kinematic);
        body.setMass(knife::kMass);
        body.setGravityScale(1);
        body.setFreezeRotation(true);  // flies straight; a failing knife is let loose

        // Along the blade, from the pommel to just below the point.
        const float half = knife::lengthLocal() / 2;
        const float top = half - knife::kPointEmbedLocal;
        const float bladeWidth = drawnWidth;
        auto& blade = object.addComponent<engine::BoxCollider2D>(engine::Vec2{bladeWidth, top + half});
        blade.setOffset({drawnMiddle, (top - half) / 2});
        blade.setEnabled(false);

        engine::GameObject& reachObject = engine::createObject("PickupReach", &object);
        reachObject.setTag(CollisionTag::Knife);
        auto& reach = reachObject.addComponent<engine::BoxCollider2D>(engine::Vec2{bladeWidth, knife::kPickupReachLocal});
        reach.setOffset({drawnMiddle, top + knife::kPickupReachLocal / 2});
        reach.setTrigger(true);
        reach.setEnabled(false);

        auto& component = object.addComponent<Knife>();
        component.rb = &body;
        component.Collider = &blade;
        component.pickupReach = &reach;
        component.speed = knife::kThrowSpeedUnitsPerSecond * knife::kMass / Knife::kThrowImpulsePerSpeed;
        return object;
    };
}

GameObjectTemplate knifeCounterIconTemplate() {
    return [](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& icon = engine::createObject("KnifeIcon", parent);
        auto& rect = icon.addComponent<engine::RectTransform>();
        rect.sizeDelta = kCounterIconSize;
        auto& image = icon.addComponent<engine::Image>();
        image.drawCallbackId = art::knifeCounterIconLookId(false);
        image.raycastTarget = false;
        return icon;
    };
}

}  // namespace content
