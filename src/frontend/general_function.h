#pragma once
#include "platform/core/object.h"

namespace engine {
class Text;
}
class QuitPopup;

/// The persistent front-end object. The game scene uses only what is declared here; the scene
/// flow around it (splash, loading, agreement, back key) comes with the front end.
class GeneralFunction : public engine::Component {
public:
    static engine::Ref<GeneralFunction> instance;

    engine::Ref<engine::Text> appleLbl;
    engine::Ref<engine::Text> HitGetCoinText;
    engine::Ref<QuitPopup> QuitGamePopup;

    /// The flying-coin animation and "+v" label for a coin picked up in play.
    void ShowGetCoinInGame(int Coin);
};

/// The exit confirmation popup; the game scene only asks whether it is shown.
class QuitPopup : public engine::Component {};
