/*
 * Draws outlined cartoon shapes on a ShapeCanvas and turns plain drawing functions into skeletons,
 * effects and UI images. The shape helpers either lay a larger ink shape under the fill or add the
 * outline to the shape itself. For an effect, a DrawFn is wrapped in a drawer, attached to an
 * object along with freshly built one-animation data, and described by the returned EffectArt;
 * while drawing, such a function can ask playing() how far a track has run. The only state kept
 * between calls is the per-engine table of UI look ids.
 */
#include "content/art/art_kit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "platform/core/context.h"
#include "platform/core/object.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_canvas.h"

namespace art::kit {

using engine::Color;
using engine::Paint;
using engine::ShapeCanvas;
using engine::Vec2;

// ---- numbers -------------------------------------------------------------------------------

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
float smoothstep(float e0, float e1, float x) {
    // The edges must differ, since their difference is the divisor. e0 may lie above e1, which
    // makes the ramp fall: from 1 to 0, x = 0.25 gives t = 0.75 and a result of 0.84375.
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// An empty or reversed span becomes a step at b instead of a division by zero: progress(2, 2, 1.9)
// is 0 and progress(2, 2, 2) is 1.
float progress(float a, float b, float x) { return b > a ? clamp01((x - a) / (b - a)) : (x >= b ? 1.0f : 0.0f); }
float easeOutCubic(float t) {
    // t becomes the distance still to go, and its cube shrinks quickly: halfway through, the
    // result is already 1 - 0.125 = 0.875.
    t = 1 - clamp01(t);
    return 1 - t * t * t;
}
float easeInCubic(float t) {
    t = clamp01(t);
    return t * t * t;
}
float easeInOutSine(float t) { return 0.5f - 0.5f * std::cos(clamp01(t) * engine::kPi); }
float easeOutBack(float t, float s) {
    // t now runs from -1 to 0, so the curve starts at 0 and ends at exactly 1 for any s. With s =
    // 1.70158 the halfway value is 0.25 * 0.35079 + 1, about 1.088, so callers must cope with
    // results above 1.
    t = clamp01(t) - 1;
    return t * t * ((s + 1) * t + s) + 1;
}
float hash01(uint32_t x) {
    // A small integer hash (lowbias32); enough for scattering shapes.
    x ^= x >> 16;
    // The unsigned products wrap at 32 bits, which the mixing relies on. Seed 0 passes through
    // every step as 0, so it yields exactly 0.
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    // A float holds 24 bits exactly, so dropping the low 8 keeps the largest result at 16777215 /
    // 16777216. Dividing all 32 bits could round up to 1.
    return float(x >> 8) / float(1u << 24);
}
float hashRange(uint32_t seed, float lo, float hi) { return lo + (hi - lo) * hash01(seed); }
Vec2 polar(float r, float deg) {
    const float a = deg * engine::kDegToRad;
    return {r * std::cos(a), r * std::sin(a)};
}
Vec2 rotate(Vec2 v, float deg) {
    const float a = deg * engine::kDegToRad, c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// ---- colours -------------------------------------------------------------------------------

Color mix(Color a, Color b, float t) { return engine::lerpColor(a, b, t); }
// The white takes c's own alpha, so blending leaves the alpha unchanged; darken does the same with
// black.
Color lighten(Color c, float t) { return mix(c, Color{1, 1, 1, c.a}, t); }
Color darken(Color c, float t) { return mix(c, Color{0, 0, 0, c.a}, t); }
// Scales the existing alpha instead of replacing it: 0.8 with a = 0.5 becomes 0.4.
Color alpha(Color c, float a) { return c.withAlpha(c.a * a); }

// ---- inked shapes --------------------------------------------------------------------------

void inkPolygon(ShapeCanvas& c, std::span<const Vec2> pts, const Paint& fill, float ink, Color inkColor) {
    c.fillPolygon(pts, fill);
    if (ink > 0) c.stroke(pts, true, ink, inkColor);
}
void inkCircle(ShapeCanvas& c, Vec2 centre, float r, const Paint& fill, float ink, Color inkColor) {
    // The full ink disc goes down first and the smaller fill covers its middle, leaving a ring
    // centred on r. For r = 0.5 and ink = 0.05 the radii are 0.525 and 0.475. A translucent fill
    // lets the ink show through.
    if (ink > 0) c.circle(centre, r + ink * 0.5f, Paint::solid(inkColor));
    c.circle(centre, r - ink * 0.5f, fill);
}
void inkArc(ShapeCanvas& c, Vec2 centre, float outer, float thickness, float a0, float a1, const Paint& fill, float ink,
            Color inkColor) {
    engine::Shape s = engine::Shape::arc(centre, outer, thickness, a0, a1, fill);
    if (ink > 0) s.withOutline(inkColor, ink);
    c.draw(s);
}
void inkRoundedRect(ShapeCanvas& c, Vec2 centre, Vec2 size, float corner, const Paint& fill, float ink,
                    Color inkColor) {
    if (ink > 0) c.roundedRect(centre, size + Vec2{ink, ink}, corner + ink * 0.5f, Paint::solid(inkColor));
    // The inner corner shrinks with the inner box and stops at 0, as a corner smaller than half
    // the ink would otherwise turn negative.
    c.roundedRect(centre, size - Vec2{ink, ink}, std::max(0.0f, corner - ink * 0.5f), fill);
}
void inkLine(ShapeCanvas& c, Vec2 a, Vec2 b, float width, Color color, float ink, Color inkColor) {
    // The ink lies wholly outside the coloured line, which keeps its full width: width 0.1 with
    // ink 0.05 covers 0.2 in total.
    if (ink > 0) c.line(a, b, width + ink * 2, Paint::solid(inkColor), engine::LineCap::Round);
    c.line(a, b, width, Paint::solid(color), engine::LineCap::Round);
}
void glow(ShapeCanvas& c, Vec2 centre, float radius, Color color) {
    // The outer stop keeps the same red, green and blue and only drops the alpha to 0.
    c.circle(centre, radius, Paint::radial(color, centre, color.withAlpha(0), radius));
}
std::vector<Vec2> starPoints(Vec2 centre, int spikes, float inner, float outer, float rot) {
    std::vector<Vec2> out;
    out.reserve(size_t(spikes) * 2);
    // Even steps are tips and odd ones notches, 180 / spikes degrees apart: 36 for five spikes.
    // Zero spikes give an empty list.
    for (int i = 0; i < spikes * 2; ++i)
        out.push_back(centre + polar(i % 2 ? inner : outer, rot + 180.0f * float(i) / float(spikes)));
    return out;
}
std::vector<Vec2> circlePoints(Vec2 centre, float radius, int segments, float startDeg) {
    std::vector<Vec2> out;
    out.reserve(size_t(segments));
    // The last point stops one step short of the first, so users of the outline have to close it.
    for (int i = 0; i < segments; ++i) out.push_back(centre + polar(radius, startDeg + 360.0f * float(i) / float(segments)));
    return out;
}
std::vector<Vec2> mirrored(std::span<const Vec2> right) {
    std::vector<Vec2> out(right.begin(), right.end());
    // Walking back up keeps the outline in one continuous order. Points on the axis are not
    // repeated: eight points with both ends at x = 0 give 8 + 6 = 14.
    for (auto it = right.rbegin(); it != right.rend(); ++it)
        if (std::fabs(it->x) > 1e-5f) out.push_back({-it->x, it->y});
    return out;
}

void coin(ShapeCanvas& c, Vec2 centre, float r, float spin, float ink) {
    // The sign of spin is dropped, and the floor keeps an edge-on coin visible as a sliver.
    const float sx = std::max(0.12f, std::fabs(spin));
    Placed at(c, engine::Affine2::translation(centre) * engine::Affine2::scale({sx, 1}));
    const Color light = sx < 0.4f ? palette::kGoldDark : Color::hex(0xffe27aff);
    // The squash also thins the ink at the sides, so it is widened beforehand, at most to double.
    // At sx = 0.5, ink 0.05 is drawn as 0.1 and ends up 0.05 wide at the sides.
    inkCircle(c, {}, r, Paint::linear(light, {0, r}, palette::kGoldDark, {0, -r}), ink / std::max(sx, 0.5f));
    // A coin this narrow gets no rim, star or highlight. The transform is still popped, because
    // the destructor of `at` runs on this return too.
    if (sx < 0.3f) return;
    c.arc({}, r * 0.78f, r * 0.12f, 0, 360, Paint::solid(alpha(palette::kGoldDark, 0.9f)));
    // The star's ten points on the stack: coins are drawn every frame.
    constexpr int kSpikes = 5;
    const float inner = r * 0.24f, outer = r * 0.52f, rotationDeg = 90;  // a point upwards
    std::array<Vec2, 2 * kSpikes> star;
    for (int i = 0; i < 2 * kSpikes; ++i)
        star[size_t(i)] = Vec2{0, -r * 0.02f} + polar(i % 2 ? inner : outer, rotationDeg + 180.0f * float(i) / float(kSpikes));
    c.fillPolygon(star, Paint::solid(Color::hex(0xfff2b0ff)));
    c.arc({}, r * 0.92f, r * 0.14f, 100, 160, Paint::solid(Color{1, 1, 1, 0.75f}));
}

void rays(ShapeCanvas& c, Vec2 centre, float radius, int count, float rotationDeg, Color color) {
    // Half a wedge is a quarter of the spacing, so wedges and gaps are equally wide. With count =
    // 12, rays start every 30 degrees and each spans 15.
    const float half = 180.0f / float(count) * 0.5f;
    for (int i = 0; i < count; ++i) {
        const float a = rotationDeg + 360.0f * float(i) / float(count);
        const std::array<Vec2, 3> ray{centre, centre + polar(radius, a - half), centre + polar(radius, a + half)};
        c.fillPolygon(ray, Paint::solid(color));
    }
}

// ---- skeletons ------------------------------------------------------------------------------

namespace {
class FunctionDrawer final : public engine::SkeletonDrawer {
public:
    explicit FunctionDrawer(DrawFn fn) : fn_(std::move(fn)) {}
    void draw(const engine::SkeletonPose& pose, const engine::SkeletonComponent& skeleton,
              engine::SkeletonDrawContext& context) override {
        fn_(pose, skeleton, context);
    }

private:
    DrawFn fn_;
};
}  // namespace

std::shared_ptr<engine::SkeletonDrawer> makeDrawer(DrawFn draw) { return std::make_shared<FunctionDrawer>(std::move(draw)); }

Playing playing(const engine::SkeletonPose& pose, int track) {
    // The first entry with the wanted index wins; without one, the default result has playing
    // false and is() fails for any name.
    for (const engine::TrackPose& t : pose.tracks) {
        if (t.trackIndex != track) continue;
        Playing p;
        p.playing = true;
        // The name is a view, so the result must not outlive the text behind the track's name.
        p.name = t.animationName;
        p.seconds = float(t.timeSeconds);
        p.duration = float(t.durationSeconds);
        // A zero-length animation counts as finished, which also avoids dividing by zero.
        p.fraction = p.duration > 0 ? clamp01(p.seconds / p.duration) : 1.0f;
        return p;
    }
    return {};
}

engine::SkeletonAnimation& addWorldSkeleton(engine::GameObject& object, std::shared_ptr<const engine::SkeletonData> data,
                                            std::shared_ptr<engine::SkeletonDrawer> drawer, int sortingLayer,
                                            int orderInLayer) {
    auto& renderer = object.addComponent<engine::SkeletonRenderer>();
    renderer.sortingLayer = sortingLayer;
    renderer.orderInLayer = orderInLayer;
    auto& skeleton = object.addComponent<engine::SkeletonAnimation>();
    skeleton.drawer = std::move(drawer);
    skeleton.setSkeletonData(std::move(data));
    return skeleton;
}

engine::SkeletonGraphic& addUiSkeleton(engine::GameObject& object, std::shared_ptr<const engine::SkeletonData> data,
                                       std::shared_ptr<engine::SkeletonDrawer> drawer, Vec2 rectSize) {
    // An existing RectTransform keeps its size, and rectSize is then ignored.
    if (!object.getComponent<engine::RectTransform>()) object.addComponent<engine::RectTransform>().sizeDelta = rectSize;
    auto& skeleton = object.addComponent<engine::SkeletonGraphic>();
    skeleton.drawer = std::move(drawer);
    skeleton.setSkeletonData(std::move(data));
    return skeleton;
}

EffectArt worldEffect(engine::GameObject& object, const std::string& skeletonName, const std::string& animation,
                      double seconds, DrawFn draw, int orderInLayer) {
    // The same seconds value goes into the animation and into the returned EffectArt, so the two
    // durations agree.
    auto data = engine::SkeletonDataBuilder(skeletonName).animation(animation, seconds).build();
    EffectArt e;
    e.skeleton = &addWorldSkeleton(object, std::move(data), makeDrawer(std::move(draw)), layer::kEffects, orderInLayer);
    e.animationName = animation;
    e.durationSeconds = seconds;
    return e;
}

EffectArt uiEffect(engine::GameObject& object, const std::string& skeletonName, const std::string& animation,
                   double seconds, DrawFn draw, Vec2 rectSize, std::vector<engine::EventKey> keys) {
    auto data = engine::SkeletonDataBuilder(skeletonName).animation(animation, seconds, std::move(keys)).build();
    EffectArt e;
    e.skeleton = &addUiSkeleton(object, std::move(data), makeDrawer(std::move(draw)), rectSize);
    e.animationName = animation;
    e.durationSeconds = seconds;
    return e;
}

// ---- UI looks ---------------------------------------------------------------------------------

namespace {
struct RegisteredLooks {
    std::map<std::string, int> idByKey;
};
}  // namespace

int registeredLookId(const std::string& key, UiLook look) {
    std::map<std::string, int>& ids = engine::context().get<RegisteredLooks>().idByKey;
    // The first look registered under a key stays: later calls get its id and their own look is
    // dropped. Different looks therefore need different keys.
    if (auto it = ids.find(key); it != ids.end()) return it->second;
    // The callback owns the look and runs long after this call, so the look must not hold
    // references to the caller's locals.
    const int id = engine::RenderSystem::registerUiDrawCallback(
        [look = std::move(look)](ShapeCanvas& c, const engine::UiImageDraw& d) {
            Tinted tint(c, d.color);
            look(c, d.rect);
        });
    ids.emplace(key, id);
    return id;
}

}  // namespace art::kit
