#pragma once
#include <box2d/box2d.h>
#include "platform/core/log.h"
