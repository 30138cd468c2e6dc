// The brick breaker's three wall layouts, as data: brickN holds 1 where a brick stands, colorN
// its colour value 1 to 5 (read only where brickN holds 1). Cell (row, column) is element
// row x 12 + column; row 0 is the top row.
#pragma once

constexpr int kBrickColumns = 12;
constexpr int kBrickLayoutCount = 3;
extern const int brick0[156];
extern const int color0[156];
extern const int brick1[180];
extern const int color1[180];
extern const int brick2[192];
extern const int color2[192];
extern const int brickRows[kBrickLayoutCount];  // 13, 15, 16
