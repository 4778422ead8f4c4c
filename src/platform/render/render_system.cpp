/*
 * Runs the drawing of a frame: it clears the target, draws the world in sorted order, then an
 * optional overlay, then the UI, all through one canvas that feeds a geometry sink. The canvas,
 * the screen layout, the item list and the image caches live in a scratch object that is made on
 * the first drawn scene and reused afterwards. The sink is normally the attached target's backend,
 * but drawScene accepts another one and then decides differently about cached images. Textures
 * made here get ids from one shared counter.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "platform/render/camera.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_components.h"
#include "platform/render/render_frame_scratch.h"
#include "platform/render/render_glyph_atlas.h"
#include "platform/render/render_skeleton.h"
#include "platform/render/render_world_text.h"
#include "platform/animation/skeleton_animation.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_widgets.h"

namespace engine {

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() = default;

void RenderSystem::attachTarget(std::unique_ptr<RenderTarget> target) { target_ = std::move(target); }

// Leaves target_ null, so tick and renderFrame do nothing until another target is attached, and
// viewport falls back to the canvas size.
std::unique_ptr<RenderTarget> RenderSystem::detachTarget() { return std::move(target_); }

void RenderSystem::tick(double) {
    if (!target_ || !drawsFrames) return;
    renderFrame();
    target_->backend().present();
}

// Draws without presenting; only tick presents. Screen captures rely on this split to read the
// pixels back first, and their frames count in framesRendered_ too.
bool RenderSystem::renderFrame() {
    if (!target_) return false;
    RenderTarget::Backend& backend = target_->backend();
    backend.beginFrame();
    drawScene(backend, target_->width(), target_->height());
    backend.endFrame();
    ++framesRendered_;
    return true;
}

// The scratch does not exist before the first drawScene, hence the zero.
int64_t RenderSystem::shapeImagesBaked() const { return scratch_ ? scratch_->bakery.bakes() : 0; }

Rect RenderSystem::viewport() const {
    return target_ ? letterboxViewport({float(target_->width()), float(target_->height())})
                   : Rect{0, 0, kCanvasWidth, kCanvasHeight};
}

Affine2 RenderSystem::worldToTarget(const Camera& camera, Rect vp) {
    // Same mapping as Camera::worldToScreen, shifted into the viewport.
    const float pixelsPerUnit = vp.height / (2.0f * camera.orthographicSize);
    const Vec2 eye = camera.transform().position().xy();
    // Read from right to left: move the eye to the origin, scale with y flipped because target
    // rows run downwards, then move to the viewport's centre. ShapeBakery::draw counts on this
    // flip, as it refuses a transform whose determinant is not negative.
    return Affine2::translation(vp.center()) * Affine2::scale({pixelsPerUnit, -pixelsPerUnit}) *
           Affine2::translation({-eye.x, -eye.y});
}

Affine2 RenderSystem::canvasToTarget(Rect vp) {
    const float pixelsPerUnit = vp.height / kCanvasHeight;
    // The canvas origin is the viewport's bottom left corner, so yMax is used, being the lowest
    // row on the target.
    return Affine2::translation({vp.x, vp.yMax()}) * Affine2::scale({pixelsPerUnit, -pixelsPerUnit});
}

namespace {
uint64_t nextTextureId() {
    // Atomic, so textures created on different threads still get distinct ids.
    static std::atomic<uint64_t> nextId{1};
    return nextId++;
}
}  // namespace

Texture RenderSystem::createTexture(int width, int height, std::vector<uint8_t> rgbaPixels) {
    assert(width > 0 && height > 0 && "a texture needs a positive size");
    assert(rgbaPixels.size() == size_t(width) * size_t(height) * 4 && "a texture needs width * height * 4 bytes");
    auto data = std::make_shared<TextureData>();
    data->width = width;
    data->height = height;
    data->rgbaPixels = std::move(rgbaPixels);
    data->id = nextTextureId();
    return Texture(std::move(data));
}

Texture RenderSystem::createBakedTexture(int width, int height, std::function<std::vector<uint8_t>()> bake) {
    assert(width > 0 && height > 0 && "a texture needs a positive size");
    auto data = std::make_shared<TextureData>();
    data->width = width;
    data->height = height;
    // No pixels are stored yet, only the function that makes them; the id is already final.
    data->pendingBake = std::move(bake);
    data->id = nextTextureId();
    return Texture(std::move(data));
}

// The list holds plain pointers and owns nothing, so a renderer must be unregistered before it is
// destroyed. Registering twice has no effect, which keeps it from being drawn twice.
void RenderSystem::registerRenderer(Renderer* renderer) {
    if (std::find(renderers_.begin(), renderers_.end(), renderer) == renderers_.end()) renderers_.push_back(renderer);
}

void RenderSystem::unregisterRenderer(Renderer* renderer) {
    renderers_.erase(std::remove(renderers_.begin(), renderers_.end(), renderer), renderers_.end());
}

std::vector<Renderer*> RenderSystem::drawOrder() const {
    std::vector<Renderer*> order;
    order.reserve(renderers_.size());
    for (Renderer* r : renderers_)
        if (r->isActiveAndEnabled()) order.push_back(r);
    std::sort(order.begin(), order.end(), [](const Renderer* a, const Renderer* b) { return Renderer::drawsBefore(*a, *b); });
    return order;
}

namespace {
ScreenLayout screenLayout(int targetWidth, int targetHeight, Rect vp) {
    ScreenLayout l;
    l.screen = {0, 0, float(targetWidth), float(targetHeight)};
    // A pixel belongs to the view when its centre does.
    const int x0 = int(std::lround(vp.x)), x1 = int(std::lround(vp.xMax()));
    const int y0 = int(std::lround(vp.y)), y1 = int(std::lround(vp.yMax()));
    l.view = {x0, y0, x1 - x0, y1 - y0};
    auto bar = [&l](int x, int y, int w, int h) {
        if (w > 0 && h > 0) l.bars[l.barCount++] = {x, y, w, h};
    };
    // Bars are either at the sides or above and below, so there are at most two. Without any, the
    // else branch runs and both calls are dropped for their zero height.
    if (x0 > 0 || x1 < targetWidth) {
        bar(0, 0, x0, targetHeight);
        bar(x1, 0, targetWidth - x1, targetHeight);
    } else {
        bar(0, 0, targetWidth, y0);
        bar(0, y1, targetWidth, targetHeight - y1);
    }
    return l;
}
}  // namespace

void RenderSystem::drawScene(GeometrySink& sink, int targetWidth, int targetHeight) {
    const Rect vp = letterboxViewport({float(targetWidth), float(targetHeight)});
    const Camera* camera = Camera::main();
    sink.clear(camera ? Color::hex(camera->backgroundColor) : Color::black());
    if (!scratch_) scratch_ = std::make_unique<RenderFrameScratch>(sink);
    ++scratch_->frame;
    scratch_->layout = screenLayout(targetWidth, targetHeight, vp);
    ShapeCanvas& canvas = scratch_->canvas;
    // Sinks can differ from call to call, so the kept canvas is pointed at the current one each
    // time.
    canvas.restart(sink);
    // A GPU pays per triangle; our own rasterizer fills the shapes as cheaply as their images,
    // and more sharply.
    scratch_->bakeShapes = bakeStaticShapes || (target_ && &sink == static_cast<GeometrySink*>(&target_->backend()) &&
                                                !target_->drawsWithOwnRasterizer());
    // The reverse of the shapes' case: label images are used only when the target fills triangles
    // with its own rasterizer.
    scratch_->labelImages = cacheLabelImages && target_ && &sink == static_cast<GeometrySink*>(&target_->backend()) &&
                            target_->drawsWithOwnRasterizer();
    canvas.setAntialiasing(antialiasing);
    drawWorld(canvas, vp);
    if (overlay_) {
        // The transform is still that of the last world item, so it is reset and the overlay draws
        // in target pixels. The clip is set again because drawWorld returns before setting it when
        // there is no usable camera.
        canvas.setTransform(Affine2::identity());
        canvas.setClip(viewClip());
        overlay_(canvas, vp);
    }
    drawUi(canvas, vp);
    canvas.setClip(std::nullopt);
    canvas.flush();
    forgetUnusedLabels();
    // Advances the bakery's frame count, by which it ages its images, so it must run once per
    // scene and after the drawing.
    scratch_->bakery.endFrame();
}

// Reads the layout drawScene has just stored, so it needs the scratch to exist. No value means no
// clipping.
std::optional<PixelClip> RenderSystem::viewClip() const {
    if (scratch_->layout.barCount == 0) return std::nullopt;
    return scratch_->layout.view;
}

// Intersects two clips, where no value means unbounded. Clips that don't meet give a zero size,
// not an empty optional, which would mean drawing everywhere: x 0 to 10 against 20 to 25 gives a
// width of max(0, 10 - 20) = 0.
std::optional<PixelClip> RenderSystem::within(const std::optional<PixelClip>& clip, const std::optional<PixelClip>& bound) {
    if (!clip) return bound;
    if (!bound) return clip;
    const int x0 = std::max(clip->x, bound->x), y0 = std::max(clip->y, bound->y);
    const int x1 = std::min(clip->x + clip->width, bound->x + bound->width);
    const int y1 = std::min(clip->y + clip->height, bound->y + bound->height);
    return PixelClip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

int RenderSystem::barCount() const { return scratch_->layout.barCount; }
PixelClip RenderSystem::bar(int index) const { return scratch_->layout.bars[index]; }
Rect RenderSystem::screenRect() const { return scratch_->layout.screen; }

namespace {

// Same rule as Renderer::drawsBefore; bare skeletons and world labels come after the renderers
// they tie with, in hierarchy order.
bool itemDrawsBefore(const WorldItem& a, const WorldItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    // Larger z is drawn first, so smaller z ends up on top. The serial settles full ties, which
    // std::sort would otherwise leave in no fixed order.
    if (a.z != b.z) return a.z > b.z;
    return a.serial < b.serial;
}

// The world items that do not register themselves: bare skeletons and world text labels.
void collectUnregisteredItems(const Scene& scene, std::vector<WorldItem>& out) {
    scene.forEachObject([&](GameObject& object) {
        if (!object.activeInHierarchy()) return;
        // Most objects hold neither; the remembered lookups answer that without a cast per component.
        if (!object.getComponent<SkeletonAnimation>() && !object.getComponent<Text>()) return;
        for (const auto& c : object.components()) {
            WorldItem item;
            if (const auto* skeleton = dynamic_cast<const SkeletonAnimation*>(c.get())) {
                if (!skeleton->drawer || !skeleton->isActiveAndEnabled()) continue;
                if (object.getComponent<SkeletonRenderer>()) continue;  // drawn by its renderer
                item.skeleton = skeleton;
            } else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
                if (!text->isActiveAndEnabled() || Canvas::canvasOf(object)) continue;  // the UI pass draws it
                if (const WorldTextSort* sort = object.getComponent<WorldTextSort>()) {
                    item.layer = sort->sortingLayer;
                    item.order = sort->orderInLayer;
                }
                item.text = text;
            } else {
                continue;
            }
            item.z = object.transform().position().z;
            // Starting at half the range puts these after renderers with ordinary creation
            // serials. Adding the list's size keeps the order of discovery, also across the two
            // scenes, since both calls append to the same list.
            item.serial = UINT64_MAX / 2 + out.size();
            out.push_back(item);
        }
    });
}
}  // namespace

void RenderSystem::drawWorld(ShapeCanvas& canvas, Rect vp) {
    const Camera* camera = Camera::main();
    if (!camera || camera->orthographicSize <= 0) return;
    const Affine2 toTarget = worldToTarget(*camera, vp);
    std::vector<WorldItem>& items = scratch_->worldItems;
    items.clear();
    for (Renderer* r : renderers_) {
        if (!r->isActiveAndEnabled()) continue;
        // Each item has exactly one of its renderer, text and skeleton pointers set, and the
        // drawing loop below branches on that.
        items.push_back({r->sortingLayer, r->orderInLayer, r->transform().position().z, r->creationSerial(), r, nullptr, nullptr});
    }
    if (Engine::exists()) {
        collectUnregisteredItems(Engine::current().persistentScene(), items);
        collectUnregisteredItems(Engine::current().activeScene(), items);
    }
    std::sort(items.begin(), items.end(), itemDrawsBefore);
    // The world stays inside the view; only scenery that fills the screen goes past it.
    canvas.setClip(viewClip());
    for (const WorldItem& item : items) {
        if (item.renderer) {
            canvas.setTransform(toTarget * worldMatrix(item.renderer->transform()));
            // Baked images are made without this tint and it is no part of their look, so changing
            // a renderer's colour needs no new image. Each push needs the matching popTint.
            canvas.pushTint(item.renderer->color);
            Renderer& renderer = *item.renderer;
            const auto* shapes = scratch_->bakeShapes ? dynamic_cast<const ShapeRenderer*>(&renderer) : nullptr;
            auto draw = [&] {
                // The bakery returns false without drawing when it can't use an image, and the
                // shapes are then drawn directly.
                if (!shapes || canvas.screenFill() || !scratch_->bakery.draw(*shapes, canvas, canvas.antialiasing()))
                    renderer.draw(canvas);
            };
            if (renderer.fillsScreen) drawAroundView(canvas, std::nullopt, draw);
            else draw();
            canvas.popTint();
        } else if (item.text) {
            canvas.setTransform(toTarget * worldMatrix(item.text->transform()));
            // The length of the transformed unit vector is the label's pixels per unit including
            // its object's scale: 100 pixels per unit and a scale of 2 give 200.
            const Vec2 up = canvas.transform().applyVector({0, 1});
            drawText(*item.text, canvas, up.length(), Color::white());
        } else {
            canvas.setTransform(toTarget * worldMatrix(item.skeleton->transform()));
            drawSkeleton(*item.skeleton, canvas, false);
        }
    }
}

}  // namespace engine
