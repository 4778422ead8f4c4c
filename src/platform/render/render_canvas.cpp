/*
 * Turns shapes, images and meshes into coloured triangles in pixels and hands them to a
 * GeometrySink in batches. Most shapes are first built as an outline in local units and passed to
 * fillLocal, while arc bands, images and meshes write their vertices directly. Positions and tints
 * are resolved as vertices are added, so changing the transform or tint needs no flush, but a new
 * texture or clip does. Code that writes vertices must call beginVertices first and build its
 * indices on the base it returns, because that call may empty the batch. The scratch vectors are
 * shared between methods, so their contents last only until the next shape reuses them.
 */
#include "platform/render/render_canvas.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

namespace engine {
namespace {
// Batches are handed over before they reach this many vertices, which keeps one
// SDL_RenderGeometry call a manageable size for the software rasteriser's buffers.
constexpr size_t kMaxBatchVertices = 1 << 15;
// A quad whose texture coordinates repeat is split into at most this many cells per axis.
constexpr int kMaxRepeatCellsPerAxis = 16;

// A regular polygon inscribed in a circle is smaller than the circle; pushing its corners out
// by this factor gives it the circle's area, so a round shape keeps its size on screen.
float fairRadius(float radius, float sweepDegrees, int segments) {
    // The polygon's area is to the circle's as sin(step) is to step, and area grows with the
    // square of the radius, hence the root below. With 8 segments over 360 degrees, step is 0.785
    // and the factor about 1.054, so radius 10 becomes 10.54.
    const float step = std::fabs(sweepDegrees) * kDegToRad / float(segments);
    // A zero step would divide zero by zero, and from half a turn per segment the sine is no
    // longer positive.
    if (step <= 0 || step >= kPi) return radius;
    return radius * std::sqrt(step / std::sin(step));
}
}  // namespace

// ---- Shape constructors ----

Shape Shape::polygon(std::vector<Vec2> localPoints, Paint paint) {
    Shape s;
    s.kind = Kind::Polygon;
    s.points = std::move(localPoints);
    s.fill = paint;
    return s;
}
Shape Shape::circle(Vec2 centre, float radius, Paint paint) {
    Shape s;
    s.kind = Kind::Circle;
    s.centre = centre;
    s.radius = radius;
    s.fill = paint;
    return s;
}
Shape Shape::ring(Vec2 centre, float outerRadius, float thickness, Paint paint) {
    // Full rings and partial arcs share Kind::Ring; draw tells them apart by their sweep. The
    // radius is the outer edge and the thickness goes inwards.
    return arc(centre, outerRadius, thickness, 0, 360, paint);
}
Shape Shape::arc(Vec2 centre, float outerRadius, float thickness, float startDegrees, float endDegrees, Paint paint) {
    Shape s;
    s.kind = Kind::Ring;
    s.centre = centre;
    s.radius = outerRadius;
    s.thickness = thickness;
    s.startDegrees = startDegrees;
    s.endDegrees = endDegrees;
    s.fill = paint;
    return s;
}
Shape Shape::roundedRect(Vec2 centre, Vec2 size, float cornerRadius, Paint paint) {
    Shape s;
    s.kind = Kind::RoundedRect;
    s.centre = centre;
    s.size = size;
    s.cornerRadius = cornerRadius;
    s.fill = paint;
    return s;
}
Shape Shape::line(Vec2 start, Vec2 end, float width, Paint paint, LineCap cap) {
    Shape s;
    s.kind = Kind::Line;
    s.start = start;
    s.end = end;
    s.width = width;
    s.fill = paint;
    s.cap = cap;
    return s;
}

// ---- state ----

ShapeCanvas::ShapeCanvas(GeometrySink& sink) : sink_(&sink) {}

void ShapeCanvas::restart(GeometrySink& sink) {
    // Triangles still queued belong to the old sink, so they must go out before the pointer
    // changes.
    flush();
    sink_ = &sink;
    // Shrinking to one entry also discards pushes that were never popped, and leaves the base
    // entry that back() depends on.
    transforms_.resize(1);
    transforms_[0] = Affine2::identity();
    tints_.resize(1);
    tints_[0] = Color::white();
    antialias_ = true;
    // The sink isn't told about this reset, so the one passed in has to start without a clip.
    clip_.reset();
    screenFill_.reset();
    batchTexture_ = nullptr;
}

// The last batch is sent from here, so the sink must outlive the canvas.
ShapeCanvas::~ShapeCanvas() { flush(); }

// The new map goes on the right, so it is applied first and the enclosing transforms after it.
void ShapeCanvas::pushTransform(const Affine2& local) { transforms_.push_back(transforms_.back() * local); }

void ShapeCanvas::popTransform() {
    assert(transforms_.size() > 1 && "popTransform without a matching push");
    transforms_.pop_back();
}

void ShapeCanvas::setClip(std::optional<PixelClip> clip) {
    if (clip == clip_) return;
    // Queued triangles were drawn under the old clip and must reach the sink before it changes. An
    // equal clip returns above and leaves the batch whole.
    flush();
    clip_ = clip;
    sink_->setClip(clip_ ? &*clip_ : nullptr);
}

// Gives the box, in current local units, that holds the whole screen fill. All four corners are
// mapped because a rotation can make any of them the extreme: a 100 by 100 screen under a 45
// degree turn needs a box about 141 on a side. A singular transform inverts to the identity, so
// the rectangle then comes back unchanged.
std::optional<Rect> ShapeCanvas::screenCover() const {
    if (!screenFill_) return std::nullopt;
    const Affine2 toLocal = transform().inverse();
    const Rect& s = *screenFill_;
    const Vec2 corners[] = {toLocal.apply(s.min()), toLocal.apply({s.xMax(), s.y}), toLocal.apply(s.max()),
                            toLocal.apply({s.x, s.yMax()})};
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2 p : corners) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void ShapeCanvas::pushTint(Color tint) { tints_.push_back(tints_.back() * tint); }

void ShapeCanvas::popTint() {
    assert(tints_.size() > 1 && "popTint without a matching push");
    tints_.pop_back();
}

// Makes room for count vertices in one batch and returns the index of the first. With 32766
// queued, a request for 4 would pass 32768, so the batch is sent and the result is 0. A request
// larger than the limit still goes through, as one batch of its own.
int ShapeCanvas::beginVertices(const TextureData* texture, int count) {
    if (texture != batchTexture_ || vertices_.size() + size_t(count) > kMaxBatchVertices) {
        flush();
        batchTexture_ = texture;
        if (texture) (void)texture->pixels();  // an image baked on first use is baked before any sink reads it
    }
    return int(vertices_.size());
}

void ShapeCanvas::addVertex(Vec2 px, Color c, Vec2 uv) { vertices_.push_back({px, c, uv}); }

void ShapeCanvas::addTriangle(int i0, int i1, int i2) {
    indices_.push_back(i0);
    indices_.push_back(i1);
    indices_.push_back(i2);
    // A running total: neither flush nor restart sets it back.
    ++triangleCount_;
}

// batchTexture_ is kept, so further vertices with the same texture simply start the next batch.
void ShapeCanvas::flush() {
    if (!indices_.empty()) sink_->drawTriangles(batchTexture_, vertices_, indices_);
    vertices_.clear();
    indices_.clear();
}

// ---- outline paths ----

int ShapeCanvas::circleSegments(float radiusLocal, float pixelsPerUnit, float sweepDegrees) {
    // Chord error e = r (1 - cos(pi / n)); a quarter pixel keeps edges smooth without
    // wasting triangles on small circles.
    constexpr float kTolerancePx = 0.25f;
    // Solving the chord error for n gives pi / acos(1 - e / r). A radius of 10 pixels gives pi /
    // acos(0.975), about 14.02, so 15 segments for a full circle; a 90 degree sweep takes a
    // quarter of that, 3.75, rounded up to 4.
    const float radiusPx = std::fabs(radiusLocal * pixelsPerUnit);
    const float sweep = std::clamp(std::fabs(sweepDegrees), 0.0f, 360.0f) / 360.0f;
    int full = 8;
    if (radiusPx > kTolerancePx) full = int(std::ceil(kPi / std::acos(std::max(-1.0f, 1 - kTolerancePx / radiusPx))));
    full = std::clamp(full, 8, 256);
    return std::max(2, int(std::ceil(float(full) * sweep)));
}

void ShapeCanvas::appendArcPoints(std::vector<Vec2>& out, Vec2 centre, float radius, float startDegrees,
                                  float endDegrees, int segments) {
    // Both ends are included, so this appends segments + 1 points, and a full turn repeats its
    // first point. An end below the start walks the arc backwards. segments must not be zero.
    for (int i = 0; i <= segments; ++i) {
        const float deg = lerp(startDegrees, endDegrees, float(i) / float(segments));
        const float r = deg * kDegToRad;
        out.push_back({centre.x + radius * std::cos(r), centre.y + radius * std::sin(r)});
    }
}

void ShapeCanvas::roundedRectPath(std::vector<Vec2>& out, Vec2 centre, Vec2 size, float cornerRadius,
                                  float pixelsPerUnit) {
    const float hw = std::fabs(size.x) * 0.5f, hh = std::fabs(size.y) * 0.5f;
    // The radius can't exceed half the shorter side: a 10 by 4 box asked for radius 5 gets 2,
    // which makes its short ends half circles. Neighbouring arcs then meet and repeat the point
    // they share.
    const float r = std::clamp(cornerRadius, 0.0f, std::min(hw, hh));
    if (r <= 0) {
        out.insert(out.end(), {{centre.x - hw, centre.y - hh}, {centre.x + hw, centre.y - hh},
                               {centre.x + hw, centre.y + hh}, {centre.x - hw, centre.y + hh}});
        return;
    }
    const int seg = circleSegments(r, pixelsPerUnit, 90);
    // Counter-clockwise from the bottom-right corner.
    appendArcPoints(out, {centre.x + hw - r, centre.y - hh + r}, r, -90, 0, seg);
    appendArcPoints(out, {centre.x + hw - r, centre.y + hh - r}, r, 0, 90, seg);
    appendArcPoints(out, {centre.x - hw + r, centre.y + hh - r}, r, 90, 180, seg);
    appendArcPoints(out, {centre.x - hw + r, centre.y - hh + r}, r, 180, 270, seg);
}

// ---- shapes ----

void ShapeCanvas::draw(const Shape& shape) {
    if (!shape.visible) return;
    const Outline& o = shape.outline;
    switch (shape.kind) {
        case Shape::Kind::Polygon:
            fillPolygon(shape.points, shape.fill);
            if (o.width > 0) stroke(shape.points, true, o.width, o.color);
            break;
        case Shape::Kind::Circle:
            circle(shape.centre, shape.radius, shape.fill);
            // The band is centred on the circle's edge: radius 10 with an outline of 2 covers 9 to
            // 11. It is drawn after the fill so that it lies on top.
            if (o.width > 0) arc(shape.centre, shape.radius + o.width * 0.5f, o.width, 0, 360, Paint::solid(o.color));
            break;
        case Shape::Kind::Ring:
            arc(shape.centre, shape.radius, shape.thickness, shape.startDegrees, shape.endDegrees, shape.fill);
            if (o.width > 0) {
                // A full ring has two separate edges, so each gets its own band. A partial one has
                // a single closed edge, followed by one path.
                const bool full = std::fabs(shape.endDegrees - shape.startDegrees) >= 360;
                const float inner = std::max(0.0f, shape.radius - shape.thickness);
                if (full) {
                    arc(shape.centre, shape.radius + o.width * 0.5f, o.width, 0, 360, Paint::solid(o.color));
                    if (inner > 0) arc(shape.centre, inner + o.width * 0.5f, o.width, 0, 360, Paint::solid(o.color));
                } else {
                    std::vector<Vec2>& path = scratchPath_;
                    path.clear();
                    const int seg = circleSegments(shape.radius, pixelsPerUnit(), shape.endDegrees - shape.startDegrees);
                    // The path runs along the outer arc and back along the inner one, so closing
                    // it adds the straight ends. Without a hole, the centre point takes the inner
                    // arc's place.
                    appendArcPoints(path, shape.centre, shape.radius, shape.startDegrees, shape.endDegrees, seg);
                    if (inner > 0)
                        appendArcPoints(path, shape.centre, inner, shape.endDegrees, shape.startDegrees, seg);
                    else
                        path.push_back(shape.centre);
                    stroke(path, true, o.width, o.color);
                }
            }
            break;
        case Shape::Kind::RoundedRect: {
            roundedRect(shape.centre, shape.size, shape.cornerRadius, shape.fill);
            if (o.width > 0) {
                std::vector<Vec2>& path = scratchPath_;
                path.clear();
                roundedRectPath(path, shape.centre, shape.size, shape.cornerRadius, pixelsPerUnit());
                stroke(path, true, o.width, o.color);
            }
            break;
        }
        case Shape::Kind::Line:
            // A line has no outline of its own: shape.outline is ignored here.
            line(shape.start, shape.end, shape.width, shape.fill, shape.cap);
            break;
    }
}

void ShapeCanvas::fillPolygon(std::span<const Vec2> points, const Paint& paint) {
    if (points.size() < 3) return;
    // Points given by a caller may form any polygon, so the last argument is false; the outlines
    // built by the methods below pass true.
    fillLocal(points, paint, false);
}

void ShapeCanvas::circle(Vec2 centre, float radius, const Paint& paint) {
    if (radius <= 0) return;
    std::vector<Vec2>& pts = scratchLocal_;
    pts.clear();
    const int seg = circleSegments(radius, pixelsPerUnit());
    appendArcPoints(pts, centre, fairRadius(radius, 360, seg), 0, 360, seg);
    pts.pop_back();  // the closing point repeats the first
    fillLocal(pts, paint, true);
}

void ShapeCanvas::roundedRect(Vec2 centre, Vec2 size, float cornerRadius, const Paint& paint) {
    // Only zero is refused. Negative sizes work because roundedRectPath takes their absolute
    // value.
    if (size.x == 0 || size.y == 0) return;
    std::vector<Vec2>& pts = scratchLocal_;
    pts.clear();
    roundedRectPath(pts, centre, size, cornerRadius, pixelsPerUnit());
    fillLocal(pts, paint, true);
}

void ShapeCanvas::line(Vec2 start, Vec2 end, float width, const Paint& paint, LineCap cap) {
    const Vec2 dir = end - start;
    const float len = dir.length();
    // The length is divided by below, so a line whose ends coincide draws nothing, even with round
    // caps.
    if (len <= 0 || width <= 0) return;
    // A line thinner than a pixel would vanish between pixel centres: draw it one pixel wide
    // and as much fainter as it is thinner.
    const float ppu = pixelsPerUnit();
    Paint p = paint;
    // At 20 pixels per unit a width of 0.02 covers 0.4 pixel: alpha is multiplied by 0.4 and the
    // width becomes 0.05. The ppu test keeps 1 / ppu from dividing by zero.
    if (width * ppu < 1 && ppu > 0) {
        const float coverage = width * ppu;
        p.color.a *= coverage;
        p.color2.a *= coverage;
        width = 1 / ppu;
    }
    const Vec2 along = dir * (1 / len);
    // The direction turned a quarter turn counter-clockwise, half the width long; adding and
    // subtracting it gives the two long edges.
    const Vec2 side{-along.y * width * 0.5f, along.x * width * 0.5f};
    std::vector<Vec2>& pts = scratchLocal_;
    pts.clear();
    if (cap == LineCap::Butt) {
        pts.insert(pts.end(), {start - side, end - side, end + side, start + side});
    } else {
        const float r = width * 0.5f;
        const float a = std::atan2(along.y, along.x) * kRadToDeg;
        const int seg = std::max(2, circleSegments(r, ppu, 180));
        // Two half circles, one round each end, whose joins form the long sides. They reach past
        // the end points, so the whole line is len + width long.
        appendArcPoints(pts, end, r, a - 90, a + 90, seg);
        appendArcPoints(pts, start, r, a + 90, a + 270, seg);
    }
    fillLocal(pts, p, true);
}

void ShapeCanvas::arc(Vec2 centre, float outerRadius, float thickness, float startDegrees, float endDegrees,
                      const Paint& paint) {
    if (outerRadius <= 0 || thickness <= 0 || startDegrees == endDegrees) return;
    // More than a full turn would overlap itself, so 0 to 720 is drawn as 0 to 360. A negative
    // sweep is kept and runs clockwise in local units.
    const float sweep = std::clamp(endDegrees - startDegrees, -360.0f, 360.0f);
    endDegrees = startDegrees + sweep;
    const bool full = std::fabs(sweep) >= 360;
    const float inner = std::max(0.0f, outerRadius - thickness);
    if (inner <= 0 && full) return circle(centre, outerRadius, paint);

    const Affine2& m = transform();
    const int seg = circleSegments(outerRadius, pixelsPerUnit(), sweep);
    const float fair = fairRadius(1, sweep, seg);
    std::vector<Vec2>& outer = scratchLocal_;
    outer.clear();
    appendArcPoints(outer, centre, outerRadius * fair, startDegrees, endDegrees, seg);
    // On a full turn the last point repeats the first; it goes, and the % n below closes the band
    // instead.
    if (full) outer.pop_back();
    const int n = int(outer.size());

    if (inner <= 0) {  // a pie slice: centre plus the arc, star-shaped from the centre
        outer.push_back(centre);
        fillLocal(outer, paint, true);
        return;
    }

    // A band: a strip between the outer arc and the inner arc at the same angles.
    const int base = beginVertices(nullptr, 2 * n);
    for (int i = 0; i < n; ++i) {
        const Vec2 o = outer[size_t(i)];
        // Scaling by the ratio of the radii keeps the angle: an outer radius of 10 and a thickness
        // of 2 give 0.8 of the way out from the centre.
        const Vec2 in = centre + (o - centre) * (inner / outerRadius);  // already fair
        addVertex(m.apply(o), applyTint(paint.colorAt(o)));
        addVertex(m.apply(in), applyTint(paint.colorAt(in)));
    }
    // A full band of n points has n quads, the last one wrapping round to point 0. An open one
    // with 5 points has 4. Even offsets from base are outer vertices and odd ones inner.
    const int quads = full ? n : n - 1;
    for (int i = 0; i < quads; ++i) {
        const int a = base + 2 * i, b = base + 2 * ((i + 1) % n);
        addTriangle(a, b, a + 1);
        addTriangle(a + 1, b, b + 1);
    }
    if (!antialias_) return;
    // Copy the boundary first: the fringes may hand the batch over and clear it.
    std::vector<Vec2>& outerPx = scratchArcOuter_;
    std::vector<Vec2>& innerPx = scratchArcInner_;
    std::vector<Color>& outerColors = scratchArcOuterColors_;
    std::vector<Color>& innerColors = scratchArcInnerColors_;
    outerPx.clear();
    innerPx.clear();
    outerColors.clear();
    innerColors.clear();
    for (int i = 0; i < n; ++i) {
        const CanvasVertex& o = vertices_[size_t(base + 2 * i)];
        const CanvasVertex& in = vertices_[size_t(base + 2 * i + 1)];
        outerPx.push_back(o.position);
        outerColors.push_back(o.color);
        innerPx.push_back(in.position);
        innerColors.push_back(in.color);
    }
    if (full) {
        // The hole's edge faces the centre rather than outwards, so its fringe goes to the other
        // side.
        fringePixels(outerPx, outerColors, true, 1);
        fringePixels(innerPx, innerColors, true, -1);
    } else {
        // Appending the inner points in reverse makes one closed loop that includes both straight
        // ends, so a single fringe covers the whole edge.
        outerPx.insert(outerPx.end(), innerPx.rbegin(), innerPx.rend());
        outerColors.insert(outerColors.end(), innerColors.rbegin(), innerColors.rend());
        fringePixels(outerPx, outerColors, true, 1);
    }
}

// ---- images and meshes ----

void ShapeCanvas::image(const Texture& texture, Vec2 topLeft, Vec2 topRight, Vec2 bottomRight, Vec2 bottomLeft,
                        UvRect uv, Color tint) {
    if (!texture.valid()) return;
    const Affine2& m = transform();
    const Color c = applyTint(tint);
    // Split points along each axis where the texture coordinate crosses a whole number.
    struct Splits {
        // Room for the two ends plus the largest number of crossings the loop below can add.
        std::array<float, kMaxRepeatCellsPerAxis + 2> at{};
        size_t count = 0;
    };
    // Fills out with positions from 0 to 1 along the edge. From 0 to 2.5 the crossings at 1 and 2
    // give 0, 0.4, 0.8 and 1; whole numbers at the very ends add none. A mirrored range finds its
    // crossings in descending order, hence the sort.
    auto splits = [](float from, float to, Splits& out) {
        out.count = 0;
        out.at[out.count++] = 0.0f;
        const float lo = std::min(from, to), hi = std::max(from, to);
        if (hi - lo > 0) {
            int cells = 0;
            for (float k = std::floor(lo) + 1; k < hi && cells < kMaxRepeatCellsPerAxis; k += 1, ++cells)
                out.at[out.count++] = (k - from) / (to - from);
        }
        out.at[out.count++] = 1.0f;
        std::sort(out.at.begin(), out.at.begin() + long(out.count));
    };
    Splits sSplits, tSplits;
    splits(uv.u0, uv.u1, sSplits);
    splits(uv.v0, uv.v1, tSplits);
    auto at = [&](float s, float t) {  // bilinear position inside the quad
        const Vec2 top = topLeft + (topRight - topLeft) * s;
        const Vec2 bottom = bottomLeft + (bottomRight - bottomLeft) * s;
        return m.apply(top + (bottom - top) * t);
    };
    for (size_t i = 0; i + 1 < sSplits.count; ++i) {
        const float s0 = sSplits.at[i], s1 = sSplits.at[i + 1];
        const float uA = lerp(uv.u0, uv.u1, s0), uB = lerp(uv.u0, uv.u1, s1);
        // The middle of the cell decides which repeat it lies in, since its ends may sit exactly
        // on a whole number. A cell from 1 to 2 has its middle at 1.5, so 1 is subtracted and it
        // samples 0 to 1.
        const float uBase = std::floor((uA + uB) * 0.5f);
        for (size_t j = 0; j + 1 < tSplits.count; ++j) {
            const float t0 = tSplits.at[j], t1 = tSplits.at[j + 1];
            const float vA = lerp(uv.v0, uv.v1, t0), vB = lerp(uv.v0, uv.v1, t1);
            const float vBase = std::floor((vA + vB) * 0.5f);
            // Asked for again in each cell, so the batch can be sent between cells but never in
            // the middle of a quad.
            const int base = beginVertices(texture.data(), 4);
            addVertex(at(s0, t0), c, {uA - uBase, vA - vBase});
            addVertex(at(s1, t0), c, {uB - uBase, vA - vBase});
            addVertex(at(s1, t1), c, {uB - uBase, vB - vBase});
            addVertex(at(s0, t1), c, {uA - uBase, vB - vBase});
            addTriangle(base, base + 1, base + 2);
            addTriangle(base, base + 2, base + 3);
        }
    }
}

void ShapeCanvas::mesh(const TextureData* texture, std::span<const CanvasVertex> localVertices,
                       std::span<const int> indices) {
    if (localVertices.empty() || indices.size() < 3) return;
    const Affine2& m = transform();
    // The mesh goes into one batch as a whole, because its indices count from its own first vertex
    // and are shifted by this single base.
    const int base = beginVertices(texture, int(localVertices.size()));
    for (const CanvasVertex& v : localVertices) addVertex(m.apply(v.position), applyTint(v.color), v.uv);
    // One or two indices left over after the last full triangle are ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        assert(indices[i] >= 0 && size_t(indices[i]) < localVertices.size() && "mesh index out of range");
        addTriangle(base + indices[i], base + indices[i + 1], base + indices[i + 2]);
    }
}

}  // namespace engine
