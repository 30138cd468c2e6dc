// The jump game's 21 platform patterns and their layout, as data: pattern m has matrixWidth[m]
// rows stacked upward (row 0 lowest) of matrixHeight[m] cells each, 1 a platform, 0 a gap; cell
// (row i, column j) is element i x matrixHeight[m] + j of matrixm.
#pragma once

constexpr int kJumpPatternCount = 21;
extern const int matrix0[112];
extern const int matrix1[80];
extern const int matrix2[50];
extern const int matrix3[9];
extern const int matrix4[65];
extern const int matrix5[65];
extern const int matrix6[49];
extern const int matrix7[20];
extern const int matrix8[20];
extern const int matrix9[45];
extern const int matrix10[45];
extern const int matrix11[16];
extern const int matrix12[1];
extern const int matrix13[4];
extern const int matrix14[28];
extern const int matrix15[35];
extern const int matrix16[2];
extern const int matrix17[39];
extern const int matrix18[24];
extern const int matrix19[72];
extern const int matrix20[72];

extern const int* const matrixTables[kJumpPatternCount];  // matrix0 .. matrix20
extern const int matrixWidth[kJumpPatternCount];          // rows
extern const int matrixHeight[kJumpPatternCount];         // platforms a row
extern const int matrixDisX[kJumpPatternCount];           // gap between platforms of a row
extern const int matrixDisY[kJumpPatternCount];           // gap between rows
extern const float matrixDisOffX[kJumpPatternCount];      // shift of each row, in platform widths
extern const int matrixRandomMax[kJumpPatternCount];      // range of the random start x
