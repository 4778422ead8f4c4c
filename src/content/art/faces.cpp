// Face skeletons: breathing, recoiling from a blow and breaking into flying pieces; and the
// shard overlay laid over a face when it is struck or breaks.
#include <array>
#include <cmath>
#include <map>

#include "content/art/faces_internal.h"
#include "platform/core/context.h"
#include "platform/core/object.h"

namespace art {

using engine::Affine2;
using engine::Color;
using engine::Paint;
using engine::ShapeCanvas;
using engine::Vec2;
using faces::FaceDesign;
using faces::FaceState;
using kit::Placed;
using kit::Tinted;

namespace {

// These lengths go both into the skeleton's animations and into the drawing below, so progress
// reaches its end when the animation does.
constexpr double kIdleSeconds = 2.0, kHitSeconds = 0.4, kBreakSeconds = 0.6, kShardSeconds = 0.5;
constexpr int kPieces = 6;
constexpr float kPieceRadius = 1.52f;

void drawIdle(ShapeCanvas& c, const FaceDesign& d, float t) {
    // One full sine period fits the 2 s animation, so the loop joins up without a jump.
    const float breath = std::sin(t / float(kIdleSeconds) * 2 * engine::kPi);
    FaceState st;
    // The blink is a short triangle centred on 1.62 s: it starts at 1.53, is half shut at 1.575,
    // shut at 1.62 and open again by 1.71.
    st.blink = kit::clamp01(1 - std::fabs(t - 1.62f) / 0.09f);
    st.mouth = 0.1f + 0.1f * breath;
    // Width and height change in opposite directions, so the face seems to keep its volume as it
    // swells upwards.
    Placed at(c, Affine2::translation({0, 0.03f * breath - 0.03f}) *
                     Affine2::scale({1 - 0.012f * breath, 1 + 0.022f * breath}));
    d.draw(c, st);
}

// A blow from the left pushes the face right and turns it clockwise (and the other way round).
void drawHit(ShapeCanvas& c, const FaceDesign& d, float t, float pushDir) {
    const float u = kit::clamp01(t / float(kHitSeconds));
    // The blow reaches full strength in the first 8 percent, about 0.03 s, then dies away with the
    // square of the time left. At u = 1 the amplitude is zero, so the face is back in its resting
    // place when idle takes over.
    const float rise = kit::clamp01(u / 0.08f), fall = (1 - u) * (1 - u);
    // The cosine makes one and a half swings, so the face rocks past its resting place and back as
    // the amplitude falls.
    const float amp = rise * fall, wobble = std::cos(u * 3 * engine::kPi);
    FaceState st;
    st.hurt = u < 0.6f ? 1.0f : 0.0f;
    st.mouth = 0.9f * amp;
    // With pushDir 1 the face moves right and the negative angle turns it clockwise. The squash
    // ignores the wobble and follows the amplitude alone.
    Placed at(c, Affine2::translation({pushDir * 0.3f * amp * wobble, -0.08f * amp}) *
                     Affine2::rotationDegrees(-pushDir * 12 * amp * wobble) * Affine2::scale({1 + 0.1f * amp, 1 - 0.1f * amp}));
    d.draw(c, st);
}

// The boundary lines between pieces: from near the centre to past the rim, zigzagging. Shared
// by the two pieces either side so that they fit together.
struct Breakup {
    // There is one more entry than pieces: the last boundary is the first again, 360 degrees on,
    // so piece i can read i and i + 1 without wrapping.
    std::array<float, kPieces + 1> angles{};
    std::array<std::array<Vec2, 4>, kPieces + 1> lines{};
};

const Breakup& breakup() {
    static const Breakup b = [] {
        Breakup out;
        for (int i = 0; i <= kPieces; ++i) {
            // The last boundary uses the first one's keys, so the two have the same shape and the
            // circle closes exactly.
            const int k = i % kPieces;
            // Boundaries are 60 degrees apart with up to 14 degrees of jitter each way, so they
            // stay in rising order and a piece is at least 32 degrees wide.
            const float a = -90.0f + 360.0f * float(k) / kPieces + kit::hashRange(uint32_t(k) * 7 + 1, -14, 14);
            // Without the added turn the last piece would end at a smaller angle than it starts,
            // which would break both its arc and the range test in inPiece.
            out.angles[size_t(i)] = a + (i == kPieces ? 360.0f : 0.0f);
            for (int j = 0; j < 4; ++j) {
                const float r = 0.1f + (kPieceRadius + 0.1f) * float(j) / 3.0f;
                // The two end points do not wobble, so the outer end sits at the same angle as the
                // start of the rim's arc. The radii come out as 0.1, 0.64, 1.18 and 1.72.
                const float wobble = j == 0 || j == 3 ? 0 : kit::hashRange(uint32_t(k) * 13 + uint32_t(j), -12, 12);
                out.lines[size_t(i)][size_t(j)] = kit::polar(r, a + wobble);
            }
        }
        return out;
    }();
    return b;
}

std::vector<Vec2> piecePolygon(int i) {
    // The outline goes out along boundary i, round the rim, and back in along boundary i + 1. The
    // second line is walked in reverse so that the polygon does not cross itself.
    const Breakup& b = breakup();
    std::vector<Vec2> pts;
    for (Vec2 p : b.lines[size_t(i)]) pts.push_back(p);
    ShapeCanvas::appendArcPoints(pts, {}, kPieceRadius + 0.1f, b.angles[size_t(i)], b.angles[size_t(i) + 1], 10);
    for (int j = 3; j >= 0; --j) pts.push_back(b.lines[size_t(i) + 1][size_t(j)]);
    return pts;
}

bool inPiece(Vec2 p, int i) {
    const Breakup& b = breakup();
    // The result lies between -180 and 180, while the boundaries start near -90 and run a full
    // turn from there, so the loops bring the angle into that range first.
    float a = std::atan2(p.y, p.x) * engine::kRadToDeg;
    while (a < b.angles[0]) a += 360;
    while (a >= b.angles[0] + 360) a -= 360;
    // The lower end is included and the upper is not, so a point on a boundary belongs to one
    // piece only. The test uses the straight boundary angles and ignores the zigzag, which is
    // enough for picking a feature's piece.
    return a >= b.angles[size_t(i)] && a < b.angles[size_t(i) + 1];
}

void drawCracks(ShapeCanvas& c, float reach) {
    const Breakup& b = breakup();
    for (int i = 0; i < kPieces; ++i) {
        std::vector<Vec2> line;
        // Scaling the points from the centre makes the cracks run outwards along their final shape
        // as reach goes from 0 to 1.
        for (int j = 0; j < 4; ++j) line.push_back(b.lines[size_t(i)][size_t(j)] * std::min(1.0f, reach));
        c.stroke(line, false, 0.07f, palette::kInk);
    }
}

void drawBreak(ShapeCanvas& c, const FaceDesign& d, float t) {
    const float crackEnd = 0.09f;
    // For the first 0.09 s the face stays whole and the cracks spread over it, along the same
    // lines the pieces then part on.
    if (t < crackEnd) {
        FaceState st;
        st.hurt = 1;
        d.draw(c, st);
        drawCracks(c, t / crackEnd);
        return;
    }
    const float u = kit::progress(crackEnd, float(kBreakSeconds), t);
    const Breakup& b = breakup();
    Tinted fade(c, Color{1, 1, 1, 1 - kit::smoothstep(0.55f, 1.0f, u)});
    for (int i = 0; i < kPieces; ++i) {
        const float mid = (b.angles[size_t(i)] + b.angles[size_t(i) + 1]) * 0.5f;
        // This is a rough middle, 0.85 out along the piece's central angle, and serves as the
        // pivot for its spin.
        const Vec2 centroid = kit::polar(0.85f, mid);
        const float spin = (i % 2 ? 1.0f : -1.0f) * kit::hashRange(uint32_t(i) + 40, 120, 260) * u;
        const Vec2 fly = kit::polar(kit::easeOutCubic(u) * kit::hashRange(uint32_t(i) + 60, 1.3f, 2.0f), mid) +
                         Vec2{0, -2.8f * u * u};
        // From right to left: the pivot is moved to the origin, the piece is turned, then it is
        // put back with the flight added. At u = 0 this changes nothing, so the pieces begin
        // exactly where the whole face was.
        Placed at(c, Affine2::translation(centroid + fly) * Affine2::rotationDegrees(spin) * Affine2::translation(centroid * -1.0f));
        const std::vector<Vec2> poly = piecePolygon(i);
        kit::inkPolygon(c, poly, Paint::linear(kit::lighten(d.base, 0.1f), {0, 1.5f}, d.shade, {0, -1.5f}));
        FaceState st;
        st.hurt = 1;
        // The polygon above stands in for the body, and accept lets through just the features
        // whose anchors lie in this piece.
        st.base = false;
        st.accept = [i](Vec2 p) { return inPiece(p, i); };
        d.draw(c, st);
        // The edge is inked again last, over any feature that reaches across the cut.
        c.stroke(poly, true, kit::kInkWorld, palette::kInk);
    }
}

struct FaceKind {
    std::shared_ptr<const engine::SkeletonData> data;
    std::shared_ptr<engine::SkeletonDrawer> drawer;
};

/// The engine's faces: each face's skeleton data and drawer, made once per engine.
struct FaceKinds {
    std::map<std::pair<bool, int>, FaceKind> kinds;
};

const FaceKind& faceKind(int index, bool boss) {
    auto& kinds = engine::context().get<FaceKinds>().kinds;
    const int n = boss ? faces::bossDesignCount() : faces::normalDesignCount();
    // Wrapped before the lookup so that equivalent indexes share one entry.
    index = engine::wrapIndex(index, n);
    // A new entry is empty until the block below fills it. Adding entries to a std::map does not
    // move the others, so references returned earlier stay good.
    auto [it, fresh] = kinds.try_emplace({boss, index});
    if (fresh) {
        const FaceDesign& design = boss ? faces::bossDesign(index) : faces::normalDesign(index);
        it->second.data = engine::SkeletonDataBuilder(std::string("Face_") + design.name)
                              .slot("face", "face")
                              .animation("idle", kIdleSeconds)
                              .animation("hit_left", kHitSeconds)
                              .animation("hit_right", kHitSeconds)
                              .animation("break", kBreakSeconds)
                              .build();
        // The drawer keeps this pointer for as long as it exists, so a design must outlive it. The
        // normal ones come from a constant table.
        const FaceDesign* d = &design;
        it->second.drawer = kit::makeDrawer([d](const engine::SkeletonPose& pose, const engine::SkeletonComponent&,
                                                engine::SkeletonDrawContext& ctx) {
            const kit::Playing p = kit::playing(pose);
            // A blow from the left passes 1 and one from the right -1. Any other state falls back
            // to idle, at time 0 if idle is not playing, so the face does not disappear between
            // animations.
            if (p.is("break")) drawBreak(ctx.canvas, *d, p.seconds);
            else if (p.is("hit_left")) drawHit(ctx.canvas, *d, p.seconds, 1);
            else if (p.is("hit_right")) drawHit(ctx.canvas, *d, p.seconds, -1);
            else drawIdle(ctx.canvas, *d, p.is("idle") ? p.seconds : 0);
        });
    }
    return it->second;
}

// Chips burst from the rim with a white ring flash.
void drawShards(ShapeCanvas& c, float t) {
    const float u = kit::clamp01(t / float(kShardSeconds));
    // The ring takes just the first 35 percent, 0.175 s, on its own 0 to 1 scale.
    if (u < 0.35f) {
        const float v = u / 0.35f;
        c.arc({}, 1.5f + 0.7f * kit::easeOutCubic(v), 0.16f * (1 - v), 0, 360, Paint::solid(Color{1, 1, 1, 0.85f * (1 - v)}));
    }
    Tinted fade(c, Color{1, 1, 1, 1 - kit::smoothstep(0.5f, 1.0f, u)});
    for (int i = 0; i < 22; ++i) {
        const uint32_t s = uint32_t(i) * 31 + 5;
        // More chips fly from the lower half, where blows land.
        const float dir = i < 14 ? kit::hashRange(s, 200, 340) : kit::hashRange(s, -20, 200);
        // The chips start 1.3 from the centre, close to the rim, and not at the middle of the
        // face.
        const float dist = 1.3f + kit::easeOutCubic(u) * kit::hashRange(s + 1, 0.8f, 1.8f);
        const Vec2 at = kit::polar(dist, dir) + Vec2{0, -1.6f * u * u};
        const float size = kit::hashRange(s + 2, 0.12f, 0.26f) * (1 - 0.4f * u);
        const float spin = kit::hashRange(s + 3, -540, 540) * u;
        const Color col = i % 3 == 0 ? palette::kGold : (i % 3 == 1 ? palette::kWhite : Color::hex(0xc8d4ffff));
        Placed p(c, Affine2::translation(at) * Affine2::rotationDegrees(spin));
        kit::inkPolygon(c, std::to_array<Vec2>({{0, size}, {size * 0.8f, -size * 0.6f}, {-size * 0.7f, -size * 0.5f}}),
                        Paint::solid(col), 0.035f);
    }
}

}  // namespace

int normalFaceCount() { return faces::normalDesignCount(); }
int bossFaceCount() { return faces::bossDesignCount(); }

void drawFaceIcon(ShapeCanvas& canvas, Vec2 centre, float diameter, int faceIndex, bool boss) {
    const int count = boss ? bossFaceCount() : normalFaceCount();
    const int index = engine::wrapIndex(faceIndex, count);
    const FaceDesign& design = boss ? faces::bossDesign(index) : faces::normalDesign(index);
    // Horns and crowns reach past the face's radius: leave them room.
    const float scale = diameter * 0.5f / (kFaceRadius * 1.25f);
    // The face's radius takes up 1/1.25, or 80 percent, of half the diameter: an icon of diameter
    // 100 shows a face of radius 40.
    Placed at(canvas, Affine2::trs(centre, 0, {scale, scale}));
    design.draw(canvas, FaceState{});
}

std::string faceName(int faceIndex, bool boss) {
    return boss ? faces::bossDesign(faceIndex).name : faces::normalDesign(faceIndex).name;
}

FaceArt attachFaceArt(engine::GameObject& face, int faceIndex, bool boss) {
    // Faces of the same kind share this data and drawer; each object gets a skeleton component of
    // its own.
    const FaceKind& kind = faceKind(faceIndex, boss);
    FaceArt art;
    art.skeleton = &kit::addWorldSkeleton(face, kind.data, kind.drawer, layer::kFace, 0);
    art.Name = faceName(faceIndex, boss);
    return art;
}

EffectArt attachShardOverlay(engine::GameObject& overlay) {
    return kit::worldEffect(overlay, "FaceShards", "shards", kShardSeconds,
                            [](const engine::SkeletonPose& pose, const engine::SkeletonComponent&,
                               engine::SkeletonDrawContext& ctx) {
                                const kit::Playing p = kit::playing(pose);
                                if (p.is("shards") && p.fraction < 1) drawShards(ctx.canvas, p.seconds);
                            });
}

}  // namespace art
