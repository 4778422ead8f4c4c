// Placeholder bodies of the art API while the families are being drawn; each family file
// replaces its part of this one.
#include "content/art/art.h"

#include "platform/object.h"
#include "platform/render_components.h"

namespace art {

int buttonLookId(ButtonRole) { return 0; }
int panelLookId() { return 0; }
int hpBarBackLookId() { return 0; }
int hpBarPortionLookId() { return 0; }
int hpBarInnerLookId() { return 0; }
int hpBarCapLookId() { return 0; }
int stageIconLookId(StageIcon) { return 0; }
int knifeCounterIconLookId(bool) { return 0; }
int coinIconLookId() { return 0; }
int knifeIconLookId(int) { return 0; }
int longswordIconLookId(int) { return 0; }
void drawKnifeIcon(engine::ShapeCanvas&, const engine::Rect&, int, engine::Color) {}
void drawLongswordIcon(engine::ShapeCanvas&, const engine::Rect&, int, engine::Color) {}

}  // namespace art
