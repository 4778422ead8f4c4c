#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace {

constexpr float kBoxInside = 12.0f;  // units across
constexpr float kWallThickness = 0.4f;
constexpr float kBallRadius = 0.15f;
constexpr float kBallSpacing = 0.34f;  // a little more than a diameter, so nothing starts overlapping

// Turns the box slowly, as a rotation tween would: the pile never settles into sleep, and the
// walls' bodies take up their moving transforms every frame.
struct Turner : engine::Component {
    void update() override { transform().setLocalRotation(transform().localRotation() + 20.0f / 60.0f); }
};

void addWall(engine::GameObject& box, engine::Vec2 at, engine::Vec2 size) {
    engine::GameObject& wall = engine::createObject("Wall", &box);
    wall.transform().setLocalPosition({at.x, at.y, 0});
    wall.addComponent<engine::BoxCollider2D>(size);
}

// A closed box of four walls with `count` dynamic circles in a grid inside it.
void buildTumbler(int count) {
    engine::GameObject& box = engine::createObject("Box");
    box.addComponent<Turner>();
    const float half = kBoxInside / 2 + kWallThickness / 2;
    const float length = kBoxInside + 2 * kWallThickness;
    addWall(box, {0, -half}, {length, kWallThickness});
    addWall(box, {0, half}, {length, kWallThickness});
    addWall(box, {-half, 0}, {kWallThickness, length});
    addWall(box, {half, 0}, {kWallThickness, length});

    const int perRow = static_cast<int>(kBoxInside / kBallSpacing) - 1;
    const float left = -kBoxInside / 2 + kBallSpacing;
    const float bottom = -kBoxInside / 2 + kBallSpacing;
    for (int i = 0; i < count; ++i) {
        engine::GameObject& ball = engine::createObject("Ball");
        ball.transform().setLocalPosition(
            {left + kBallSpacing * float(i % perRow), bottom + kBallSpacing * float(i / perRow), 0});
        ball.addComponent<engine::CircleCollider2D>(kBallRadius);
        ball.addComponent<engine::Rigidbody2D>();
    }
}

// One engine frame of a box of N tumbling circles: transforms taken up, one Box2D step,
// poses written back, contacts delivered.
void BM_PhysicsStep(benchmark::State& state) {
    engine::Engine e;
    buildTumbler(static_cast<int>(state.range(0)));
    for (int i = 0; i < 120; ++i) e.step();  // two seconds: the grid has fallen into a pile
    for (auto _ : state) e.step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PhysicsStep)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
