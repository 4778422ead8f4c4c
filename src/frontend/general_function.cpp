#include "frontend/general_function.h"

#include <string>

#include "platform/ui/ui_widgets.h"

engine::Ref<GeneralFunction> GeneralFunction::instance;

void GeneralFunction::ShowGetCoinInGame(int Coin) {
    // The flying coin comes with the front end; until then the amount label is enough.
    if (HitGetCoinText) HitGetCoinText->text = "+" + std::to_string(Coin);
}
