#include "platform/ui/ui_events.h"

#include <vector>

#include "platform/core/log.h"

namespace engine {
namespace {

// The top-most raycast target in the subtree of object (children are drawn after their parent,
// later siblings after earlier ones, so they are tested first).
Graphic* hitInSubtree(GameObject& object, Vec2 canvasPoint) {
    if (object.isDestroyed() || !object.activeSelf()) return nullptr;
    if (const CanvasGroup* g = object.getComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return nullptr;
    if (const RectMask* mask = object.getComponent<RectMask>(); mask && mask->enabled())
        if (const RectTransform* r = object.getComponent<RectTransform>(); r && !r->canvasRect().contains(canvasPoint))
            return nullptr;  // clipped away: nothing below it is where it was pressed
    const auto& children = object.children();
    for (size_t i = children.size(); i-- > 0;)
        if (Graphic* hit = hitInSubtree(*children[i], canvasPoint)) return hit;
    const RectTransform* rect = object.getComponent<RectTransform>();
    if (!rect) return nullptr;
    const auto& components = object.components();
    for (size_t i = components.size(); i-- > 0;) {
        auto* graphic = dynamic_cast<Graphic*>(components[i].get());
        if (graphic && graphic->raycastTarget && graphic->enabled() && rect->containsCanvasPoint(canvasPoint)) return graphic;
    }
    return nullptr;
}

// The widget that handles a press on a graphic: the nearest enabled Selectable at or above it.
Selectable* handlerOf(Graphic& graphic) {
    for (GameObject* o = &graphic.gameObject(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled()) return s;
    return nullptr;
}

// The component that takes drags for a press on a graphic: the nearest active drag handler at or
// above it.
Component* dragHandlerOf(Graphic& graphic) {
    for (GameObject* o = &graphic.gameObject(); o; o = o->parent())
        for (const auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<UiDragHandler*>(c.get())) return c.get();
    return nullptr;
}

UiDragHandler* asDragHandler(Component* component) { return dynamic_cast<UiDragHandler*>(component); }

}  // namespace

UiHit raycastUi(Vec2 canvasPoint) {
    const std::vector<Canvas*> canvases = Canvas::sortedCanvases();
    for (size_t i = canvases.size(); i-- > 0;) {
        if (Graphic* graphic = hitInSubtree(canvases[i]->gameObject(), canvasPoint)) return {graphic, handlerOf(*graphic)};
    }
    return {};
}

UiEventSystem& UiEventSystem::current() { return Engine::current().system<UiEventSystem>(); }

void UiEventSystem::tick(double) { processFrame(); }

void UiEventSystem::sceneUnloading(Scene&) {
    if (Selectable* s = held_.get()) s->pointerUp();
    held_.reset();
    dragTarget_.reset();
    dragging_ = false;
}

Vec2 UiEventSystem::screenSize() const {
    return Engine::exists() ? Engine::current().input().screenSize() : Vec2{kCanvasWidth, kCanvasHeight};
}

void UiEventSystem::processFrame() {
    if (!Engine::exists()) return;
    Engine& engine = Engine::current();
    if (processedFrame_ == engine.frameCount()) return;
    processedFrame_ = engine.frameCount();
    const Input& input = engine.input();
    // A tap inside one frame comes as a press and a release together: press first.
    if (input.pressedThisFrame()) pointerDown(input.pointerPosition());
    else if (input.isHeld()) pointerMoved(input.pointerPosition());
    if (input.releasedThisFrame()) pointerUp(input.pointerPosition());
}

void UiEventSystem::pointerMoved(Vec2 screenPixels) {
    UiDragHandler* handler = asDragHandler(dragTarget_.get());
    if (!handler) return;
    const Vec2 at = screenToCanvas(screenPixels, screenSize());
    if (!dragging_) {
        if ((at - dragStart_).length() < UiDragHandler::kDragThresholdUnits) return;
        // The press turns into a drag: whatever button it held lets go without a click.
        if (Selectable* s = held_.get()) s->pointerUp();
        held_.reset();
        dragging_ = true;
        handler->beginDrag(dragStart_);
    }
    handler->drag(at);
}

bool UiEventSystem::isPointerOverUi() {
    processFrame();
    return bool(raycastUi(screenToCanvas(Engine::current().input().pointerPosition(), screenSize())));
}

bool UiEventSystem::pressWasTakenByUi() {
    processFrame();
    return pressFrame_ == Engine::current().frameCount();
}

GameObject* UiEventSystem::pressTarget() {
    if (!pressWasTakenByUi()) return nullptr;
    Graphic* g = pressGraphic_.get();
    return g ? &g->gameObject() : nullptr;
}

void UiEventSystem::pointerDown(Vec2 screenPixels) {
    if (Selectable* previous = held_.get()) previous->pointerUp();  // a release we never saw
    held_.reset();
    finishDrag(dragStart_);
    dragTarget_.reset();
    const Vec2 at = screenToCanvas(screenPixels, screenSize());
    const UiHit hit = raycastUi(at);
    pressGraphic_ = hit.graphic;
    if (!hit) return;
    dragTarget_ = dragHandlerOf(*hit.graphic);
    dragStart_ = at;
    pressFrame_ = Engine::exists() ? Engine::current().frameCount() : -1;
    if (hit.handler && hit.handler->isInteractable()) {
        held_ = hit.handler;
        hit.handler->pointerDown();
    }
}

void UiEventSystem::finishDrag(Vec2 canvasPoint) {
    const bool wasDragging = dragging_;
    dragging_ = false;
    if (UiDragHandler* handler = asDragHandler(dragTarget_.get()); handler && wasDragging) handler->endDrag(canvasPoint);
}

void UiEventSystem::pointerUp(Vec2 screenPixels) {
    finishDrag(screenToCanvas(screenPixels, screenSize()));
    dragTarget_.reset();
    Selectable* pressed = held_.get();
    held_.reset();
    if (!pressed) return;
    pressed->pointerUp();  // back to full size before the release is tested
    const UiHit hit = raycastUi(screenToCanvas(screenPixels, screenSize()));
    if (hit.handler == pressed && pressed->isInteractable()) pressed->pointerClick();
}

Vec2 UiEventSystem::screenCenterOf(GameObject& element) {
    const RectTransform* rect = element.getComponent<RectTransform>();
    if (!rect) return {-1, -1};
    const Vec2 size = Engine::exists() ? Engine::current().input().screenSize() : Vec2{kCanvasWidth, kCanvasHeight};
    return canvasToScreen(rect->canvasCenter(), size);
}

GameObject* UiEventSystem::click(GameObject& element) {
    if (!element.getComponent<RectTransform>()) {
        DebugLog::error("UI click on " + element.path() + ": it has no RectTransform");
        return nullptr;
    }
    processFrame();  // route this frame's real input first, so the click does not disturb it
    const Vec2 at = screenCenterOf(element);
    const int64_t realPressFrame = pressFrame_;
    const Ref<Graphic> realPressGraphic = pressGraphic_;
    pointerDown(at);
    Graphic* took = pressGraphic_.get();
    Ref<GameObject> tookObject = took ? &took->gameObject() : nullptr;
    pointerUp(at);
    // A programmatic click is not this frame's tap: gameplay keeps seeing the real input.
    pressFrame_ = realPressFrame;
    pressGraphic_ = realPressGraphic;
    return tookObject.get();
}

}  // namespace engine
