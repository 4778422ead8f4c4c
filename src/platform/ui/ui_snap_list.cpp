/*
 * Keeps one scroll position, counted in pages, and derives the placement of the strip and its
 * pages from it. Jumps, glide steps and drags all change it through setPosition(), which lays
 * everything out again. A drag runs beginDrag(), drag() and endDrag() in that order; the last
 * picks a page and hands over to glideToPage(), and update() then carries the glide to its
 * landing.
 */
#include "platform/ui/ui_snap_list.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace engine {
namespace {

double now() { return Engine::exists() ? Engine::current().time() : 0.0; }
double frameSeconds() { return Engine::exists() ? Engine::current().deltaTime() : 1.0 / 60.0; }

// Anchored to the parent's left edge, as tall as the parent, the pivot on the left edge.
void anchorLeft(RectTransform& rect, float x, float width) {
    rect.anchorMin = {0, 0};
    rect.anchorMax = {0, 1};
    rect.pivot = {0, 0.5f};
    rect.anchoredPosition = {x, 0};
    rect.sizeDelta = {width, 0};
}

RectTransform& rectOf(GameObject& object) {
    if (RectTransform* r = object.getComponent<RectTransform>()) return *r;
    return object.addComponent<RectTransform>();
}

}  // namespace

float SnapPageList::pageWidth() const {
    const RectTransform* viewport = getComponent<RectTransform>();
    return viewport ? viewport->size().x : 0.0f;
}

int SnapPageList::appendPage(GameObject& page) {
    if (!content) {
        GameObject& strip = createObject("Content", &gameObject());
        content = &strip.addComponent<RectTransform>();
    }
    page.setParent(&content->gameObject(), false);
    rectOf(page);
    pages_.emplace_back(&page);
    layout();
    return int(pages_.size()) - 1;
}

// The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs bounds in
// order.
int SnapPageList::clampPage(int page) const { return std::clamp(page, 0, std::max(0, pageCount() - 1)); }

int SnapPageList::nearestPage() const { return clampPage(int(std::lround(position_))); }

int SnapPageList::currentPage() const { return gliding_ ? glideTarget_ : nearestPage(); }

void SnapPageList::jumpToPage(int page) {
    const int target = clampPage(page);
    gliding_ = false;
    setPosition(float(target));
    onRelease.invoke(target);
}

// Starts from the current position, so a new target given in mid-glide causes no jump.
void SnapPageList::glideToPage(int page) {
    glideTarget_ = clampPage(page);
    glideFrom_ = position_;
    glideElapsed_ = 0;
    gliding_ = true;
}

void SnapPageList::update() {
    if (gliding_ && !dragging_) {
        glideElapsed_ += frameSeconds();
        const double t = glideSeconds > 0 ? glideElapsed_ / glideSeconds : 1.0;
        // The tolerance lets summed frame times that fall a rounding error short of glideSeconds
        // still land on the expected frame.
        if (t >= 1.0 - 1e-9) {
            // Cleared before onRelease runs, so a listener may start another glide without it
            // being cancelled here.
            gliding_ = false;
            setPosition(float(glideTarget_));
            onRelease.invoke(glideTarget_);
            return;
        }
        setPosition(lerp(glideFrom_, float(glideTarget_), glideEasing(float(t))));
        return;
    }
    layout();  // follows a viewport that changed size
}

void SnapPageList::setPosition(float pages) {
    position_ = pages;
    layout();
}

void SnapPageList::layout() {
    const float width = pageWidth();
    for (size_t i = 0; i < pages_.size(); ++i)
        if (GameObject* page = pages_[i].get()) anchorLeft(rectOf(*page), float(i) * width, width);
    // The strip moves opposite to the position: at 1.5 with 800-wide pages its x is -1200.
    if (RectTransform* strip = content.get()) anchorLeft(*strip, -position_ * width, float(pages_.size()) * width);
}

// Old samples go only while the second one is also outside the window, so the front sample spans
// the whole window and at least two remain once taken.
void SnapPageList::sample(float x) {
    const double t = now();
    samples_.push_back({t, x});
    while (samples_.size() > 2 && samples_[1].time <= t - kVelocityWindowSeconds - 1e-9) samples_.pop_front();
}

float SnapPageList::recentVelocity() const {
    if (samples_.size() < 2) return 0;
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    // Samples taken at the same time give a zero span, which counts as no speed.
    const double span = last.time - first.time;
    return span > 0 ? float((last.x - first.x) / span) : 0.0f;
}

void SnapPageList::beginDrag(Vec2 pressPoint) {
    dragging_ = true;
    // Must be read before gliding_ is cleared: during a glide currentPage() is the destination,
    // not the nearest page.
    dragStartPage_ = currentPage();
    gliding_ = false;
    dragStartPosition_ = position_;
    pressX_ = pressPoint.x;
    dragStartTime_ = now();
    samples_.clear();
}

void SnapPageList::drag(Vec2 pointerPoint) {
    if (!dragging_) return;
    sample(pointerPoint.x);
    const float width = pageWidth();
    if (width <= 0) return;
    // Moving the pointer left raises the position: 400 units left on an 800-wide page 1 gives 1.5.
    float raw = dragStartPosition_ - (pointerPoint.x - pressX_) / width;
    const float last = float(std::max(0, pageCount() - 1));
    // With a resistance of 0.3, a raw position of -0.5 becomes -0.15.
    if (raw < 0) raw *= edgeResistance;
    if (raw > last) raw = last + (raw - last) * edgeResistance;
    setPosition(raw);
}

void SnapPageList::endDrag(Vec2 releasePoint) {
    if (!dragging_) return;
    // Adds the release point to the position and the speed samples; it has to precede clearing
    // dragging_, or drag() would return at once.
    drag(releasePoint);
    dragging_ = false;
    int target = nearestPage();
    const float movedUnits = releasePoint.x - pressX_;  // positive: the pointer went right
    const float velocity = recentVelocity();
    const bool quick = now() - dragStartTime_ <= flickMaxSeconds + 1e-9;
    const bool flick = quick && std::fabs(movedUnits) >= flickMinUnits &&
                       std::fabs(velocity) >= flickSpeedUnitsPerSecond && (velocity > 0) == (movedUnits > 0);
    // A flick counts only if the nearest page is still the starting one, so a swipe past halfway
    // does not turn two pages. Clamping sends a flick beyond either end back to the same page.
    if (target == dragStartPage_ && flick) target = clampPage(dragStartPage_ + (movedUnits < 0 ? 1 : -1));
    glideToPage(target);
}

}  // namespace engine
