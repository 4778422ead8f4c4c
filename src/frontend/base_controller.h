#pragma once
// The start-up step every scene controller shares, and the controllers of the splash and home.
#include "foundation/game_object_template.h"
#include "platform/core/object.h"

/// Creates the social-SDK object (which keeps itself alive) when none exists yet.
class BaseController : public engine::Component {
public:
    /// Template of the social-SDK initializer.
    GameObjectTemplate gameMaster;
    void onCreated() override;
};

/// The splash's controller.
class LogoController : public BaseController {};
/// The home scene's controller.
class HomeController : public BaseController {};
