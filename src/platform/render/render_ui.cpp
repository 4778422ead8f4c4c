// The UI pass: canvases drawn over the world at the 1080 x 1920 reference size, scaled to the
// viewport. Images, text labels and UI skeletons, in hierarchy order.
#include <cmath>
#include <map>

#include "platform/core/context.h"
#include "platform/core/log.h"
#include "platform/render/render_frame_scratch.h"
#include "platform/render/render_skeleton.h"
#include "platform/render/render_system.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/ui/ui_widgets.h"

namespace engine {
namespace {
// A name sits in one map at a time: registering it in either erases it from the other, so the
// latest registration wins, and findSprite moves a made sprite from makers to byName.
struct SpriteRegistry {
    std::map<std::string, Texture> byName;
    /// Sprites registered by the function that draws them, not drawn until first asked for.
    std::map<std::string, std::function<Texture()>> makers;
};
std::map<std::string, Texture>& sprites() { return context().get<SpriteRegistry>().byName; }
std::map<std::string, std::function<Texture()>>& spriteMakers() { return context().get<SpriteRegistry>().makers; }
// Ids start at 1 and lastId only grows, so an id is not handed out again after its callback is
// unregistered. drawImage takes an id of 0 or less as no callback.
struct DrawCallbacks {
    std::map<int, RenderSystem::UiDrawCallback> byId;
    int lastId = 0;
};
DrawCallbacks& drawCallbacks() { return context().get<DrawCallbacks>(); }

Color toColor(Rgba c) { return {c.r, c.g, c.b, c.a}; }

// The element's local space (pivot origin, y up) to canvas units, as an affine map.
Affine2 localToCanvas(const RectTransform& rt) {
    // Three probe points are enough for an affine map: the origin's image is the translation, and
    // the other two less that origin are the axes. If (0, 0) lands on (540, 960) and (1, 0) on
    // (542, 960), the x axis is (2, 0).
    const Vec2 local[3] = {{0, 0}, {1, 0}, {0, 1}};
    Vec2 canvas[3];
    rt.localToCanvas(local, canvas);
    const Vec2 o = canvas[0], x = canvas[1] - o, y = canvas[2] - o;
    return {x.x, x.y, y.x, y.y, o.x, o.y};
}

// Whether the object has something the UI pass draws (the per-component check below is exact;
// this one lets the many objects that only place or group others skip it).
bool drawsSomething(const GameObject& object) {
    return object.getComponent<Image>() || object.getComponent<Text>() || object.getComponent<SkeletonGraphic>();
}

// The button or toggle on the graphic's object that tints it, if any.
const Selectable* tintingSelectable(const Graphic& graphic) {
    const Selectable* s = graphic.getComponent<Selectable>();
    // A selectable may target a graphic on another object; this one then stays untinted.
    return s && s->resolvedTargetGraphic() == &graphic ? s : nullptr;
}

// Corners of a rect, walking clockwise from the top middle, as points where a ray from the
// centre at clockwise angle phi (0 = up) leaves the rect.
Vec2 rayToRectEdge(const Rect& r, float phi) {
    const Vec2 c = r.center(), dir{std::sin(phi), std::cos(phi)};
    const float hw = std::fabs(r.width) * 0.5f, hh = std::fabs(r.height) * 0.5f;
    // Distances along the ray to the side edges and to the top or bottom edge; the nearer one is
    // where it leaves. A ray almost parallel to a pair of edges gets a huge distance, so the other
    // pair decides. For a 200 x 100 rect at a quarter turn, tx is 100 and ty is 1e30.
    const float tx = std::fabs(dir.x) > 1e-6f ? hw / std::fabs(dir.x) : 1e30f;
    const float ty = std::fabs(dir.y) > 1e-6f ? hh / std::fabs(dir.y) : 1e30f;
    return c + dir * std::min(tx, ty);
}

// A pie of the rect from the top, clockwise, of amount × 360 degrees: the centre, then the
// edge points in order.
void radialFillOutline(const Rect& r, float amount, std::vector<Vec2>& out) {
    const float sweep = amount * 2 * kPi;
    // Width comes first because the angle is measured from up, not from the x axis: a square gives
    // 45 degrees, a 200 x 100 rect about 63.
    const float corner = std::atan2(std::fabs(r.width), std::fabs(r.height));  // clockwise angle of the top-right corner
    const float corners[4] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
    out.clear();
    out.push_back(r.center());
    out.push_back(rayToRectEdge(r, 0));
    // The corners are in rising angle, and those inside the sweep keep the outline on the rect's
    // edge. A quarter of a square passes only the 45 degree corner: centre, top middle, top right,
    // right middle. A full sweep takes all four and ends back at the top middle.
    for (float phi : corners)
        if (phi < sweep) out.push_back(rayToRectEdge(r, phi));
    out.push_back(rayToRectEdge(r, sweep));
}
}  // namespace

void RenderSystem::registerSprite(const std::string& name, Texture texture) {
    spriteMakers().erase(name);
    sprites()[name] = std::move(texture);
}

void RenderSystem::registerSpriteMaker(const std::string& name, std::function<Texture()> make) {
    // findSprite looks at finished sprites first, so an old texture left here would keep the new
    // maker from being reached.
    sprites().erase(name);
    spriteMakers()[name] = std::move(make);
}

bool RenderSystem::hasSprite(const std::string& name) {
    // True for a sprite that is still waiting for its maker, and asking does not run it.
    return sprites().count(name) != 0 || spriteMakers().count(name) != 0;
}

Texture RenderSystem::findSprite(const std::string& name) {
    auto it = sprites().find(name);
    if (it != sprites().end()) return it->second;
    auto maker = spriteMakers().find(name);
    if (maker == spriteMakers().end()) return Texture();
    // Moved out and erased before the call, so the running function does not live in a map that it
    // may itself change by registering sprites.
    const std::function<Texture()> make = std::move(maker->second);
    spriteMakers().erase(maker);
    // The result is stored even when it is an empty texture, so a maker that fails is not run
    // again on each lookup.
    return sprites()[name] = make();
}

int RenderSystem::registerUiDrawCallback(UiDrawCallback callback) {
    DrawCallbacks& r = drawCallbacks();
    r.byId[++r.lastId] = std::move(callback);
    return r.lastId;
}

// An unknown id is ignored. An image that still holds the removed id draws nothing and is reported
// once by drawImage.
void RenderSystem::unregisterUiDrawCallback(int id) { drawCallbacks().byId.erase(id); }

void RenderSystem::reportOnce(const std::string& line) {
    // Drawing repeats every frame, so without the set one missing sprite would fill the log. The
    // whole line is the key: the same sprite missing on two paths is reported for each.
    if (reported_.insert(line).second) DebugLog::error(line);
}

void RenderSystem::drawUi(ShapeCanvas& canvas, Rect vp) {
    struct Pass {
        RenderSystem* system;
        ShapeCanvas* canvas;
        Affine2 canvasToPixels;
    } pass{this, &canvas, canvasToTarget(vp)};
    Canvas::sortedCanvases(scratch_->canvases);
    // One pointer in the capture keeps the std::function within its inline storage.
    const Pass* p = &pass;
    for (Canvas* root : scratch_->canvases)
        forEachUiObjectInDrawOrder(*root, [p](GameObject& object) { p->system->drawUiObject(object, *p->canvas, p->canvasToPixels); });
    // Objects set the clip without restoring it, so the last one's would otherwise cut whatever is
    // drawn next.
    canvas.setClip(std::nullopt);
}

// Draws one object's graphics in component order. The cheap rejections come first, then clip,
// transform and group alpha are set once, before the first enabled graphic.
void RenderSystem::drawUiObject(GameObject& object, ShapeCanvas& canvas, const Affine2& canvasToPixels) {
    const RectTransform* rt = object.getComponent<RectTransform>();
    if (!rt || !drawsSomething(object)) return;
    bool placed = false;
    std::optional<PixelClip> clip;
    if (const std::optional<Rect> visible = visibleCanvasRect(object)) {
        const Rect own = rt->canvasRect();
        // Strict comparisons: a rect that only touches the visible area's edge, such as one ending
        // at 100 where the area starts at 100, counts as clipped away.
        const bool overlaps = own.x < visible->xMax() && visible->x < own.xMax() && own.y < visible->yMax() &&
                              visible->y < own.yMax();
        if (!overlaps || visible->width <= 0 || visible->height <= 0) return;  // wholly clipped away
        const Vec2 a = canvasToPixels.apply({visible->x, visible->y});
        const Vec2 b = canvasToPixels.apply({visible->xMax(), visible->yMax()});
        // The map may flip an axis, hence min and max. The edges are rounded rather than the size,
        // so areas sharing an edge meet on the same pixel: 10.4 to 20.6 becomes 10 to 21, a width
        // of 11.
        const int x0 = int(std::lround(std::min(a.x, b.x))), y0 = int(std::lround(std::min(a.y, b.y)));
        const int x1 = int(std::lround(std::max(a.x, b.x))), y1 = int(std::lround(std::max(a.y, b.y)));
        clip = PixelClip{x0, y0, x1 - x0, y1 - y0};
    }
    float groupAlpha = 1;
    for (const auto& owned : object.components()) {
        const Component* c = owned.get();
        if (c == rt) continue;  // most objects hold a rect and one graphic: spare the casts
        const auto* image = dynamic_cast<const Image*>(c);
        const auto* text = dynamic_cast<const Text*>(c);
        const auto* skeleton = dynamic_cast<const SkeletonGraphic*>(c);
        if (!(image || text || skeleton) || !c->isActiveAndEnabled()) continue;
        if (!placed) {  // only objects that draw pay for placement and group alpha
            canvas.setClip(within(clip, viewClip()));
            canvas.setTransform(canvasToPixels * localToCanvas(*rt));
            groupAlpha = CanvasGroup::alphaOf(object);
            placed = true;
        }
        // Group alpha belongs to the object, so at zero its remaining components have nothing to
        // show either.
        if (groupAlpha <= 0) return;
        if (image || text) {
            const Graphic& graphic = image ? static_cast<const Graphic&>(*image) : *text;
            Color tint = Color::white();
            if (const Selectable* s = tintingSelectable(graphic)) {
                tint = toColor(s->currentTint());
                // The pressed tint multiplies the selectable's current tint rather than replacing
                // it.
                if (s->isHeld() && s->isInteractable()) tint = tint * pressedTint;
            }
            if (image) {
                const Color color = toColor(image->color) * tint * Color{1, 1, 1, groupAlpha};
                if (isBackdrop(*rt)) drawAroundView(canvas, clip, [&] { drawImage(*image, canvas, color); });
                else drawImage(*image, canvas, color);
            }
            if (text) {
                // The length of a transformed unit vector is the pixels per local unit, whatever
                // the rotation. At a scale of 0.5 a 40 unit font is rasterized at 20 pixels an em.
                const Vec2 up = canvas.transform().applyVector({0, 1});
                // The text's own colour is left out here because drawText applies it per
                // character; it reads the tint's alpha as the group alpha.
                drawText(*text, canvas, up.length(), tint * Color{1, 1, 1, groupAlpha});
            }
        } else {
            canvas.pushTransform(Affine2::scale({kCanvasUnitsPerSkeletonUnit, kCanvasUnitsPerSkeletonUnit}));
            canvas.pushTint(Color{1, 1, 1, groupAlpha});
            if (isBackdrop(*rt)) drawAroundView(canvas, clip, [&] { drawSkeleton(*skeleton, canvas, true); });
            else drawSkeleton(*skeleton, canvas, true);
            // Transform and clip are set only once per object, so both pushes must be undone for a
            // later component to start from the element's own space.
            canvas.popTint();
            canvas.popTransform();
        }
    }
}

bool RenderSystem::isBackdrop(const RectTransform& rect) const {
    // Without bars no object is a backdrop, however large it is.
    if (scratch_->layout.barCount == 0) return false;
    constexpr float kSlackUnits = 1;
    const Rect r = rect.canvasRect();
    // All four sides must reach the canvas edge within the slack: on a 1080 unit width, a rect
    // from 1 to 1079 still passes and one starting at 1.5 does not.
    return r.x <= kSlackUnits && r.y <= kSlackUnits && r.xMax() >= kCanvasWidth - kSlackUnits &&
           r.yMax() >= kCanvasHeight - kSlackUnits;
}

void RenderSystem::drawImage(const Image& image, ShapeCanvas& canvas, Color color) {
    Rect r = image.rectTransform()->localRect();
    if (color.a <= 0 || r.width == 0 || r.height == 0) return;
    if (const std::optional<Rect> cover = canvas.screenCover()) {  // a backdrop past the view: grown to the screen
        // The union of both rects, so an image already larger than the screen is not shrunk.
        const float x0 = std::min(r.x, cover->x), y0 = std::min(r.y, cover->y);
        r = {x0, y0, std::max(r.xMax(), cover->xMax()) - x0, std::max(r.yMax(), cover->yMax()) - y0};
    }
    // A callback replaces the normal drawing: sprite, aspect and fill below are not applied, and
    // it receives the rect and the final colour instead.
    if (image.drawCallbackId > 0) {
        auto it = drawCallbacks().byId.find(image.drawCallbackId);
        if (it == drawCallbacks().byId.end())
            reportOnce("UI draw callback " + std::to_string(image.drawCallbackId) + " is not registered (" +
                       image.gameObject().path() + ")");
        else
            it->second(canvas, UiImageDraw{image, r, color});
        return;
    }
    Texture texture;
    // No sprite name means a plain coloured rect. A name that is not found is reported and then
    // drawn the same way.
    if (!image.sprite.empty()) {
        texture = findSprite(image.sprite);
        if (!texture) reportOnce("Sprite '" + image.sprite + "' is not registered (" + image.gameObject().path() + ")");
    }
    if (texture && image.preserveAspect) {  // the largest rect of the sprite's shape, centred
        const float aspect = float(texture.width()) / float(texture.height());
        const Vec2 c = r.center();
        // The side that is too long is cut, and copysign keeps a negative size negative. A square
        // sprite in a 200 x 100 rect gets a width of 100, and x then moves so the centre stays
        // put.
        if (std::fabs(r.width) > std::fabs(r.height) * aspect)
            r.width = std::copysign(std::fabs(r.height) * aspect, r.width);
        else
            r.height = std::copysign(std::fabs(r.width) / aspect, r.height);
        r.x = c.x - r.width * 0.5f;
        r.y = c.y - r.height * 0.5f;
    }
    const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    UvRect uv;
    switch (image.fill) {
        case ImageFill::None: break;
        case ImageFill::Horizontal:
            // Rect and texture range shrink by the same share, so the sprite is cropped, not
            // squeezed: at 0.25 a 200 unit rect is 50 wide and shows the left quarter.
            r.width *= amount;
            uv.u1 = amount;
            break;
        case ImageFill::Vertical:
            r.height *= amount;
            // Local y runs up but v runs down, so filling from the bottom keeps the end of the v
            // range: at 0.25 it starts at 0.75.
            uv.v0 = 1 - amount;
            break;
        case ImageFill::Radial360: {
            if (amount <= 0) return;
            const Rect whole = r;
            std::vector<Vec2>& pie = scratch_->outline;
            radialFillOutline(whole, amount, pie);
            if (!texture) {
                if (amount >= 1) break;  // the whole rect, below
                canvas.fillPolygon(pie, Paint::solid(color));
                return;
            }
            std::vector<CanvasVertex>& vertices = scratch_->vertices;
            std::vector<int>& indices = scratch_->indices;
            // drawText fills these same scratch lists, so they still hold the last label's or
            // pie's data.
            vertices.clear();
            indices.clear();
            for (const Vec2& p : pie)
                vertices.push_back({p, color, {(p.x - whole.x) / whole.width, 1 - (p.y - whole.y) / whole.height}});
            // A fan around the centre, point 0. It also holds for sweeps past half a turn, where
            // the outline is no longer convex; a full pie has 7 points and gives 5 triangles.
            for (int i = 1; i + 1 < int(pie.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
            canvas.mesh(texture.data(), vertices, indices);
            return;
        }
    }
    // Checked again because a horizontal or vertical fill of 0 has just made the rect empty.
    if (r.width == 0 || r.height == 0) return;
    if (texture)
        canvas.image(texture, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}, {r.x, r.y}, uv, color);
    else
        canvas.roundedRect(r.center(), {std::fabs(r.width), std::fabs(r.height)}, 0, Paint::solid(color));
}

}  // namespace engine
