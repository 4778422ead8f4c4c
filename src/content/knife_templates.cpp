/*
 * Makes closures that build a thrown knife or a counter icon; no object exists until a closure is
 * called with a parent. The knife's root carries the body, the blade collider and the Knife
 * component, while the art and the pickup trigger sit on child objects. Both colliders start
 * disabled and the body kinematic, so a new knife takes part in no collision until something
 * enables them.
 */
#include "content/knife_templates.h"

#include "content/art/art.h"
#include "gameplay/knife.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"
#include "foundation/collision_tags.h"

namespace content {

float knife::lengthLocal() { return Knife::BigHeight; }

namespace {

constexpr engine::Vec2 kCounterIconSize{40, 90};

/// Local units per unit of the art (the art is drawn knifeArtHeight() long).
float artScale() { return knife::lengthLocal() / art::knifeArtHeight(); }

}  // namespace

GameObjectTemplate knifeTemplate(int knifeIndex) {
    return [knifeIndex](engine::GameObject* parent) -> engine::GameObject& {
        engine::GameObject& object = engine::createObject("Knife", parent);
        object.setTag(CollisionTag::Knife);

        engine::GameObject& look = engine::createObject("Look", &object);
        const float scale = artScale();
        look.transform().setLocalScale({scale, scale, 1});
        art::attachKnifeArt(look, knifeIndex);

        auto& body = object.addComponent<engine::Rigidbody2D>();
        body.setBodyType(engine::BodyType::Kinematic);
        body.setMass(knife::kMass);
        body.setGravityScale(1);
        body.setFreezeRotation(true);  // flies straight; a failing knife is let loose

        // Along the blade, from the pommel to just below the point.
        const float half = knife::lengthLocal() / 2;
        const float top = half - knife::kPointEmbedLocal;
        const float bladeWidth = art::knifeBladeWidth() * scale;
        auto& blade = object.addComponent<engine::BoxCollider2D>(engine::Vec2{bladeWidth, top + half});
        // The box runs from -half to top, so it is 0.3 shorter than the knife and its centre sits
        // at (top - half) / 2 = -0.15.
        blade.setOffset({0, (top - half) / 2});
        blade.setEnabled(false);

        engine::GameObject& reachObject = engine::createObject("PickupReach", &object);
        reachObject.setTag(CollisionTag::Knife);
        auto& reach = reachObject.addComponent<engine::BoxCollider2D>(engine::Vec2{bladeWidth, knife::kPickupReachLocal});
        // Starts where the blade box ends; being 1.1 long, it reaches 0.8 beyond the point.
        reach.setOffset({0, top + knife::kPickupReachLocal / 2});
        reach.setTrigger(true);
        reach.setEnabled(false);

        auto& component = object.addComponent<Knife>();
        component.rb = &body;
        component.Collider = &blade;
        component.pickupReach = &reach;
        // Solved backwards from the wanted velocity: speed times kThrowImpulsePerSpeed gives 35 x
        // mass, the impulse that brings the body to 35 units/s. With the mass in the formula,
        // changing kMass leaves the flight speed alone.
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
