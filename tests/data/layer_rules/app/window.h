#pragma once
#include <SDL.h>
#include <emscripten/html5.h>
#include "window.h"
