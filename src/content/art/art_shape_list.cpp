/*
 * Collects shapes in a list that can be painted at once with drawTo or copied into a ShapeRenderer
 * with attachTo. The adding methods append in painting order, so later calls cover earlier ones.
 * Inked circles, rounded rectangles and lines take two entries, ink first, while polygons and arcs
 * carry their outline in a single one, so an index into shapes does not match the number of calls.
 */
#include "content/art/art_kit.h"
#include "platform/core/object.h"

namespace art::kit {

using engine::Paint;
using engine::Shape;
using engine::Vec2;

void ShapeList::polygon(std::vector<Vec2> points, const Paint& fill, float ink, engine::Color inkColor) {
    Shape s = Shape::polygon(std::move(points), fill);
    if (ink > 0) s.withOutline(inkColor, ink);
    shapes.push_back(std::move(s));
}

void ShapeList::circle(Vec2 centre, float radius, const Paint& fill, float ink, engine::Color inkColor) {
    // Ink and fill radii differ by the ink width, which centres the ring on radius.
    if (ink > 0) shapes.push_back(Shape::circle(centre, radius + ink * 0.5f, Paint::solid(inkColor)));
    shapes.push_back(Shape::circle(centre, radius - ink * 0.5f, fill));
}

void ShapeList::arc(Vec2 centre, float outer, float thickness, float a0, float a1, const Paint& fill, float ink,
                    engine::Color inkColor) {
    Shape s = Shape::arc(centre, outer, thickness, a0, a1, fill);
    if (ink > 0) s.withOutline(inkColor, ink);
    shapes.push_back(std::move(s));
}

void ShapeList::roundedRect(Vec2 centre, Vec2 size, float corner, const Paint& fill, float ink, engine::Color inkColor) {
    if (ink > 0)
        shapes.push_back(Shape::roundedRect(centre, size + Vec2{ink, ink}, corner + ink * 0.5f, Paint::solid(inkColor)));
    // With corner 0.02 and ink 0.05 the inner corner would be -0.005, hence the floor at 0.
    shapes.push_back(Shape::roundedRect(centre, size - Vec2{ink, ink}, std::max(0.0f, corner - ink * 0.5f), fill));
}

void ShapeList::line(Vec2 a, Vec2 b, float width, engine::Color color, float ink, engine::Color inkColor) {
    if (ink > 0) shapes.push_back(Shape::line(a, b, width + ink * 2, Paint::solid(inkColor), engine::LineCap::Round));
    shapes.push_back(Shape::line(a, b, width, Paint::solid(color), engine::LineCap::Round));
}

void ShapeList::polyline(const std::vector<Vec2>& points, float width, engine::Color color) {
    // Writing i + 1 < size avoids the unsigned wrap of size - 1 on an empty list. Fewer than two
    // points add nothing; the round caps fill the joints.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        shapes.push_back(Shape::line(points[i], points[i + 1], width, Paint::solid(color), engine::LineCap::Round));
}

void ShapeList::drawTo(engine::ShapeCanvas& canvas) const {
    for (const Shape& s : shapes) canvas.draw(s);
}

engine::ShapeRenderer& ShapeList::attachTo(engine::GameObject& object, int sortingLayer, int orderInLayer) const {
    auto& r = object.addComponent<engine::ShapeRenderer>();
    r.sortingLayer = sortingLayer;
    r.orderInLayer = orderInLayer;
    // The renderer gets its own copy, so one list can serve several objects, and later changes to
    // it do not reach them.
    r.shapes = shapes;
    return r;
}

}  // namespace art::kit
