/*
 * Defines the shared layout sizes and scale with their load-time values.
 */
#include "app/GameSizes.h"

engine::Size kSizeDevice(640, 960);
engine::Size kMiniGameSizeDevice(640, 960);
float sizeScale = 1.0f;
