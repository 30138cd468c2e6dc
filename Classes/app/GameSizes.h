// The design sizes the game lays out in: the main game in kSizeDevice, the mini-games in
// kMiniGameSizeDevice. Both are 640 x 960 from program load; the launch overwrites them with the
// screen's design size until its engine session ends, and nothing else writes them.
#pragma once

#include "engine/base/Geometry.h"

extern engine::Size kSizeDevice;
extern engine::Size kMiniGameSizeDevice;
// The factor the main game's layout distances are given in; 1 on phones.
extern float sizeScale;
