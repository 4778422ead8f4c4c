#pragma once
#include <cmath>
#include <box2d/box2d.h>
