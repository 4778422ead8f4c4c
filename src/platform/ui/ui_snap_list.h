#pragma once
// A horizontal list of pages seen one at a time through the list's own rect: a drag moves the
// pages with the pointer, a release glides to the nearest page (a quick short swipe to the next
// one), and code can jump or glide to any page.
#include <deque>

#include "platform/tween/easing.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"

namespace engine {

/// The paged list. Put it on an object with a RectTransform (the viewport, one page in size), a
/// RectMask (so pages beside the one shown are clipped) and a graphic that takes presses (a
/// transparent Image does), so that a drag anywhere on a page reaches it. Pages are appended as
/// children of the content strip and laid out side by side, each the viewport's size; buttons
/// on a page still take taps, and a press on one that turns into a drag moves the list instead.
///
/// Positions are in pages: 0 shows the first page, 1.5 shows half of the second and half of the
/// third. Glides run in the list's per-frame hook on game time, so they are exact at a fixed step.
class SnapPageList : public Component, public UiDragHandler {
public:
    /// The strip that moves. When unset, the first appended page makes a child "Content".
    Ref<RectTransform> content;
    /// How long a glide to a page takes, and its easing.
    double glideSeconds = 0.3;
    Easing glideEasing = Ease::OutCubic;
    /// A release that has not reached the halfway mark still turns the page when the pointer was
    /// moving at least this fast (canvas units per second, over the last kVelocityWindowSeconds),
    /// had moved at least flickMinUnits, and the drag lasted at most flickMaxSeconds.
    float flickSpeedUnitsPerSecond = 800;
    float flickMinUnits = 40;
    double flickMaxSeconds = 0.5;
    /// Past the first or last page the strip moves only this fraction of the pointer's movement.
    float edgeResistance = 0.3f;
    static constexpr double kVelocityWindowSeconds = 0.1;

    /// Raised with the page index whenever the list comes to rest on a page: at once on a jump,
    /// when a glide lands (also the glide after a drag, even back to the same page).
    UiEvent<int> onRelease;

    /// Adds page as the last page: re-parents it under the content strip (keeping its local
    /// values) and widens the strip by one page. Returns the new page's index.
    int appendPage(GameObject& page);
    int pageCount() const { return int(pages_.size()); }
    /// The page shown: the glide's destination while gliding, otherwise the page nearest to the
    /// position (0 without pages).
    int currentPage() const;
    /// Shows page at once (clamped into range) and raises onRelease. Stops a glide.
    void jumpToPage(int page);
    /// Glides from where the list is to page (clamped into range); onRelease follows on landing.
    void glideToPage(int page);
    /// Position in pages (see above).
    float position() const { return position_; }
    bool isGliding() const { return gliding_; }
    bool isDragging() const { return dragging_; }
    /// The width of one page: the viewport's width, canvas units.
    float pageWidth() const;

    void update() override;
    void beginDrag(Vec2 pressPoint) override;
    void drag(Vec2 pointerPoint) override;
    void endDrag(Vec2 releasePoint) override;

private:
    int clampPage(int page) const;
    int nearestPage() const;
    void setPosition(float pages);
    void layout();
    /// Pointer speed along x over the last kVelocityWindowSeconds, units per second.
    float recentVelocity() const;
    void sample(float x);

    std::vector<Ref<GameObject>> pages_;
    float position_ = 0;
    bool gliding_ = false;
    float glideFrom_ = 0;
    int glideTarget_ = 0;
    double glideElapsed_ = 0;
    bool dragging_ = false;
    float dragStartPosition_ = 0;
    float pressX_ = 0;
    int dragStartPage_ = 0;
    double dragStartTime_ = 0;
    struct Sample {
        double time;
        float x;
    };
    std::deque<Sample> samples_;
};

}  // namespace engine
