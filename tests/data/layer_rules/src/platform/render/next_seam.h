#pragma once
#include "platform/core/log.h"
#include "../core/log.h"
