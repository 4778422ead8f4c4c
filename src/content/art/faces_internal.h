#pragma once
// The face designs and the parts they are drawn from. Every face is drawn centred on the
// origin, y up, within about kFaceRadius (horns and crowns may reach past it).
#include <functional>

#include "content/art/art_kit.h"

namespace art::faces {

/// How a face looks at one moment: the animation turns time into these values.
struct FaceState {
    float blink = 0;  ///< 0 eyes open, 1 closed
    float hurt = 0;   ///< 0 calm, 1 eyes squeezed shut in pain
    float mouth = 0;  ///< 0 closed, 1 wide open
    /// Draw the base shape (off while the face is in pieces: the pieces are drawn instead).
    bool base = true;
    /// When set, only the features whose anchor point it accepts are drawn (one piece's share).
    std::function<bool(engine::Vec2)> accept;
    bool wants(engine::Vec2 anchor) const { return !accept || accept(anchor); }
};

/// One face: its name, the colours its pieces take when it breaks, and its drawing.
struct FaceDesign {
    const char* name;
    engine::Color base;
    engine::Color shade;
    void (*draw)(engine::ShapeCanvas&, const FaceState&);
};

int normalDesignCount();
const FaceDesign& normalDesign(int index);
int bossDesignCount();
const FaceDesign& bossDesign(int index);

// ---- parts (face_parts.cpp) ----

/// A circle squashed to an ellipse of radii (rx, ry), inked.
void inkEllipse(engine::ShapeCanvas& c, engine::Vec2 centre, float rx, float ry, const engine::Paint& fill,
                float ink = kit::kInkWorld, float rotationDeg = 0);
/// A round cartoon eye: white, iris, pupil, highlight. Closes with blink, squeezes with hurt.
void roundEye(engine::ShapeCanvas& c, engine::Vec2 centre, float radius, engine::Color iris, const FaceState& st,
              float lookX = 0);
/// A glowing eye (a bright core in a dark socket), for skulls and monsters.
void glowEye(engine::ShapeCanvas& c, engine::Vec2 centre, float radius, engine::Color glowColor, const FaceState& st);
/// The pain squint drawn in place of an eye: a thick chevron pointing inwards.
void squint(engine::ShapeCanvas& c, engine::Vec2 centre, float size, bool leftEye);
/// An angry brow: a thick slanted bar.
void brow(engine::ShapeCanvas& c, engine::Vec2 centre, float width, float slantDeg, engine::Color color);
/// A soft oval shine on the upper left of a round shape.
void shine(engine::ShapeCanvas& c, engine::Vec2 centre, float rx, float ry, float alpha = 0.35f);

/// The outline width of face drawings, world units.
inline constexpr float kInk = kit::kInkWorld;

/// A top-to-bottom gradient across a face (face units, y up).
inline engine::Paint vertical(engine::Color top, engine::Color bottom, float yTop = 1.5f, float yBottom = -1.5f) {
    return engine::Paint::linear(top, {0, yTop}, bottom, {0, yBottom});
}

}  // namespace art::faces
