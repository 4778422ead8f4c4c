#include "platform/ui/ui_canvas.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/ui_events.h"

namespace engine {
namespace {

constexpr float kFarAway = 1e30f;  // a local point that no rect contains (a collapsed scale)

struct CanvasEntry {
    Canvas* canvas;
    uint64_t enableSerial;
};

struct EnabledCanvases {
    std::vector<CanvasEntry> canvases;
    uint64_t lastEnableSerial = 0;
};

std::vector<CanvasEntry>& enabledCanvases() { return context().get<EnabledCanvases>().canvases; }

uint64_t nextEnableSerial() { return ++context().get<EnabledCanvases>().lastEnableSerial; }

constexpr Vec2 kCanvasHalf{kCanvasWidth * 0.5f, kCanvasHeight * 0.5f};
constexpr Rect kCentredCanvasRect{-kCanvasHalf.x, -kCanvasHalf.y, kCanvasWidth, kCanvasHeight};

// The object is the root of a canvas hierarchy: its rect is the whole canvas, whatever its
// anchors say.
bool isRootCanvasObject(const GameObject& object) {
    if (!object.getComponent<Canvas>()) return false;
    return object.parent() == nullptr || Canvas::canvasOf(*object.parent()) == nullptr;
}

void visitInDrawOrder(GameObject& object, const std::function<void(GameObject&)>& fn) {
    if (object.isDestroyed() || !object.activeSelf()) return;
    fn(object);
    const auto& children = object.children();
    for (size_t i = 0; i < children.size(); ++i) visitInDrawOrder(*children[i], fn);
}

float safeInverse(float value) { return std::fabs(value) < 1e-12f ? 0.0f : 1.0f / value; }

}  // namespace

Rect letterboxViewport(Vec2 windowPixels) {
    const float w = std::max(0.0f, windowPixels.x), h = std::max(0.0f, windowPixels.y);
    if (w <= 0 || h <= 0) return {};
    if (w * kCanvasHeight > h * kCanvasWidth) {
        const float width = h * kCanvasWidth / kCanvasHeight;  // wider window: bars left and right
        return {(w - width) * 0.5f, 0, width, h};
    }
    const float height = w * kCanvasHeight / kCanvasWidth;  // taller window: bars above and below
    return {0, (h - height) * 0.5f, w, height};
}

float canvasScale(Vec2 windowPixels) { return letterboxViewport(windowPixels).height / kCanvasHeight; }

Vec2 screenToCanvas(Vec2 screenPixels, Vec2 windowPixels) {
    const Rect view = letterboxViewport(windowPixels);
    const float unitsPerPixel = safeInverse(view.height / kCanvasHeight);
    if (unitsPerPixel == 0) return {-kFarAway, -kFarAway};
    return {(screenPixels.x - view.x) * unitsPerPixel, (view.yMax() - screenPixels.y) * unitsPerPixel};
}

Vec2 canvasToScreen(Vec2 canvasPoint, Vec2 windowPixels) {
    const Rect view = letterboxViewport(windowPixels);
    const float pixelsPerUnit = view.height / kCanvasHeight;
    return {view.x + canvasPoint.x * pixelsPerUnit, view.yMax() - canvasPoint.y * pixelsPerUnit};
}

// ---- Canvas ----

void Canvas::onEnabled() {
    enabledCanvases().push_back({this, nextEnableSerial()});
    // Make sure presses are routed as soon as there is something to press.
    if (Engine::exists()) UiEventSystem::current();
}

void Canvas::onDisabled() {
    auto& list = enabledCanvases();
    std::erase_if(list, [this](const CanvasEntry& e) { return e.canvas == this; });
}

std::vector<Canvas*> Canvas::sortedCanvases() {
    std::vector<Canvas*> out;
    sortedCanvases(out);
    return out;
}

void Canvas::sortedCanvases(std::vector<Canvas*>& out) {
    out.clear();
    // The list is kept in enabling order, so a stable sort by sortingOrder gives the tie rule.
    for (const CanvasEntry& e : enabledCanvases()) {
        const GameObject& object = e.canvas->gameObject();
        if (object.isDestroyed() || !object.activeInHierarchy()) continue;
        if (object.parent() && canvasOf(*object.parent())) continue;  // nested: drawn with its outer canvas
        out.push_back(e.canvas);
    }
    // Insertion sort: stable, in place (nothing allocated per frame), and there are only a few.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j - 1]->sortingOrder > out[j]->sortingOrder; --j) std::swap(out[j - 1], out[j]);
}

Canvas* Canvas::canvasOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) return c;
    return nullptr;
}

void forEachUiObjectInDrawOrder(Canvas& canvas, const std::function<void(GameObject&)>& fn) {
    visitInDrawOrder(canvas.gameObject(), fn);
}

// ---- RectTransform ----

void RectTransform::stretchToParent(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    // The pivot decides where the insets put the centre: offset the pivot point accordingly.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {left * (1 - pivot.x) - right * pivot.x, bottom * (1 - pivot.y) - top * pivot.y};
}

void RectTransform::setSize(Vec2 sizeUnits) {
    const Rect parent = parentLocalRect();
    sizeDelta = {sizeUnits.x - (anchorMax.x - anchorMin.x) * parent.width,
                 sizeUnits.y - (anchorMax.y - anchorMin.y) * parent.height};
}

RectTransform* RectTransform::parentRect() const {
    GameObject* parent = gameObject().parent();
    return parent ? parent->getComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentLocalRect() const {
    const RectTransform* parent = parentRect();
    return parent ? parent->localRect() : kCentredCanvasRect;
}

Rect RectTransform::localRect() const {
    if (isRootCanvasObject(gameObject())) return kCentredCanvasRect;
    const Rect parent = parentLocalRect();
    const Vec2 size{(anchorMax.x - anchorMin.x) * parent.width + sizeDelta.x,
                    (anchorMax.y - anchorMin.y) * parent.height + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::pivotInParent() const {
    if (isRootCanvasObject(gameObject())) return {};
    const Rect parent = parentLocalRect();
    const Vec2 anchorRef{lerp(anchorMin.x, anchorMax.x, pivot.x), lerp(anchorMin.y, anchorMax.y, pivot.y)};
    const Vec2 local = transform().localPosition().xy();
    return {parent.x + anchorRef.x * parent.width + anchoredPosition.x + local.x,
            parent.y + anchorRef.y * parent.height + anchoredPosition.y + local.y};
}

Vec2 RectTransform::localToCanvas(Vec2 local) const {
    Vec2 inParent = local;
    if (!isRootCanvasObject(gameObject())) {
        const Vec3 scale = transform().localScale();
        const Vec2 scaled{local.x * scale.x * feedbackScale, local.y * scale.y * feedbackScale};
        inParent = pivotInParent() + rotateDegrees(scaled, transform().localRotation());
    }
    if (const RectTransform* parent = parentRect()) return parent->localToCanvas(inParent);
    return inParent + kCanvasHalf;
}

Vec2 RectTransform::canvasToLocal(Vec2 canvasPoint) const {
    const RectTransform* parent = parentRect();
    const Vec2 inParent = parent ? parent->canvasToLocal(canvasPoint) : canvasPoint - kCanvasHalf;
    if (isRootCanvasObject(gameObject())) return inParent;
    if (std::fabs(inParent.x) >= kFarAway) return inParent;
    const Vec2 unrotated = rotateDegrees(inParent - pivotInParent(), -transform().localRotation());
    const Vec3 scale = transform().localScale();
    const float sx = safeInverse(scale.x * feedbackScale), sy = safeInverse(scale.y * feedbackScale);
    if (sx == 0 || sy == 0) return {kFarAway, kFarAway};
    return {unrotated.x * sx, unrotated.y * sy};
}

void RectTransform::canvasCorners(Vec2 out[4]) const {
    const Rect r = localRect();
    out[0] = localToCanvas({r.x, r.y});
    out[1] = localToCanvas({r.x, r.yMax()});
    out[2] = localToCanvas({r.xMax(), r.yMax()});
    out[3] = localToCanvas({r.xMax(), r.y});
}

Rect RectTransform::canvasRect() const {
    Vec2 c[4];
    canvasCorners(c);
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, c[i].x);
        maxX = std::max(maxX, c[i].x);
        minY = std::min(minY, c[i].y);
        maxY = std::max(maxY, c[i].y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool RectTransform::containsCanvasPoint(Vec2 canvasPoint) const {
    return localRect().contains(canvasToLocal(canvasPoint));
}

Vec2 RectTransform::canvasScaleFactor() const {
    Vec2 factor{1, 1};
    for (const RectTransform* r = this; r; r = r->parentRect()) {
        if (isRootCanvasObject(r->gameObject())) break;
        const Vec3 s = r->transform().localScale();
        factor = {factor.x * s.x * r->feedbackScale, factor.y * s.y * r->feedbackScale};
    }
    return factor;
}

float RectTransform::canvasRotation() const {
    float degrees = 0;
    for (const RectTransform* r = this; r; r = r->parentRect()) {
        if (isRootCanvasObject(r->gameObject())) break;
        degrees += r->transform().localRotation();
    }
    return degrees;
}

}  // namespace engine
