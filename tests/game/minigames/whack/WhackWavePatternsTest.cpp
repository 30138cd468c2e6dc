// Every branch of the six wave patterns, driven by a scripted sequence of draws: each row gives
// the phase's quotas left, the draws in the order the pattern takes them, and the exact wave (or
// none). A row fails when the pattern takes more or fewer draws than it scripts.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "minigames/whack/WhackWavePatterns.h"

namespace {

// doubles, shields, clocks and bombs left, waves in the phase, shown doubles and shields
WhackPhaseState St(int d, int s, int c, int b, int w = 1, int shownD = 1, int shownS = 1) {
  // All the arguments are plain ints, so two swapped ones still compile and merely describe
  // another phase; check the order against the line above when adding a row.
  WhackPhaseState state;
  state.doublesLeft = d;
  state.shieldsLeft = s;
  state.clocksLeft = c;
  state.bombsLeft = b;
  // The wave number matters to pattern 2, whose shares are (6 - w) x left / 10 in whole numbers.
  // With the default w = 1, 5 doubles and 3 shields give 25 / 10 = 2 and 15 / 10 = 1, a sum of 3.
  // At w = 6 both shares are 0, and from w = 7 the factor is negative.
  state.wavesInPhase = w;
  // The shown counts default to 1 because pattern 2 treats a kind not shown yet in a special way:
  // with one item, one double left and x = 60, it brings a coin when doubles were shown before,
  // but the double when none was. Rows for that case pass 0, 0 explicitly.
  state.shownDoubles = shownD;
  state.shownShields = shownS;
  return state;
}

// Counts go plain, doubles, shields, clocks, bombs. The plain coins come first here but have no
// place in St, so the same column means different kinds in the two helpers. The result is already
// wrapped in an optional, which lets a row hold either a wave or kNothing.
std::optional<WhackWave> W(int p, int d, int s, int c, int b) { return WhackWave{p, d, s, c, b}; }
// An empty optional, which is not the same as a wave of five zeros: show() prints "nothing" for
// the first and "0P 0D 0S 0C 0B" for the second, so a row that expects one fails on the other.
const std::optional<WhackWave> kNothing;

// One scripted call of a pattern. The name begins with the pattern number and the condition under
// test, and it is the label printed when a check fails, so it should be enough to find the row.
struct Case {
  const char* name;
  int pattern;
  WhackPhaseState state;
  // Whether x or y comes second depends on the pattern. Pattern 3 asks about the clock first, so
  // {630, 50, 49} is y = 50 and then x = 49; pattern 4 takes x first, so {157, 59, 50} is x = 59
  // and then y = 50. The length counts as well: a branch that takes no further draw must have none
  // scripted.
  std::vector<int> draws;  // r first (taken % 1000), then x and y (taken % 100)
  std::optional<WhackWave> want;
};

// Waves are compared as text so that a failing row prints both sides in readable form, such as "3P
// 0D 0S 0C 1B", without needing a comparison or a print operator for WhackWave. The empty case has
// to return first, since the lines below read through the optional.
std::string show(const std::optional<WhackWave>& w) {
  if (!w) return "nothing";
  char text[64];
  std::snprintf(text, sizeof text, "%dP %dD %dS %dC %dB", w->plain, w->doubles, w->shields, w->clocks,
                w->bombs);
  return text;
}

// A negative quota counts as nothing left: the last row, with N for the bombs, takes the same
// branch of pattern 6 as a row with 0 bombs. In the other rows N also fills the quotas that the
// pattern's rows do not vary, which keeps the numbers that matter visible.
const int N = -1;  // no quota drawn

// Draws sit on both sides of the limits: in pattern 1, r = 649 gives one item and 650 gives two.
// Values above the range test the reduction: 1999 counts as r = 999, and 130 as y = 30, which is
// no longer below 30. The expected counts are exact and need not add up to the number in the name:
// "3: four, sum >= 4, x < 40" expects one coin, one double and one shield. Quotas are halved in
// whole numbers in pattern 3, so 4 doubles and 3 shields give 2 + 1 = 3, the sum that brings
// nothing.
const std::vector<Case> kCases = {
    // init10To20Info
    {"1: one item, no doubles left", 1, St(0, N, N, N), {0}, W(1, 0, 0, 0, 0)},
    {"1: one item, x < 50 a double", 1, St(3, N, N, N), {649, 49}, W(0, 1, 0, 0, 0)},
    {"1: one item, x >= 50 a coin", 1, St(3, N, N, N), {100, 50}, W(1, 0, 0, 0, 0)},
    {"1: two items, no doubles left", 1, St(0, N, N, N), {650}, W(2, 0, 0, 0, 0)},
    {"1: two items, x < 50", 1, St(3, N, N, N), {1999, 10}, W(1, 1, 0, 0, 0)},
    {"1: two items, two left, y < 30", 1, St(2, N, N, N), {650, 50, 29}, W(0, 2, 0, 0, 0)},
    {"1: two items, two left, y >= 30", 1, St(2, N, N, N), {650, 50, 130}, W(2, 0, 0, 0, 0)},
    {"1: two items, one left draws no y", 1, St(1, N, N, N), {650, 60}, W(2, 0, 0, 0, 0)},

    // init20To30Info, three items: qD = (6 - w) x doubles left / 10, qS likewise
    {"2: three, none left", 2, St(0, -1, N, N), {350}, W(3, 0, 0, 0, 0)},
    {"2: three, sum <= 2, x < 40 doubles", 2, St(3, 1, N, N), {0, 39}, W(2, 1, 0, 0, 0)},
    {"2: three, sum <= 2, x < 80 shields", 2, St(1, 2, N, N), {0, 40}, W(2, 0, 1, 0, 0)},
    {"2: three, sum <= 2, one kind spent", 2, St(0, 2, N, N), {0, 80}, W(3, 0, 0, 0, 0)},
    {"2: three, sum <= 2, both remain", 2, St(1, 1, N, N), {0, 90}, W(1, 1, 1, 0, 0)},
    {"2: three, sixth wave: shares 0", 2, St(3, 2, N, N, 6), {0, 10}, W(1, 1, 1, 0, 0)},
    {"2: three, tenth wave: shares negative", 2, St(5, 3, N, N, 10), {0, 10}, W(1, 1, 1, 0, 0)},
    {"2: three, sum 3 brings nothing", 2, St(5, 3, N, N), {0}, kNothing},
    {"2: three, sum >= 4, x < 40", 2, St(5, 5, N, N), {0, 39}, W(1, 1, 1, 0, 0)},
    {"2: three, sum >= 4, x < 60 doubles", 2, St(5, 5, N, N), {0, 59}, W(1, 2, 0, 0, 0)},
    {"2: three, sum >= 4, x < 80 shields", 2, St(5, 5, N, N), {0, 79}, W(1, 0, 2, 0, 0)},
    {"2: three, sum >= 4, one shield", 2, St(5, 5, N, N), {0, 80}, W(2, 0, 1, 0, 0)},
    {"2: three, sum >= 4, one double", 2, St(8, 0, N, N), {0, 80}, W(2, 1, 0, 0, 0)},
    {"2: two, none left", 2, St(0, 0, N, N), {351}, W(2, 0, 0, 0, 0)},
    {"2: two, no shields left", 2, St(1, 0, N, N), {683}, W(1, 1, 0, 0, 0)},
    {"2: two, no doubles left", 2, St(0, 1, N, N), {500}, W(1, 0, 1, 0, 0)},
    {"2: two, both, x < 50", 2, St(1, 1, N, N), {500, 49}, W(1, 1, 0, 0, 0)},
    {"2: two, both, x >= 50", 2, St(1, 1, N, N), {500, 50}, W(1, 0, 1, 0, 0)},
    {"2: one, none left", 2, St(0, 0, N, N), {684, 10}, W(1, 0, 0, 0, 0)},
    {"2: one, doubles, x < 50", 2, St(1, 0, N, N), {999, 49}, W(0, 1, 0, 0, 0)},
    {"2: one, doubles, none shown yet", 2, St(1, 0, N, N, 1, 0, 0), {999, 60}, W(0, 1, 0, 0, 0)},
    {"2: one, doubles, x >= 50", 2, St(1, 0, N, N), {999, 60}, W(1, 0, 0, 0, 0)},
    {"2: one, shields, x < 50", 2, St(0, 1, N, N), {999, 49}, W(0, 0, 1, 0, 0)},
    {"2: one, shields, none shown yet", 2, St(0, 1, N, N, 1, 0, 0), {999, 60}, W(0, 0, 1, 0, 0)},
    {"2: one, shields, x >= 50", 2, St(0, 1, N, N), {999, 60}, W(1, 0, 0, 0, 0)},
    {"2: one, both, x < 33", 2, St(1, 1, N, N), {999, 32}, W(0, 1, 0, 0, 0)},
    {"2: one, both, x < 66", 2, St(1, 1, N, N), {999, 65}, W(0, 0, 1, 0, 0)},
    {"2: one, both, x >= 66", 2, St(1, 1, N, N), {999, 66}, W(1, 0, 0, 0, 0)},

    // init30To40Info: hD = doubles left / 2, hS = shields left / 2
    {"3: four, clock, y < 50", 3, St(3, 1, 1, N), {52, 49}, W(3, 0, 0, 1, 0)},
    {"3: four, clock, y >= 50, none left", 3, St(0, 0, 1, N), {0, 50}, W(4, 0, 0, 0, 0)},
    {"3: four, no clock, none left", 3, St(0, 0, 0, N), {0}, W(4, 0, 0, 0, 0)},
    {"3: four, sum <= 2, x < 40 doubles", 3, St(2, 1, 0, N), {0, 39}, W(3, 1, 0, 0, 0)},
    {"3: four, sum <= 2, x < 80 shields", 3, St(1, 2, 0, N), {0, 79}, W(3, 0, 1, 0, 0)},
    {"3: four, sum <= 2, one kind spent", 3, St(0, 3, 0, N), {0, 80}, W(4, 0, 0, 0, 0)},
    {"3: four, sum <= 2, both remain", 3, St(1, 1, 0, N), {0, 0}, W(2, 1, 1, 0, 0)},
    {"3: four, sum 3 brings nothing", 3, St(4, 3, 0, N), {0}, kNothing},
    {"3: four, sum >= 4, x < 40", 3, St(4, 4, 0, N), {0, 39}, W(1, 1, 1, 0, 0)},
    {"3: four, sum >= 4, x < 60 doubles", 3, St(4, 4, 0, N), {0, 59}, W(2, 2, 0, 0, 0)},
    {"3: four, sum >= 4, x < 80 shields", 3, St(4, 4, 0, N), {0, 79}, W(2, 0, 2, 0, 0)},
    {"3: four, sum >= 4, one shield", 3, St(4, 4, 0, N), {0, 80}, W(3, 0, 1, 0, 0)},
    {"3: four, sum >= 4, one double", 3, St(8, 0, 0, N), {0, 80}, W(3, 1, 0, 0, 0)},
    {"3: three, clock, y < 50", 3, St(3, 1, 1, N), {53, 49}, W(2, 0, 0, 1, 0)},
    {"3: three, none left", 3, St(0, 0, 0, N), {262}, W(3, 0, 0, 0, 0)},
    {"3: three, sum <= 2, x < 40 doubles", 3, St(2, 1, 0, N), {100, 39}, W(2, 1, 0, 0, 0)},
    {"3: three, sum <= 2, both remain", 3, St(1, 1, 1, N), {100, 50, 99}, W(1, 1, 1, 0, 0)},
    {"3: three, sum 3 brings nothing", 3, St(4, 3, 0, N), {100}, kNothing},
    {"3: three, sum >= 4, one shield", 3, St(4, 4, 0, N), {100, 80}, W(2, 0, 1, 0, 0)},
    {"3: three, sum >= 4, x < 60 doubles", 3, St(4, 4, 0, N), {100, 59}, W(1, 2, 0, 0, 0)},
    {"3: two, clock, y < 50", 3, St(3, 1, 1, N), {263, 49}, W(1, 0, 0, 1, 0)},
    {"3: two, clock, y >= 50, then x", 3, St(1, 1, 1, N), {630, 50, 49}, W(1, 1, 0, 0, 0)},
    {"3: two, no clock, none left", 3, St(0, 0, 0, N), {400}, W(2, 0, 0, 0, 0)},
    {"3: one, clock, x < 50", 3, St(1, 1, 1, N), {631, 49}, W(0, 0, 0, 1, 0)},
    {"3: one, clock, x >= 50 as phase 2", 3, St(1, 1, 1, N), {631, 50}, W(0, 0, 1, 0, 0)},
    {"3: one, no clock as phase 2", 3, St(1, 1, 0, N), {999, 10}, W(0, 1, 0, 0, 0)},

    // init40To50Info: x first; y after it where bombs remain
    {"4: four, bomb, x < 30", 4, St(N, N, N, 1), {52, 29}, W(3, 0, 0, 0, 1)},
    {"4: four, bomb, x < 60", 4, St(N, N, N, 1), {0, 59}, W(2, 1, 0, 0, 1)},
    {"4: four, bomb, x < 80", 4, St(N, N, N, 1), {0, 79}, W(1, 1, 1, 0, 1)},
    {"4: four, bomb, x >= 80", 4, St(N, N, N, 1), {0, 80}, W(0, 3, 1, 0, 0)},
    {"4: four, no bomb, x < 40", 4, St(N, N, N, 0), {0, 39}, W(2, 1, 1, 0, 0)},
    {"4: four, no bomb, x < 60", 4, St(N, N, N, 0), {0, 59}, W(3, 0, 1, 0, 0)},
    {"4: four, no bomb, x < 80", 4, St(N, N, N, 0), {0, 79}, W(3, 1, 0, 0, 0)},
    {"4: four, no bomb, x >= 80", 4, St(N, N, N, 0), {0, 80}, W(0, 3, 1, 0, 0)},
    {"4: three, bomb, y < 50", 4, St(N, N, N, 1), {53, 10, 49}, W(2, 0, 0, 0, 1)},
    {"4: three, bomb, x < 60", 4, St(N, N, N, 1), {157, 59, 50}, W(1, 1, 0, 0, 1)},
    {"4: three, bomb, x < 80", 4, St(N, N, N, 1), {100, 79, 50}, W(0, 1, 1, 0, 1)},
    {"4: three, bomb, x >= 80", 4, St(N, N, N, 1), {100, 80, 50}, W(0, 2, 1, 0, 0)},
    {"4: three, no bomb, x < 30 (no y)", 4, St(N, N, N, 0), {100, 29}, W(1, 1, 1, 0, 0)},
    {"4: three, no bomb, x < 50", 4, St(N, N, N, 0), {100, 49}, W(2, 0, 1, 0, 0)},
    {"4: three, no bomb, x < 70", 4, St(N, N, N, 0), {100, 69}, W(2, 1, 0, 0, 0)},
    {"4: three, no bomb, x >= 70", 4, St(N, N, N, 0), {100, 70}, W(0, 2, 1, 0, 0)},
    {"4: two, bomb, y < 50", 4, St(N, N, N, 1), {158, 0, 49}, W(1, 0, 0, 0, 1)},
    {"4: two, bomb, x < 60", 4, St(N, N, N, 1), {631, 59, 50}, W(0, 1, 0, 0, 1)},
    {"4: two, bomb, x < 80", 4, St(N, N, N, 1), {400, 79, 99}, W(0, 0, 1, 0, 1)},
    {"4: two, bomb, x >= 80", 4, St(N, N, N, 1), {400, 80, 50}, W(1, 1, 0, 0, 0)},
    {"4: two, no bomb, x < 33", 4, St(N, N, N, 0), {400, 32}, W(0, 1, 1, 0, 0)},
    {"4: two, no bomb, x < 66", 4, St(N, N, N, 0), {400, 65}, W(1, 0, 1, 0, 0)},
    {"4: two, no bomb, x >= 66", 4, St(N, N, N, 0), {400, 66}, W(1, 1, 0, 0, 0)},
    {"4: one, bomb, x < 50", 4, St(N, N, N, 1), {632, 49}, W(0, 0, 0, 0, 1)},
    {"4: one, bomb, x >= 50", 4, St(N, N, N, 1), {632, 50}, W(0, 0, 1, 0, 0)},
    {"4: one, no bomb, x < 33", 4, St(N, N, N, 0), {999, 32}, W(1, 0, 0, 0, 0)},
    {"4: one, no bomb, x < 66", 4, St(N, N, N, 0), {999, 65}, W(0, 0, 1, 0, 0)},
    {"4: one, no bomb, x >= 66", 4, St(N, N, N, 0), {999, 66}, W(0, 1, 0, 0, 0)},

    // init50To60Info: shields, clocks and bombs left; x in every band
    {"5: four, bomb and clock", 5, St(N, 2, 1, 1), {0, 49}, W(2, 0, 0, 1, 1)},
    {"5: four, bomb", 5, St(N, 2, 0, 1), {435, 49}, W(3, 0, 0, 0, 1)},
    {"5: four, clock", 5, St(N, 2, 1, 0), {0, 49}, W(3, 0, 0, 1, 0)},
    {"5: four, no shields, x < 40", 5, St(N, 0, 0, 0), {0, 39}, W(3, 1, 0, 0, 0)},
    {"5: four, no shields, x < 80", 5, St(N, 0, 1, 1), {0, 50}, W(2, 2, 0, 0, 0)},
    {"5: four, no shields, x < 90", 5, St(N, 0, 0, 0), {0, 89}, W(1, 3, 0, 0, 0)},
    {"5: four, no shields, x >= 90", 5, St(N, 0, 0, 0), {0, 90}, W(4, 0, 0, 0, 0)},
    {"5: four, shields above 3, x < 50", 5, St(N, 4, 0, 0), {0, 49}, W(2, 2, 0, 0, 0)},
    {"5: four, shields above 3, x < 80", 5, St(N, 4, 0, 0), {0, 79}, W(3, 1, 0, 0, 0)},
    {"5: four, shields above 3, x < 90", 5, St(N, 4, 0, 0), {0, 89}, W(1, 3, 0, 0, 0)},
    {"5: four, shields above 3, x >= 90", 5, St(N, 4, 0, 0), {0, 90}, W(4, 0, 0, 0, 0)},
    {"5: four, shields 2, x < 40", 5, St(N, 2, 0, 0), {0, 39}, W(2, 1, 1, 0, 0)},
    {"5: four, shields 2, x < 80", 5, St(N, 2, 0, 0), {0, 79}, W(2, 0, 2, 0, 0)},
    {"5: four, shields 3, x < 80", 5, St(N, 3, 0, 0), {0, 79}, W(1, 0, 3, 0, 0)},
    {"5: four, shields 2, x >= 80", 5, St(N, 2, 0, 0), {0, 80}, W(3, 0, 1, 0, 0)},
    {"5: three, bomb and clock", 5, St(N, 2, 1, 1), {436, 49}, W(1, 0, 0, 1, 1)},
    {"5: three, bomb", 5, St(N, 2, 0, 1), {819, 49}, W(2, 0, 0, 0, 1)},
    {"5: three, clock", 5, St(N, 2, 1, 0), {500, 49}, W(2, 0, 0, 1, 0)},
    {"5: three, no shields, x < 40", 5, St(N, 0, 0, 0), {500, 39}, W(2, 1, 0, 0, 0)},
    {"5: three, no shields, x < 90", 5, St(N, 0, 0, 0), {500, 89}, W(1, 2, 0, 0, 0)},
    {"5: three, no shields, x >= 90", 5, St(N, 0, 0, 0), {500, 95}, W(3, 0, 0, 0, 0)},
    {"5: three, shields above 3, x < 50", 5, St(N, 5, 0, 0), {500, 49}, W(1, 2, 0, 0, 0)},
    {"5: three, shields above 3, x < 80", 5, St(N, 5, 0, 0), {500, 79}, W(2, 1, 0, 0, 0)},
    {"5: three, shields above 3, x < 90", 5, St(N, 5, 0, 0), {500, 89}, W(0, 3, 0, 0, 0)},
    {"5: three, shields 1, x < 60", 5, St(N, 1, 0, 0), {500, 59}, W(1, 1, 1, 0, 0)},
    {"5: three, shields 1, x < 80", 5, St(N, 1, 0, 0), {500, 79}, W(2, 0, 1, 0, 0)},
    {"5: three, shields 2, x < 80", 5, St(N, 2, 0, 0), {500, 79}, W(1, 0, 2, 0, 0)},
    {"5: three, shields 1, x >= 80", 5, St(N, 1, 0, 0), {500, 80}, W(2, 0, 1, 0, 0)},
    {"5: two, bomb and clock", 5, St(N, 2, 1, 1), {820, 49}, W(0, 0, 0, 1, 1)},
    {"5: two, bomb", 5, St(N, 2, 0, 1), {973, 49}, W(1, 0, 0, 0, 1)},
    {"5: two, clock", 5, St(N, 2, 1, 0), {900, 49}, W(1, 0, 0, 1, 0)},
    {"5: two, no shields, x < 40", 5, St(N, 0, 0, 0), {900, 39}, W(1, 1, 0, 0, 0)},
    {"5: two, no shields, x < 90", 5, St(N, 0, 0, 0), {900, 89}, W(0, 2, 0, 0, 0)},
    {"5: two, no shields, x >= 90", 5, St(N, 0, 0, 0), {900, 90}, W(0, 2, 0, 0, 0)},
    {"5: two, shields above 3, x < 70", 5, St(N, 4, 0, 0), {900, 69}, W(2, 0, 0, 0, 0)},
    {"5: two, shields above 3, x < 90", 5, St(N, 4, 0, 0), {900, 89}, W(1, 1, 0, 0, 0)},
    {"5: two, shields above 3, x >= 90", 5, St(N, 4, 0, 0), {900, 90}, W(0, 2, 0, 0, 0)},
    {"5: two, shields 2, x < 60", 5, St(N, 2, 0, 0), {900, 59}, W(1, 0, 1, 0, 0)},
    {"5: two, shields 2, x >= 60", 5, St(N, 2, 0, 0), {900, 60}, W(0, 1, 1, 0, 0)},
    {"5: one, bomb", 5, St(N, 2, 1, 1), {974, 49}, W(0, 0, 0, 0, 1)},
    {"5: one, clock", 5, St(N, 2, 1, 0), {999, 49}, W(0, 0, 0, 1, 0)},
    {"5: one, no shields, x < 60", 5, St(N, 0, 0, 0), {999, 59}, W(0, 1, 0, 0, 0)},
    {"5: one, no shields, x < 80", 5, St(N, 0, 0, 0), {999, 79}, W(1, 0, 0, 0, 0)},
    {"5: one, no shields, x >= 80", 5, St(N, 0, 0, 0), {999, 80}, W(0, 1, 0, 0, 0)},
    {"5: one, shields above 3, x < 70", 5, St(N, 4, 0, 0), {999, 69}, W(1, 0, 0, 0, 0)},
    {"5: one, shields above 3, x >= 70", 5, St(N, 4, 0, 0), {999, 70}, W(0, 1, 0, 0, 0)},
    {"5: one, shields 3, x < 70", 5, St(N, 3, 0, 0), {999, 69}, W(0, 0, 1, 0, 0)},
    {"5: one, shields 3, x >= 70", 5, St(N, 3, 0, 0), {999, 70}, W(1, 0, 0, 0, 0)},

    // init60To70Info: bombs left only
    {"6: four, bomb, x < 50", 6, St(N, N, N, 1), {567, 49}, W(3, 0, 0, 0, 1)},
    {"6: four, bomb, x < 80", 6, St(N, N, N, 1), {0, 79}, W(2, 1, 0, 0, 1)},
    {"6: four, bomb, x >= 80", 6, St(N, N, N, 1), {0, 80}, W(1, 1, 2, 0, 0)},
    {"6: four, no bomb, x < 50", 6, St(N, N, N, 0), {0, 49}, W(1, 2, 1, 0, 0)},
    {"6: four, no bomb, x < 80", 6, St(N, N, N, 0), {0, 79}, W(2, 1, 1, 0, 0)},
    {"6: four, no bomb, x < 90", 6, St(N, N, N, 0), {0, 89}, W(1, 1, 2, 0, 0)},
    {"6: four, no bomb, x >= 90", 6, St(N, N, N, 0), {0, 90}, W(4, 0, 0, 0, 0)},
    {"6: three, bomb, x < 50", 6, St(N, N, N, 1), {568, 49}, W(2, 0, 0, 0, 1)},
    {"6: three, bomb, x < 80", 6, St(N, N, N, 1), {794, 79}, W(1, 1, 0, 0, 1)},
    {"6: three, no bomb, x < 40", 6, St(N, N, N, 0), {700, 39}, W(0, 2, 1, 0, 0)},
    {"6: three, no bomb, x < 70", 6, St(N, N, N, 0), {700, 69}, W(1, 1, 1, 0, 0)},
    {"6: three, no bomb, x < 90", 6, St(N, N, N, 0), {700, 89}, W(0, 1, 2, 0, 0)},
    {"6: three, no bomb, x >= 90", 6, St(N, N, N, 0), {700, 90}, W(3, 0, 0, 0, 0)},
    {"6: two, bomb, x < 50", 6, St(N, N, N, 1), {795, 49}, W(1, 0, 0, 0, 1)},
    {"6: two, bomb, x < 70", 6, St(N, N, N, 1), {930, 69}, W(0, 1, 0, 0, 1)},
    {"6: two, no bomb, x < 43", 6, St(N, N, N, 0), {900, 42}, W(1, 0, 1, 0, 0)},
    {"6: two, no bomb, x < 66", 6, St(N, N, N, 0), {900, 65}, W(0, 1, 1, 0, 0)},
    {"6: two, no bomb, x >= 66", 6, St(N, N, N, 0), {900, 66}, W(1, 1, 0, 0, 0)},
    {"6: one, bomb, x < 50", 6, St(N, N, N, 1), {931, 49}, W(0, 0, 0, 0, 1)},
    // The handed-over -1 plain would place nothing: a double coin comes up instead.
    {"6: one, bomb, x from 50 to 69", 6, St(N, N, N, 1), {999, 69}, W(0, 1, 0, 0, 0)},
    {"6: one, bomb, x >= 70", 6, St(N, N, N, 1), {999, 70}, W(0, 0, 1, 0, 0)},
    {"6: one, no bomb, x < 43", 6, St(N, N, N, 0), {999, 42}, W(1, 0, 0, 0, 0)},
    {"6: one, no bomb, x < 66", 6, St(N, N, N, 0), {999, 65}, W(0, 1, 0, 0, 0)},
    {"6: one, no bomb, x >= 66", 6, St(N, N, N, 0), {999, 66}, W(0, 0, 1, 0, 0)},
    {"6: before any quota, no bomb", 6, St(N, N, N, N), {0, 10}, W(1, 2, 1, 0, 0)},
};

// Replaces the random source with each row's list, so a branch is reached by design and not by
// chance. Three things are checked per row: the wave, that no draw was missing, and that none was
// left over. The checks do not stop the test, so one run reports every failing row.
TEST(Whack_WavePatterns, EveryBranchGivesItsWaveFromTheScriptedDraws) {
  for (const Case& c : kCases) {
    // Both the position and the flag are made anew for each row; carried over, they would make one
    // row's failure spill into the next.
    std::size_t next = 0;
    bool overrun = false;
    auto draw = [&] {
      // A pattern that asks for too much gets 0 and carries on, so the list is never read past its
      // end and the row can still report its wave. The position does not move here, so it would
      // still equal the list's length; only the flag tells this case from an exact match.
      if (next >= c.draws.size()) {
        overrun = true;
        return 0;
      }
      // The raw value is handed over, since reducing it to the range is the pattern's own work and
      // part of what the rows test.
      return c.draws[next++];
    };
    const std::optional<WhackWave> got = WhackWavePatterns::wave(c.pattern, c.state, draw);
    EXPECT_EQ(show(got), show(c.want)) << c.name;
    EXPECT_FALSE(overrun) << c.name << ": drew more than scripted";
    // A leftover draw matters even when the wave is right: with a real random source it would mean
    // that the branch consumes a different number of values than the row describes.
    EXPECT_EQ(next, c.draws.size()) << c.name << ": drew fewer than scripted";
  }
}

// The numbers 0 and 7 lie just outside the patterns 1 to 6, and -1 stands for negative ones. The
// state has something left of each kind, so an empty result can come only from the pattern number
// and not from spent quotas.
TEST(Whack_WavePatterns, AnUnknownPatternBringsNothingAndDrawsNothing) {
  int draws = 0;
  for (int pattern : {0, 7, -1}) {
    // The lambda counts its calls in a variable shared by all three patterns, so the single check
    // after the loop covers them together: one draw by any of them makes the count differ from 0.
    EXPECT_FALSE(WhackWavePatterns::wave(pattern, St(3, 3, 1, 1), [&] { return ++draws; }).has_value());
  }
  EXPECT_EQ(draws, 0);
}

}  // namespace
