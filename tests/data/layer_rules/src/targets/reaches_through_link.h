#pragma once
#include "gameplay_beside/knife.h"
