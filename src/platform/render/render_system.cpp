/*
 * Turns the current scene into a frame: the world through the main camera, an optional overlay,
 * the UI, then bars over what lies outside the viewport. tick draws through renderFrame and then
 * presents; renderFrame puts drawScene between the backend's beginFrame and endFrame, while
 * drawScene itself accepts any sink. The passes share one canvas in scratch_, which also holds the
 * item list and the shape bakery, so drawScene creates scratch_ before drawWorld reads it. The
 * renderer list holds raw pointers it does not own, so a renderer has to be unregistered before it
 * is destroyed.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <atomic>
#include <cassert>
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

// The move leaves target_ null, which is what makes tick and renderFrame return early afterwards.
std::unique_ptr<RenderTarget> RenderSystem::detachTarget() { return std::move(target_); }

void RenderSystem::tick(double) {
    if (!target_) return;
    renderFrame();
    target_->backend().present();
}

bool RenderSystem::renderFrame() {
    if (!target_) return false;
    RenderTarget::Backend& backend = target_->backend();
    backend.beginFrame();
    drawScene(backend, target_->width(), target_->height());
    backend.endFrame();
    ++framesRendered_;
    return true;
}

int64_t RenderSystem::shapeImagesBaked() const { return scratch_ ? scratch_->bakery.bakes() : 0; }

Rect RenderSystem::viewport() const {
    return target_ ? letterboxViewport({float(target_->width()), float(target_->height())})
                   : Rect{0, 0, kCanvasWidth, kCanvasHeight};
}

// The negative y scale turns world y up into pixel y down. With a viewport 1920 high and
// orthographicSize 5 there are 192 pixels per unit, so a point one unit above the eye lands 192
// pixels above the viewport's centre. A zero orthographicSize would divide by zero; drawWorld
// returns before calling this then.
Affine2 RenderSystem::worldToTarget(const Camera& camera, Rect vp) {
    // Same mapping as Camera::worldToScreen, shifted into the viewport.
    const float pixelsPerUnit = vp.height / (2.0f * camera.orthographicSize);
    const Vec2 eye = camera.transform().position().xy();
    return Affine2::translation(vp.center()) * Affine2::scale({pixelsPerUnit, -pixelsPerUnit}) *
           Affine2::translation({-eye.x, -eye.y});
}

// The origin is the viewport's bottom left corner. In a viewport 960 pixels high a canvas unit is
// half a pixel, so canvas y 100 lands 50 pixels above yMax.
Affine2 RenderSystem::canvasToTarget(Rect vp) {
    const float pixelsPerUnit = vp.height / kCanvasHeight;
    return Affine2::translation({vp.x, vp.yMax()}) * Affine2::scale({pixelsPerUnit, -pixelsPerUnit});
}

namespace {
// The backend finds uploads by this id, so two textures must not share one. The counter is atomic,
// so concurrent calls still get different ids.
uint64_t nextTextureId() {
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
    // The size is fixed before bake has run, so the bytes it returns have to number width * height
    // * 4.
    data->pendingBake = std::move(bake);
    data->id = nextTextureId();
    return Texture(std::move(data));
}

// A renderer registered again is not added twice, since a second entry would draw it twice in a
// frame.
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
    // drawWorld sorts its own list with itemDrawsBefore, so a change to the drawing order has to
    // go into both comparisons.
    std::sort(order.begin(), order.end(), [](const Renderer* a, const Renderer* b) { return Renderer::drawsBefore(*a, *b); });
    return order;
}

void RenderSystem::drawScene(GeometrySink& sink, int targetWidth, int targetHeight) {
    const Rect vp = letterboxViewport({float(targetWidth), float(targetHeight)});
    const Camera* camera = Camera::main();
    sink.clear(camera ? Color::hex(camera->backgroundColor) : Color::black());
    if (!scratch_) scratch_ = std::make_unique<RenderFrameScratch>(sink);
    ++scratch_->frame;
    ShapeCanvas& canvas = scratch_->canvas;
    // The canvas outlives the call, and this sink can differ from the one it was made with.
    canvas.restart(sink);
    // A GPU pays per triangle; our own rasterizer fills the shapes as cheaply as their images,
    // and more sharply.
    scratch_->bakeShapes = bakeStaticShapes || (target_ && &sink == static_cast<GeometrySink*>(&target_->backend()) &&
                                                !target_->drawsWithOwnRasterizer());
    // The sink is compared with the backend because drawsWithOwnRasterizer describes the attached
    // target; a scene drawn into another sink gets no label images.
    scratch_->labelImages = cacheLabelImages && target_ && &sink == static_cast<GeometrySink*>(&target_->backend()) &&
                            target_->drawsWithOwnRasterizer();
    canvas.setAntialiasing(antialiasing);
    drawWorld(canvas, vp);
    if (overlay_) {
        // drawWorld leaves its last item's transform on the canvas, while the overlay works in
        // target pixels.
        canvas.setTransform(Affine2::identity());
        overlay_(canvas, vp);
    }
    drawUi(canvas, vp);

    // The bars go on last, so whatever spilled past the viewport is covered.
    canvas.setTransform(Affine2::identity());
    // Hard edges end the bars exactly at the viewport; a soft fringe would mix bar colour with the
    // picture there.
    canvas.setAntialiasing(false);
    const Paint bars = Paint::solid(barColor);
    const float w = float(targetWidth), h = float(targetHeight);
    const float left = vp.x, right = vp.xMax(), top = vp.y, bottom = vp.yMax();
    // roundedRect takes a centre and a full size: with left = 656 the bar is centred at x = 328
    // and covers 0 to 656. A side where the viewport touches the target's edge gets no bar.
    if (left > 0) canvas.roundedRect({left * 0.5f, h * 0.5f}, {left, h}, 0, bars);
    if (right < w) canvas.roundedRect({(right + w) * 0.5f, h * 0.5f}, {w - right, h}, 0, bars);
    if (top > 0) canvas.roundedRect({w * 0.5f, top * 0.5f}, {w, top}, 0, bars);
    if (bottom < h) canvas.roundedRect({w * 0.5f, (bottom + h) * 0.5f}, {w, h - bottom}, 0, bars);
    // Flushing comes before the label and bakery clean-up, so triangles still held by the canvas
    // go out while the images they use exist.
    canvas.flush();
    forgetUnusedLabels();
    scratch_->bakery.endFrame();
}

namespace {

// Same rule as Renderer::drawsBefore; bare skeletons and world labels come after the renderers
// they tie with, in hierarchy order.
bool itemDrawsBefore(const WorldItem& a, const WorldItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    // At equal layer and order the larger z is drawn first, so an item at z 5 ends up under one at
    // z 1.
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
            // The large base puts these items after the renderers they tie with. Adding out.size()
            // keeps them in the order found: with three items already listed, the next two get the
            // base plus 3 and plus 4.
            item.serial = UINT64_MAX / 2 + out.size();
            out.push_back(item);
        }
    });
}
}  // namespace

void RenderSystem::drawWorld(ShapeCanvas& canvas, Rect vp) {
    const Camera* camera = Camera::main();
    // Without a usable camera the world is skipped, but drawScene still draws the overlay, the UI
    // and the bars.
    if (!camera || camera->orthographicSize <= 0) return;
    const Affine2 toTarget = worldToTarget(*camera, vp);
    std::vector<WorldItem>& items = scratch_->worldItems;
    items.clear();
    for (Renderer* r : renderers_) {
        if (!r->isActiveAndEnabled()) continue;
        items.push_back({r->sortingLayer, r->orderInLayer, r->transform().position().z, r->creationSerial(), r, nullptr, nullptr});
    }
    if (Engine::exists()) {
        // The persistent scene is collected first, so on a full tie its skeletons and labels are
        // drawn under those of the active scene.
        collectUnregisteredItems(Engine::current().persistentScene(), items);
        collectUnregisteredItems(Engine::current().activeScene(), items);
    }
    std::sort(items.begin(), items.end(), itemDrawsBefore);
    for (const WorldItem& item : items) {
        if (item.renderer) {
            canvas.setTransform(toTarget * worldMatrix(item.renderer->transform()));
            canvas.pushTint(item.renderer->color);
            const auto* shapes = scratch_->bakeShapes ? dynamic_cast<const ShapeRenderer*>(item.renderer) : nullptr;
            // The bakery relies on the transform and tint set just above. When it returns false,
            // the renderer draws its shapes itself under the same state.
            if (!shapes || !scratch_->bakery.draw(*shapes, canvas, canvas.antialiasing())) item.renderer->draw(canvas);
            canvas.popTint();
        } else if (item.text) {
            canvas.setTransform(toTarget * worldMatrix(item.text->transform()));
            // The length of the transformed up vector is the pixels per local unit, whatever the
            // rotation: 192 pixels per world unit and a y scale of 0.5 give 96.
            const Vec2 up = canvas.transform().applyVector({0, 1});
            drawText(*item.text, canvas, up.length(), Color::white());
        } else {
            canvas.setTransform(toTarget * worldMatrix(item.skeleton->transform()));
            drawSkeleton(*item.skeleton, canvas, false);
        }
    }
}

}  // namespace engine
