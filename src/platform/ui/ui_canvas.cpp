#include "platform/ui/ui_canvas.h"

#include <algorithm>
#include <array>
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

bool insideLetterboxView(Vec2 screenPixels, Vec2 windowPixels) { return letterboxViewport(windowPixels).contains(screenPixels); }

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

namespace {

// An element and the RectTransforms above it, up to the first object without one (its rect is
// then the whole canvas). Each element's rect and its parent's are worked out once, from the top
// down, so that mapping points through all of them is linear in the depth: asking every element
// again for its parent's rect, at every level, made a deep hierarchy cost its depth squared.
class RectChain {
public:
    struct Level {
        const RectTransform* element;
        bool rootCanvas;  // the root of a canvas hierarchy: the whole canvas, placed nowhere
        Rect parentLocal;
        Rect local;
    };

    explicit RectChain(const RectTransform& element) {
        for (const RectTransform* r = &element; r; r = r->parentRect()) push({r, false, {}, {}});
        // Whether a Canvas sits on some object above the topmost element, then above each one.
        const GameObject* aboveTop = level(count_ - 1).element->gameObject().parent();
        bool canvasAbove = aboveTop && Canvas::canvasOf(*aboveTop);
        Rect parentLocal = kCentredCanvasRect;
        for (int i = count_ - 1; i >= 0; --i) {
            Level& l = level(i);
            const bool hasCanvas = l.element->gameObject().getComponent<Canvas>() != nullptr;
            l.rootCanvas = hasCanvas && !canvasAbove;
            l.parentLocal = parentLocal;
            l.local = l.rootCanvas ? kCentredCanvasRect : l.element->localRectIn(parentLocal);
            parentLocal = l.local;
            canvasAbove = canvasAbove || hasCanvas;
        }
    }

    int depth() const { return count_; }
    const Level& level(int i) const { return i < kInline ? inline_[i] : overflow_[size_t(i - kInline)]; }
    const Level& element() const { return level(0); }

    // A point of the element's local space through every level up to canvas units.
    Vec2 toCanvas(Vec2 local) const {
        Vec2 p = local;
        for (int i = 0; i < count_; ++i) {
            const Level& l = level(i);
            if (l.rootCanvas) continue;
            const Transform& t = l.element->transform();
            const Vec3 scale = t.localScale();
            const float feedback = l.element->feedbackScale;
            const Vec2 scaled{p.x * scale.x * feedback, p.y * scale.y * feedback};
            p = l.element->pivotInParentRect(l.parentLocal) + rotateDegrees(scaled, t.localRotation());
        }
        return p + kCanvasHalf;
    }

    // A canvas point down through every level into the element's local space.
    Vec2 toLocal(Vec2 canvasPoint) const {
        Vec2 p = canvasPoint - kCanvasHalf;
        for (int i = count_ - 1; i >= 0; --i) {
            const Level& l = level(i);
            if (l.rootCanvas || std::fabs(p.x) >= kFarAway) continue;
            const Transform& t = l.element->transform();
            const Vec2 unrotated = rotateDegrees(p - l.element->pivotInParentRect(l.parentLocal), -t.localRotation());
            const Vec3 scale = t.localScale();
            const float sx = safeInverse(scale.x * l.element->feedbackScale);
            const float sy = safeInverse(scale.y * l.element->feedbackScale);
            if (sx == 0 || sy == 0) return {kFarAway, kFarAway};
            p = {unrotated.x * sx, unrotated.y * sy};
        }
        return p;
    }

private:
    // Deeper hierarchies than this are rare; they spill into the heap.
    static constexpr int kInline = 24;

    void push(const Level& l) {
        if (count_ < kInline)
            inline_[count_] = l;
        else
            overflow_.push_back(l);
        ++count_;
    }
    Level& level(int i) { return i < kInline ? inline_[i] : overflow_[size_t(i - kInline)]; }

    std::array<Level, kInline> inline_;
    std::vector<Level> overflow_;
    int count_ = 0;
};

}  // namespace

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

Rect RectTransform::parentLocalRect() const { return RectChain(*this).element().parentLocal; }

Rect RectTransform::localRect() const { return RectChain(*this).element().local; }

Rect RectTransform::localRectIn(const Rect& parent) const {
    const Vec2 size{(anchorMax.x - anchorMin.x) * parent.width + sizeDelta.x,
                    (anchorMax.y - anchorMin.y) * parent.height + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::pivotInParent() const {
    const RectChain chain(*this);
    return chain.element().rootCanvas ? Vec2{} : pivotInParentRect(chain.element().parentLocal);
}

Vec2 RectTransform::pivotInParentRect(const Rect& parent) const {
    const Vec2 anchorRef{lerp(anchorMin.x, anchorMax.x, pivot.x), lerp(anchorMin.y, anchorMax.y, pivot.y)};
    const Vec2 local = transform().localPosition().xy();
    return {parent.x + anchorRef.x * parent.width + anchoredPosition.x + local.x,
            parent.y + anchorRef.y * parent.height + anchoredPosition.y + local.y};
}

Vec2 RectTransform::localToCanvas(Vec2 local) const { return RectChain(*this).toCanvas(local); }

void RectTransform::localToCanvas(std::span<const Vec2> local, std::span<Vec2> out) const {
    assert(out.size() >= local.size() && "one output per point");
    const RectChain chain(*this);
    for (size_t i = 0; i < local.size(); ++i) out[i] = chain.toCanvas(local[i]);
}

Vec2 RectTransform::canvasToLocal(Vec2 canvasPoint) const { return RectChain(*this).toLocal(canvasPoint); }

void RectTransform::canvasCorners(Vec2 out[4]) const {
    const RectChain chain(*this);
    const Rect r = chain.element().local;
    out[0] = chain.toCanvas({r.x, r.y});
    out[1] = chain.toCanvas({r.x, r.yMax()});
    out[2] = chain.toCanvas({r.xMax(), r.yMax()});
    out[3] = chain.toCanvas({r.xMax(), r.y});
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

Vec2 RectTransform::canvasCenter() const {
    const RectChain chain(*this);
    return chain.toCanvas(chain.element().local.center());
}

bool RectTransform::containsCanvasPoint(Vec2 canvasPoint) const {
    const RectChain chain(*this);
    return chain.element().local.contains(chain.toLocal(canvasPoint));
}

Vec2 RectTransform::canvasScaleFactor() const {
    const RectChain chain(*this);
    Vec2 factor{1, 1};
    for (int i = 0; i < chain.depth(); ++i) {
        const RectChain::Level& l = chain.level(i);
        if (l.rootCanvas) break;
        const Vec3 s = l.element->transform().localScale();
        factor = {factor.x * s.x * l.element->feedbackScale, factor.y * s.y * l.element->feedbackScale};
    }
    return factor;
}

float RectTransform::canvasRotation() const {
    const RectChain chain(*this);
    float degrees = 0;
    for (int i = 0; i < chain.depth(); ++i) {
        const RectChain::Level& l = chain.level(i);
        if (l.rootCanvas) break;
        degrees += l.element->transform().localRotation();
    }
    return degrees;
}

}  // namespace engine
