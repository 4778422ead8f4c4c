#pragma once
// The toolbox every art family draws with: inked shapes, colour and easing helpers, skeleton
// wiring, bold words and textures baked from vector drawings. Internal to src/content/art.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/art/art.h"
#include "platform/render/render_affine.h"
#include "platform/render/render_canvas.h"
#include "platform/render/render_components.h"
#include "platform/render/render_skeleton.h"
#include "platform/animation/skeleton_animation.h"

namespace art::kit {

// ---- numbers -------------------------------------------------------------------------------

float clamp01(float x);
/// 0 below edge0, 1 above edge1, smooth between.
float smoothstep(float edge0, float edge1, float x);
/// Where x lies between a and b, clamped to 0..1.
float progress(float a, float b, float x);
float easeOutCubic(float t);
float easeInCubic(float t);
float easeInOutSine(float t);
/// Overshoots past 1 before settling (pop-in).
float easeOutBack(float t, float overshoot = 1.70158f);
/// A stable pseudo-random value in [0, 1) for a seed (same seed, same value, every run).
float hash01(uint32_t seed);
/// hash01 mapped to [lo, hi).
float hashRange(uint32_t seed, float lo, float hi);
engine::Vec2 polar(float radius, float degrees);
engine::Vec2 rotate(engine::Vec2 v, float degrees);

// ---- colours -------------------------------------------------------------------------------

engine::Color mix(engine::Color a, engine::Color b, float t);
/// Towards white / towards black by t, alpha kept.
engine::Color lighten(engine::Color c, float t);
engine::Color darken(engine::Color c, float t);
engine::Color alpha(engine::Color c, float a);

// ---- inked shapes (fill, then a dark outline centred on the edge) --------------------------

/// Outline width of world objects at their natural size, in world units.
inline constexpr float kInkWorld = 0.05f;

void inkPolygon(engine::ShapeCanvas& c, std::span<const engine::Vec2> points, const engine::Paint& fill,
                float ink = kInkWorld, engine::Color inkColor = palette::kInk);
void inkCircle(engine::ShapeCanvas& c, engine::Vec2 centre, float radius, const engine::Paint& fill,
               float ink = kInkWorld, engine::Color inkColor = palette::kInk);
/// A band from outerRadius - thickness to outerRadius, startDeg..endDeg counter-clockwise.
void inkArc(engine::ShapeCanvas& c, engine::Vec2 centre, float outerRadius, float thickness, float startDeg,
            float endDeg, const engine::Paint& fill, float ink = kInkWorld, engine::Color inkColor = palette::kInk);
void inkRoundedRect(engine::ShapeCanvas& c, engine::Vec2 centre, engine::Vec2 size, float corner,
                    const engine::Paint& fill, float ink = kInkWorld, engine::Color inkColor = palette::kInk);
/// A thick line with an ink border: drawn as a wider ink line under the coloured one.
void inkLine(engine::ShapeCanvas& c, engine::Vec2 a, engine::Vec2 b, float width, engine::Color color,
             float ink = kInkWorld, engine::Color inkColor = palette::kInk);
/// A soft glow: a radial disc from colour at the centre to transparent at radius.
void glow(engine::ShapeCanvas& c, engine::Vec2 centre, float radius, engine::Color color);
/// A star with points spikes between inner and outer radius.
std::vector<engine::Vec2> starPoints(engine::Vec2 centre, int spikes, float innerRadius, float outerRadius,
                                     float rotationDeg = 90);
/// Points of a regular polygon / circle outline.
std::vector<engine::Vec2> circlePoints(engine::Vec2 centre, float radius, int segments, float startDeg = 0);
/// An outline mirrored about x = 0: the given right half (top to bottom) and its mirror.
std::vector<engine::Vec2> mirrored(std::span<const engine::Vec2> rightHalfTopToBottom);

/// Pushes a transform / tint for the life of the scope.
class Placed {
public:
    Placed(engine::ShapeCanvas& canvas, const engine::Affine2& local) : canvas_(canvas) { canvas_.pushTransform(local); }
    ~Placed() { canvas_.popTransform(); }
    Placed(const Placed&) = delete;
    Placed& operator=(const Placed&) = delete;

private:
    engine::ShapeCanvas& canvas_;
};
/// A UI look: draws into the image's rect (canvas units) on the given canvas.
using UiLook = std::function<void(engine::ShapeCanvas&, const engine::Rect&)>;
/// The renderer's id of the look registered under key, registering it (tinted by the image's
/// colour) on its first use in this engine. Ids are kept per engine: the renderer's registry is.
int registeredLookId(const std::string& key, UiLook look);

class Tinted {
public:
    Tinted(engine::ShapeCanvas& canvas, engine::Color tint) : canvas_(canvas) { canvas_.pushTint(tint); }
    ~Tinted() { canvas_.popTint(); }
    Tinted(const Tinted&) = delete;
    Tinted& operator=(const Tinted&) = delete;

private:
    engine::ShapeCanvas& canvas_;
};

/// A gold coin of the given radius; spin (-1..1) squashes it horizontally as it turns.
void coin(engine::ShapeCanvas& c, engine::Vec2 centre, float radius, float spin = 1, float ink = kInkWorld);
/// Rays from a centre: count wedges alternating with gaps, turned by rotationDeg.
void rays(engine::ShapeCanvas& c, engine::Vec2 centre, float radius, int count, float rotationDeg, engine::Color color);

// ---- skeletons ------------------------------------------------------------------------------

using DrawFn = std::function<void(const engine::SkeletonPose&, const engine::SkeletonComponent&,
                                  engine::SkeletonDrawContext&)>;
/// A drawer from a function (one per kind of skeleton, shared by every instance).
std::shared_ptr<engine::SkeletonDrawer> makeDrawer(DrawFn draw);

/// What track 0 shows: the animation's name and time; playing is false with nothing on it.
struct Playing {
    bool playing = false;
    std::string_view name;
    float seconds = 0;
    float duration = 0;
    /// seconds / duration, 0..1 (1 once a non-looping animation holds its end).
    float fraction = 0;
    bool is(std::string_view animation) const { return playing && name == animation; }
};
Playing playing(const engine::SkeletonPose& pose, int track = 0);

/// Adds a world skeleton with its drawer and a SkeletonRenderer for its place in the order.
engine::SkeletonAnimation& addWorldSkeleton(engine::GameObject& object, std::shared_ptr<const engine::SkeletonData> data,
                                            std::shared_ptr<engine::SkeletonDrawer> drawer, int sortingLayer,
                                            int orderInLayer);
/// Adds a UI skeleton with its drawer, and a RectTransform of rectSize canvas units if missing.
engine::SkeletonGraphic& addUiSkeleton(engine::GameObject& object, std::shared_ptr<const engine::SkeletonData> data,
                                       std::shared_ptr<engine::SkeletonDrawer> drawer, engine::Vec2 rectSize);
/// A one-animation effect on a world object.
EffectArt worldEffect(engine::GameObject& object, const std::string& skeletonName, const std::string& animation,
                      double seconds, DrawFn draw, int orderInLayer = 0);
EffectArt uiEffect(engine::GameObject& object, const std::string& skeletonName, const std::string& animation,
                   double seconds, DrawFn draw, engine::Vec2 rectSize, std::vector<engine::EventKey> keys = {});

// ---- words and baked textures ---------------------------------------------------------------

/// Bold word look: a vertical gradient fill, a dark outline and a drop shadow.
struct WordStyle {
    engine::Color top = palette::kWhite;
    engine::Color bottom = palette::kGold;
    engine::Color outline = palette::kInk;
};
/// The word as a texture, kept per text and style in the engine's context. Its aspect is width / height.
engine::Texture wordTexture(const std::string& text, const WordStyle& style);
/// The baked words' pixels are kept to this many bytes (RGBA), the least recently drawn going first.
inline constexpr size_t kWordCacheBytes = size_t(8) << 20;
/// What the context's baked words hold now: their RGBA bytes and how many.
size_t wordCacheBytes();
size_t wordCacheCount();
/// Draws a word centred at centre, height local units tall (width follows the aspect).
void drawWord(engine::ShapeCanvas& c, const std::string& text, engine::Vec2 centre, float height,
              const WordStyle& style, float rotationDeg = 0, engine::Color tint = engine::Color::white());

/// A new width x height texture that draw paints: the canvas maps pixels, origin top left, y
/// down. The painting waits for the first frame that shows the texture (a run that never draws
/// never paints it), so draw is kept and must own whatever it reads.
engine::Texture bakeTexture(int width, int height, std::function<void(engine::ShapeCanvas&)> draw);
/// The same with a y-up frame of the given size in local units centred on the texture.
engine::Texture bakeCentred(int width, int height, engine::Vec2 localSize, std::function<void(engine::ShapeCanvas&)> draw);

}  // namespace art::kit

namespace art::kit {

/// Shapes collected for a ShapeRenderer (static looks: knives, segments, coins, marbles), with
/// the same inked helpers as the immediate ones above. Drawn in list order.
class ShapeList {
public:
    std::vector<engine::Shape> shapes;

    void polygon(std::vector<engine::Vec2> points, const engine::Paint& fill, float ink = kInkWorld,
                 engine::Color inkColor = palette::kInk);
    void circle(engine::Vec2 centre, float radius, const engine::Paint& fill, float ink = kInkWorld,
                engine::Color inkColor = palette::kInk);
    void arc(engine::Vec2 centre, float outerRadius, float thickness, float startDeg, float endDeg,
             const engine::Paint& fill, float ink = kInkWorld, engine::Color inkColor = palette::kInk);
    void roundedRect(engine::Vec2 centre, engine::Vec2 size, float corner, const engine::Paint& fill,
                     float ink = kInkWorld, engine::Color inkColor = palette::kInk);
    /// A plain line; with ink > 0 an ink line twice as wide is laid under it.
    void line(engine::Vec2 a, engine::Vec2 b, float width, engine::Color color, float ink = 0,
              engine::Color inkColor = palette::kInk);
    /// A polyline as a chain of round-capped lines.
    void polyline(const std::vector<engine::Vec2>& points, float width, engine::Color color);

    void drawTo(engine::ShapeCanvas& canvas) const;
    /// Adds a ShapeRenderer with these shapes to the object.
    engine::ShapeRenderer& attachTo(engine::GameObject& object, int sortingLayer, int orderInLayer) const;
};

}  // namespace art::kit
