/*
 * Draws the small features a face is put together from: eyes, brows, highlights and inked
 * ellipses. The functions draw straight onto the canvas they are given and keep nothing between
 * calls. The eyes take their look from the FaceState: hurt above 0.5 replaces the eye with the
 * squint, otherwise blink flattens it towards a slit. Ovals are circles drawn under a scaled
 * Placed transform.
 */
#include "content/art/faces_internal.h"

namespace art::faces {

using engine::Affine2;
using engine::Color;
using engine::Paint;
using engine::ShapeCanvas;
using engine::Vec2;
using kit::Placed;

void inkEllipse(ShapeCanvas& c, Vec2 centre, float rx, float ry, const Paint& fill, float ink, float rotationDeg) {
    // Drawn as a unit circle under a scale; the ink is widened on the short axis so that it
    // keeps about the same width all round.
    const float r = std::max(rx, ry);
    // Dividing by the larger radius keeps both factors at 1 or below: radii 2 and 1 give a circle
    // of radius 2 scaled by 1 and 0.5. Both radii must be above zero, as the code below divides by
    // them.
    Placed at(c, Affine2::translation(centre) * Affine2::rotationDegrees(rotationDeg) * Affine2::scale({rx / r, ry / r}));
    Paint local = fill;
    if (local.kind != Paint::Kind::Solid) {
        // Gradients were given in face coordinates; map them into the scaled frame.
        const auto back = [&](Vec2 p) {
            // Undoes the transform in reverse order: first the translation, then the rotation, and
            // last the scale.
            const Vec2 d = kit::rotate(p - centre, -rotationDeg);
            return Vec2{d.x * r / rx, d.y * r / ry};
        };
        local.start = back(fill.start);
        local.end = back(fill.end);
        local.radius = fill.radius * r / std::min(rx, ry);
    }
    // For radii 2 and 1 the local ink is 1.5 times the asked width, which the scale turns into 1.5
    // at the ends of the long axis and 0.75 at the flat sides.
    kit::inkCircle(c, {}, r, local, ink * r / std::min(rx, ry) * 0.75f);
}

void squint(ShapeCanvas& c, Vec2 centre, float size, bool leftEye) {
    const float dir = leftEye ? 1.0f : -1.0f;  // the point faces the nose
    const Vec2 tip = centre + Vec2{dir * size * 0.45f, 0};
    const Vec2 a = centre + Vec2{-dir * size * 0.45f, size * 0.45f}, b = centre + Vec2{-dir * size * 0.45f, -size * 0.45f};
    c.line(a, tip, size * 0.34f, Paint::solid(palette::kInk), engine::LineCap::Round);
    c.line(tip, b, size * 0.34f, Paint::solid(palette::kInk), engine::LineCap::Round);
}

void roundEye(ShapeCanvas& c, Vec2 centre, float radius, Color iris, const FaceState& st, float lookX) {
    if (st.hurt > 0.5f) {
        // The side comes from the sign of x, so an eye at exactly x = 0 squints as a right eye.
        squint(c, centre, radius * 1.6f, centre.x < 0);
        return;
    }
    const float open = std::max(0.08f, 1 - st.blink);
    if (open < 0.2f) {  // closed: a happy arc
        c.line(centre + Vec2{-radius, 0}, centre + Vec2{radius, 0}, radius * 0.3f, Paint::solid(palette::kInk),
               engine::LineCap::Round);
        return;
    }
    // Scaling between the two translations keeps the eye's centre fixed; a bare scale would slide
    // it towards y = 0 as it closes.
    Placed squash(c, Affine2::translation(centre) * Affine2::scale({1, open}) * Affine2::translation(centre * -1.0f));
    kit::inkCircle(c, centre, radius, Paint::solid(palette::kWhite));
    const Vec2 irisAt = centre + Vec2{lookX * radius * 0.3f, -radius * 0.08f};
    c.circle(irisAt, radius * 0.62f, Paint::solid(iris));
    c.circle(irisAt, radius * 0.34f, Paint::solid(palette::kInk));
    c.circle(irisAt + Vec2{-radius * 0.2f, radius * 0.22f}, radius * 0.17f, Paint::solid(palette::kWhite));
}

void glowEye(ShapeCanvas& c, Vec2 centre, float radius, Color glowColor, const FaceState& st) {
    if (st.hurt > 0.5f) {
        squint(c, centre, radius * 1.5f, centre.x < 0);
        return;
    }
    const float open = std::max(0.1f, 1 - st.blink);
    // The halo comes before the squash, so it stays round while the eye itself narrows.
    kit::glow(c, centre, radius * 1.8f, kit::alpha(glowColor, 0.45f));
    Placed squash(c, Affine2::translation(centre) * Affine2::scale({1, open}) * Affine2::translation(centre * -1.0f));
    c.circle(centre, radius, Paint::solid(kit::lighten(glowColor, 0.2f)));
    c.circle(centre, radius * 0.55f, Paint::solid(palette::kWhite));
}

void brow(ShapeCanvas& c, Vec2 centre, float width, float slantDeg, Color color) {
    const Vec2 h = kit::rotate({width * 0.5f, 0}, slantDeg);
    kit::inkLine(c, centre - h, centre + h, width * 0.28f, color, kit::kInkWorld * 0.8f);
}

void shine(ShapeCanvas& c, Vec2 centre, float rx, float ry, float a) {
    const float r = std::max(rx, ry);
    Placed at(c, Affine2::translation(centre) * Affine2::rotationDegrees(35) * Affine2::scale({rx / r, ry / r}));
    c.circle({}, r, Paint::solid(Color{1, 1, 1, a}));
}

}  // namespace art::faces
