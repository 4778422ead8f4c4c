// Turning outlines into triangles, in target pixels: fans, ear clipping, radial bands,
// strokes and the anti-aliasing fringe.
#include <cmath>

#include "platform/render/render_canvas.h"

namespace engine {
namespace {
// Width of the anti-aliasing fringe: one pixel covers the partly lit pixels along an edge.
constexpr float kFringePx = 1.0f;
// Corners sharper than this (miter longer than kMaxMiter times the offset) are shortened, so a
// knife tip does not spike out of its border.
constexpr float kMaxMiter = 4.0f;
// Radial fills are split into this many bands so that the gradient bends roughly round even
// though the renderer interpolates linearly across each triangle.
constexpr int kRadialBands = 4;
// Points closer than this (pixels) are merged; zero-length edges have no normal.
constexpr float kMergePx = 1e-3f;

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
Vec2 normalized(Vec2 v) {
    const float len = v.length();
    return len > 0 ? v * (1 / len) : Vec2{};
}

float signedArea(std::span<const Vec2> p) {
    float sum = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) sum += cross(p[i], p[(i + 1) % n]);
    return sum * 0.5f;
}

// Convex and simple: every turn has the same sense and they add up to one full turn (a
// pentagram turns the same way at each corner but twice around).
bool isConvex(std::span<const Vec2> p) {
    const size_t n = p.size();
    int sense = 0;
    float turned = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 e1 = p[i] - p[(i + n - 1) % n], e2 = p[(i + 1) % n] - p[i];
        const float c = cross(e1, e2);
        if (std::fabs(c) <= 1e-6f * e1.length() * e2.length()) continue;
        const int s = c > 0 ? 1 : -1;
        if (sense == 0) sense = s;
        if (s != sense) return false;
        turned += std::atan2(c, dot(e1, e2));
    }
    return std::fabs(turned) < 2 * kPi + 0.1f;
}

bool strictlyInside(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float orientation) {
    return cross(b - a, p - a) * orientation > 0 && cross(c - b, p - b) * orientation > 0 &&
           cross(a - c, p - c) * orientation > 0;
}

// Ear clipping (O(n^2) to O(n^3), fine for the small outlines of game art). Emits triangles
// as index triples into p; falls back to a fan if the outline is not simple.
void earClip(std::span<const Vec2> p, std::vector<int>& triangles, std::vector<int>& ring) {
    ring.resize(p.size());
    for (size_t i = 0; i < ring.size(); ++i) ring[i] = int(i);
    const float orientation = signedArea(p) >= 0 ? 1.0f : -1.0f;
    while (ring.size() > 3) {
        const size_t m = ring.size();
        bool clipped = false;
        for (size_t k = 0; k < m && !clipped; ++k) {
            const int i0 = ring[(k + m - 1) % m], i1 = ring[k], i2 = ring[(k + 1) % m];
            const Vec2 a = p[size_t(i0)], b = p[size_t(i1)], c = p[size_t(i2)];
            const float turn = cross(b - a, c - b) * orientation;
            if (std::fabs(turn) <= 1e-9f) {  // a straight-through vertex: drop it, no triangle
                ring.erase(ring.begin() + long(k));
                clipped = true;
                break;
            }
            if (turn < 0) continue;  // reflex
            bool blocked = false;
            for (int j : ring)
                if (j != i0 && j != i1 && j != i2 && strictlyInside(p[size_t(j)], a, b, c, orientation)) {
                    blocked = true;
                    break;
                }
            if (blocked) continue;
            triangles.insert(triangles.end(), {i0, i1, i2});
            ring.erase(ring.begin() + long(k));
            clipped = true;
        }
        if (!clipped) {  // self-crossing outline: fan what is left rather than loop forever
            for (size_t k = 1; k + 1 < ring.size(); ++k) triangles.insert(triangles.end(), {ring[0], ring[k], ring[k + 1]});
            return;
        }
    }
    if (ring.size() == 3) triangles.insert(triangles.end(), {ring[0], ring[1], ring[2]});
}

// Triangles of a convex outline as a strip walking down both sides from the top vertex, so each
// triangle spans the shape's width over a short height. A fan from one corner would give long
// slivers, and a software rasteriser pays for each triangle's whole bounding box.
void convexStrip(std::span<const Vec2> p, std::vector<int>& triangles) {
    const int n = int(p.size());
    int top = 0;
    for (int i = 1; i < n; ++i)
        if (p[size_t(i)].y < p[size_t(top)].y) top = i;
    int left = (top + n - 1) % n, right = (top + 1) % n;
    triangles.insert(triangles.end(), {top, right, left});
    for (;;) {  // take the higher of the two next vertices until the sides meet
        const int nextLeft = (left + n - 1) % n, nextRight = (right + 1) % n;
        if (nextLeft == right) break;
        if (p[size_t(nextLeft)].y <= p[size_t(nextRight)].y) {
            triangles.insert(triangles.end(), {left, right, nextLeft});
            left = nextLeft;
        } else {
            triangles.insert(triangles.end(), {left, right, nextRight});
            right = nextRight;
        }
    }
}

// Offset direction at each vertex of a path, scaled so that offsetting by d moves every edge by
// d (miter), with the miter capped. Closed paths wrap; open ones use the end edges' normals.
void vertexNormals(std::span<const Vec2> p, bool closed, std::vector<Vec2>& out) {
    const size_t n = p.size();
    out.resize(n);
    auto edgeNormal = [&](size_t i) {  // of the edge from p[i] to p[i + 1]
        const Vec2 d = normalized(p[(i + 1) % n] - p[i]);
        return Vec2{d.y, -d.x};
    };
    for (size_t i = 0; i < n; ++i) {
        const bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        const Vec2 prev = hasPrev ? edgeNormal((i + n - 1) % n) : edgeNormal(i);
        const Vec2 next = hasNext ? edgeNormal(i) : prev;
        Vec2 nv = normalized(prev + next);
        if (nv == Vec2{}) nv = next;  // a full turn back
        const float cosHalf = dot(nv, next);
        out[i] = nv * (1 / std::max(cosHalf, 1 / kMaxMiter));
    }
}
}  // namespace

void ShapeCanvas::fillLocal(std::span<const Vec2> local, const Paint& paint, bool knownConvex) {
    const Affine2& m = transform();
    std::vector<Vec2>& kept = scratchKeptLocal_;
    std::vector<Vec2>& px = scratchPx_;
    std::vector<Color>& colors = scratchColors_;
    kept.clear();
    px.clear();
    colors.clear();
    for (const Vec2& p : local) {
        const Vec2 q = m.apply(p);
        if (!px.empty() && (q - px.back()).length() < kMergePx) continue;
        kept.push_back(p);
        px.push_back(q);
        colors.push_back(applyTint(paint.colorAt(p)));
    }
    while (px.size() > 1 && (px.front() - px.back()).length() < kMergePx) {
        kept.pop_back();
        px.pop_back();
        colors.pop_back();
    }
    if (px.size() < 3 || std::fabs(signedArea(px)) < 1e-6f) return;
    const bool convex = knownConvex || isConvex(px);
    if (convex && antialias_ && paint.kind != Paint::Kind::Radial && sink_->drawsSmoothPolygons()) {
        flush();  // what came before stays beneath
        if (sink_->fillSmoothPolygon(px, colors)) return;
    }
    if (paint.kind == Paint::Kind::Radial && convex)
        radialBands(kept, paint);
    else
        fillPixels(px, colors, convex);
    if (antialias_) fringePixels(px, colors, true, 1);
}

void ShapeCanvas::radialBands(std::span<const Vec2> local, const Paint& paint) {
    const Affine2& m = transform();
    const size_t n = local.size();
    Vec2 centre{};
    for (const Vec2& p : local) centre = centre + p;
    centre = centre * (1.0f / float(n));
    const int base = beginVertices(nullptr, int(1 + n * kRadialBands));
    addVertex(m.apply(centre), applyTint(paint.colorAt(centre)));
    for (int band = 1; band <= kRadialBands; ++band) {
        const float f = float(band) / kRadialBands;
        for (const Vec2& p : local) {
            const Vec2 q = centre + (p - centre) * f;
            addVertex(m.apply(q), applyTint(paint.colorAt(q)));
        }
    }
    auto at = [&](int band, size_t i) { return base + 1 + (band - 1) * int(n) + int(i % n); };
    for (size_t i = 0; i < n; ++i) addTriangle(base, at(1, i), at(1, i + 1));
    for (int band = 1; band < kRadialBands; ++band)
        for (size_t i = 0; i < n; ++i) {
            addTriangle(at(band, i), at(band + 1, i), at(band + 1, i + 1));
            addTriangle(at(band, i), at(band + 1, i + 1), at(band, i + 1));
        }
}

void ShapeCanvas::fillPixels(std::span<const Vec2> px, std::span<const Color> colors, bool knownConvex) {
    const int n = int(px.size());
    const int base = beginVertices(nullptr, n);
    for (int i = 0; i < n; ++i) addVertex(px[size_t(i)], colors[size_t(i)]);
    if (knownConvex && n <= 4) {  // a quad: two triangles either way
        for (int i = 1; i + 1 < n; ++i) addTriangle(base, base + i, base + i + 1);
        return;
    }
    std::vector<int>& tris = scratchTriangles_;
    tris.clear();
    if (knownConvex)
        convexStrip(px, tris);
    else
        earClip(px, tris, scratchRing_);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) addTriangle(base + tris[i], base + tris[i + 1], base + tris[i + 2]);
}

void ShapeCanvas::fringePixels(std::span<const Vec2> px, std::span<const Color> colors, bool closed,
                               float direction) {
    const size_t n = px.size();
    if (n < 2) return;
    std::vector<Vec2>& normals = scratchNormals_;
    vertexNormals(px, closed, normals);
    // vertexNormals points right of the direction of travel, which is outwards for a
    // positive (shoelace) area.
    const float outwards = (signedArea(px) >= 0 ? 1.0f : -1.0f) * direction;
    const int base = beginVertices(nullptr, int(2 * n));
    for (size_t i = 0; i < n; ++i) {
        addVertex(px[i], colors[i]);
        addVertex(px[i] + normals[i] * (kFringePx * outwards), colors[i].withAlpha(0));
    }
    const size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const int a = base + int(2 * i), b = base + int(2 * ((i + 1) % n));
        addTriangle(a, b, a + 1);
        addTriangle(a + 1, b, b + 1);
    }
}

void ShapeCanvas::stroke(std::span<const Vec2> points, bool closed, float width, Color color) {
    if (points.size() < 2 || width <= 0) return;
    const Affine2& m = transform();
    std::vector<Vec2>& px = scratchPx_;
    px.clear();
    for (const Vec2& p : points) {
        const Vec2 q = m.apply(p);
        if (px.empty() || (q - px.back()).length() >= kMergePx) px.push_back(q);
    }
    while (closed && px.size() > 2 && (px.front() - px.back()).length() < kMergePx) px.pop_back();
    if (px.size() < 2) return;
    strokePixels(px, closed && px.size() > 2, width * pixelsPerUnit(), applyTint(color));
}

void ShapeCanvas::strokePixels(std::span<const Vec2> px, bool closed, float widthPx, Color color) {
    if (widthPx < 1) {  // thinner than a pixel: one pixel wide, proportionally fainter
        color.a *= widthPx;
        widthPx = 1;
    }
    const float hw = widthPx * 0.5f;
    const size_t n = px.size();
    std::vector<Vec2>& normals = scratchNormals_;
    vertexNormals(px, closed, normals);
    const Color faded = color.withAlpha(0);
    const int perPoint = antialias_ ? 4 : 2;
    const int base = beginVertices(nullptr, int(n) * perPoint);
    for (size_t i = 0; i < n; ++i) {
        addVertex(px[i] + normals[i] * hw, color);
        addVertex(px[i] - normals[i] * hw, color);
        if (antialias_) {
            addVertex(px[i] + normals[i] * (hw + kFringePx), faded);
            addVertex(px[i] - normals[i] * (hw + kFringePx), faded);
        }
    }
    const size_t segments = closed ? n : n - 1;
    auto strip = [&](int offA, int offB, size_t i) {
        const int a = base + int(i) * perPoint, b = base + int((i + 1) % n) * perPoint;
        addTriangle(a + offA, b + offA, a + offB);
        addTriangle(a + offB, b + offA, b + offB);
    };
    for (size_t i = 0; i < segments; ++i) {
        strip(0, 1, i);
        if (antialias_) {
            strip(0, 2, i);
            strip(1, 3, i);
        }
    }
}

}  // namespace engine
