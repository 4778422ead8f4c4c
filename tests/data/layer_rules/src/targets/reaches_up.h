#pragma once
#include <vector>

#include "../gameplay/knife.h"
