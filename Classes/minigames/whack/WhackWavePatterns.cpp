/*
 * Turns a phase number, the quotas still open and a source of random integers into the counts of
 * one wave. Four procedures hand a static table to an interpreter, which picks a size band with a
 * draw out of 1000 and then takes the first rule whose need and roll both hold. The other two pick
 * the size with the same kind of draw and meet in helpers for three or four, two, and one item.
 * The state is only read, so nothing here counts a quota down. Adding, dropping or moving a draw
 * shifts the numbers that later draws receive.
 */
#include "minigames/whack/WhackWavePatterns.h"

#include <vector>

#include "engine/base/Log.h"

namespace {

// Which quotas a rule asks for before its roll is looked at.
enum class Need {
  Always,
  NoDoubles,       // doubles left < 1
  TwoDoubles,      // doubles left >= 2
  Bombs,           // bombs left >= 1
  Clocks,          // clocks left >= 1
  BombsAndClocks,  // both >= 1
  NoShields,       // shields left < 1
  ShieldsOutside,  // shields left < 1 or above 3
  ShieldsInside,   // shields left from 1 to 3
};

// X and Y are separate numbers from 0 to 99, each drawn at most once per wave. Rules that read the
// same one split a single roll, so limits are cumulative: after limits of 30 and 60, the second
// rule takes 30 to 59.
enum class Roll { None, X, Y };

// A rule applies when its need holds and, with a roll, the roll is below `below`. The roll is
// drawn the first time a rule whose need holds reads it.
struct Rule {
  Need need;
  Roll roll;
  int below;
  WhackWave wave;
  bool shieldShare = false;  // the shields left become shields, taken from the plain coins
};

// Bands must stand in rising order of lastR and the last must reach 999, or some r would find no
// band. The order of the rules matters as well, since the first match wins.
struct Band {
  int lastR;    // the band holds r up to this, from the band before it
  bool xFirst;  // x is drawn on entering the band, before any rule
  std::vector<Rule> rules;
};

using Table = std::vector<Band>;

constexpr WhackWave W(int p, int d, int s, int c, int b) { return WhackWave{p, d, s, c, b}; }

// With no doubles left the wave costs one draw, because the first rule matches before x is needed.
// In the second band a single double left skips the y rule without drawing y, so x from 50 up
// gives two plain coins.
const Table& phaseOne() {
  static const Table table = {
      {649,
       false,
       {{Need::NoDoubles, Roll::None, 0, W(1, 0, 0, 0, 0)},
        {Need::Always, Roll::X, 50, W(0, 1, 0, 0, 0)},
        {Need::Always, Roll::None, 0, W(1, 0, 0, 0, 0)}}},
      {999,
       false,
       {{Need::NoDoubles, Roll::None, 0, W(2, 0, 0, 0, 0)},
        {Need::Always, Roll::X, 50, W(1, 1, 0, 0, 0)},
        {Need::TwoDoubles, Roll::Y, 30, W(0, 2, 0, 0, 0)},
        {Need::Always, Roll::None, 0, W(2, 0, 0, 0, 0)}}},
  };
  return table;
}

// Bombs left decides which later rules can be reached. In the first band the bomb rules take x
// below 80, so from 80 up the limits 40, 60 and 80 all fail and the wave is three doubles and a
// shield; without bombs the same limits split x into 40, 20, 20 and 20. In the two middle bands y
// decides the first bomb rule and is drawn only while bombs are left.
const Table& phaseFour() {
  static const Table table = {
      {52,
       true,
       {{Need::Bombs, Roll::X, 30, W(3, 0, 0, 0, 1)},
        {Need::Bombs, Roll::X, 60, W(2, 1, 0, 0, 1)},
        {Need::Bombs, Roll::X, 80, W(1, 1, 1, 0, 1)},
        {Need::Always, Roll::X, 40, W(2, 1, 1, 0, 0)},
        {Need::Always, Roll::X, 60, W(3, 0, 1, 0, 0)},
        {Need::Always, Roll::X, 80, W(3, 1, 0, 0, 0)},
        {Need::Always, Roll::None, 0, W(0, 3, 1, 0, 0)}}},
      {157,
       true,
       {{Need::Bombs, Roll::Y, 50, W(2, 0, 0, 0, 1)},
        {Need::Bombs, Roll::X, 60, W(1, 1, 0, 0, 1)},
        {Need::Bombs, Roll::X, 80, W(0, 1, 1, 0, 1)},
        {Need::Always, Roll::X, 30, W(1, 1, 1, 0, 0)},
        {Need::Always, Roll::X, 50, W(2, 0, 1, 0, 0)},
        {Need::Always, Roll::X, 70, W(2, 1, 0, 0, 0)},
        {Need::Always, Roll::None, 0, W(0, 2, 1, 0, 0)}}},
      {631,
       true,
       {{Need::Bombs, Roll::Y, 50, W(1, 0, 0, 0, 1)},
        {Need::Bombs, Roll::X, 60, W(0, 1, 0, 0, 1)},
        {Need::Bombs, Roll::X, 80, W(0, 0, 1, 0, 1)},
        {Need::Always, Roll::X, 33, W(0, 1, 1, 0, 0)},
        {Need::Always, Roll::X, 66, W(1, 0, 1, 0, 0)},
        {Need::Always, Roll::None, 0, W(1, 1, 0, 0, 0)}}},
      {999,
       true,
       {{Need::Bombs, Roll::X, 50, W(0, 0, 0, 0, 1)},
        {Need::Always, Roll::X, 33, W(1, 0, 0, 0, 0)},
        {Need::Always, Roll::X, 66, W(0, 0, 1, 0, 0)},
        {Need::Always, Roll::None, 0, W(0, 1, 0, 0, 0)}}},
  };
  return table;
}

// Spent shields satisfy both NoShields and ShieldsOutside, so those rules run on from one group
// into the next: in the first band x of 85 fails 40 and 80, then 50 and 80, and passes 90 for one
// plain and three doubles. Outside and inside together cover every count of shields, so one of the
// rules without a roll catches whatever is left over.
const Table& phaseFive() {
  static const Table table = {
      {435,
       true,
       {{Need::BombsAndClocks, Roll::X, 50, W(2, 0, 0, 1, 1)},
        {Need::Bombs, Roll::X, 50, W(3, 0, 0, 0, 1)},
        {Need::Clocks, Roll::X, 50, W(3, 0, 0, 1, 0)},
        {Need::NoShields, Roll::X, 40, W(3, 1, 0, 0, 0)},
        {Need::NoShields, Roll::X, 80, W(2, 2, 0, 0, 0)},
        {Need::ShieldsOutside, Roll::X, 50, W(2, 2, 0, 0, 0)},
        {Need::ShieldsOutside, Roll::X, 80, W(3, 1, 0, 0, 0)},
        {Need::ShieldsOutside, Roll::X, 90, W(1, 3, 0, 0, 0)},
        {Need::ShieldsOutside, Roll::None, 0, W(4, 0, 0, 0, 0)},
        {Need::ShieldsInside, Roll::X, 40, W(2, 1, 1, 0, 0)},
        {Need::ShieldsInside, Roll::X, 80, W(4, 0, 0, 0, 0), true},
        {Need::ShieldsInside, Roll::None, 0, W(3, 0, 1, 0, 0)}}},
      {819,
       true,
       {{Need::BombsAndClocks, Roll::X, 50, W(1, 0, 0, 1, 1)},
        {Need::Bombs, Roll::X, 50, W(2, 0, 0, 0, 1)},
        {Need::Clocks, Roll::X, 50, W(2, 0, 0, 1, 0)},
        {Need::NoShields, Roll::X, 40, W(2, 1, 0, 0, 0)},
        {Need::NoShields, Roll::X, 90, W(1, 2, 0, 0, 0)},
        {Need::ShieldsOutside, Roll::X, 50, W(1, 2, 0, 0, 0)},
        {Need::ShieldsOutside, Roll::X, 80, W(2, 1, 0, 0, 0)},
        {Need::ShieldsOutside, Roll::X, 90, W(0, 3, 0, 0, 0)},
        {Need::ShieldsOutside, Roll::None, 0, W(3, 0, 0, 0, 0)},
        {Need::ShieldsInside, Roll::X, 60, W(1, 1, 1, 0, 0)},
        {Need::ShieldsInside, Roll::X, 80, W(3, 0, 0, 0, 0), true},
        {Need::ShieldsInside, Roll::None, 0, W(2, 0, 1, 0, 0)}}},
      {973,
       true,
       {{Need::BombsAndClocks, Roll::X, 50, W(0, 0, 0, 1, 1)},
        {Need::Bombs, Roll::X, 50, W(1, 0, 0, 0, 1)},
        {Need::Clocks, Roll::X, 50, W(1, 0, 0, 1, 0)},
        {Need::NoShields, Roll::X, 40, W(1, 1, 0, 0, 0)},
        {Need::NoShields, Roll::X, 90, W(0, 2, 0, 0, 0)},
        {Need::ShieldsOutside, Roll::X, 70, W(2, 0, 0, 0, 0)},
        {Need::ShieldsOutside, Roll::X, 90, W(1, 1, 0, 0, 0)},
        {Need::ShieldsOutside, Roll::None, 0, W(0, 2, 0, 0, 0)},
        {Need::ShieldsInside, Roll::X, 60, W(1, 0, 1, 0, 0)},
        {Need::ShieldsInside, Roll::None, 0, W(0, 1, 1, 0, 0)}}},
      {999,
       true,
       {{Need::Bombs, Roll::X, 50, W(0, 0, 0, 0, 1)},
        {Need::Clocks, Roll::X, 50, W(0, 0, 0, 1, 0)},
        {Need::NoShields, Roll::X, 60, W(0, 1, 0, 0, 0)},
        {Need::NoShields, Roll::X, 80, W(1, 0, 0, 0, 0)},
        {Need::ShieldsOutside, Roll::X, 70, W(1, 0, 0, 0, 0)},
        {Need::ShieldsOutside, Roll::None, 0, W(0, 1, 0, 0, 0)},
        {Need::ShieldsInside, Roll::X, 70, W(0, 0, 1, 0, 0)},
        {Need::ShieldsInside, Roll::None, 0, W(1, 0, 0, 0, 0)}}},
  };
  return table;
}

// The one-item band's second bomb rule would hand over -1 plain coins with a double coin and a
// bomb, a wave that places nothing; it shows the double coin instead.
const Table& phaseSix() {
  // In the last band, with bombs left, x from 70 up fails 43 and 66 and gives a shield, so a lone
  // plain coin comes only without bombs, for x below 43.
  static const Table table = {
      {567,
       true,
       {{Need::Bombs, Roll::X, 50, W(3, 0, 0, 0, 1)},
        {Need::Bombs, Roll::X, 80, W(2, 1, 0, 0, 1)},
        {Need::Always, Roll::X, 50, W(1, 2, 1, 0, 0)},
        {Need::Always, Roll::X, 80, W(2, 1, 1, 0, 0)},
        {Need::Always, Roll::X, 90, W(1, 1, 2, 0, 0)},
        {Need::Always, Roll::None, 0, W(4, 0, 0, 0, 0)}}},
      {794,
       true,
       {{Need::Bombs, Roll::X, 50, W(2, 0, 0, 0, 1)},
        {Need::Bombs, Roll::X, 80, W(1, 1, 0, 0, 1)},
        {Need::Always, Roll::X, 40, W(0, 2, 1, 0, 0)},
        {Need::Always, Roll::X, 70, W(1, 1, 1, 0, 0)},
        {Need::Always, Roll::X, 90, W(0, 1, 2, 0, 0)},
        {Need::Always, Roll::None, 0, W(3, 0, 0, 0, 0)}}},
      {930,
       true,
       {{Need::Bombs, Roll::X, 50, W(1, 0, 0, 0, 1)},
        {Need::Bombs, Roll::X, 70, W(0, 1, 0, 0, 1)},
        {Need::Always, Roll::X, 43, W(1, 0, 1, 0, 0)},
        {Need::Always, Roll::X, 66, W(0, 1, 1, 0, 0)},
        {Need::Always, Roll::None, 0, W(1, 1, 0, 0, 0)}}},
      {999,
       true,
       {{Need::Bombs, Roll::X, 50, W(0, 0, 0, 0, 1)},
        {Need::Bombs, Roll::X, 70, W(0, 1, 0, 0, 0)},
        {Need::Always, Roll::X, 43, W(1, 0, 0, 0, 0)},
        {Need::Always, Roll::X, 66, W(0, 1, 0, 0, 0)},
        {Need::Always, Roll::None, 0, W(0, 0, 1, 0, 0)}}},
  };
  return table;
}

// A kind without a quota stands below zero and so counts as used up, just as 0 does.
bool holds(Need need, const WhackPhaseState& s) {
  switch (need) {
    case Need::Always:
      return true;
    case Need::NoDoubles:
      return s.doublesLeft < 1;
    case Need::TwoDoubles:
      return s.doublesLeft >= 2;
    case Need::Bombs:
      return s.bombsLeft >= 1;
    case Need::Clocks:
      return s.clocksLeft >= 1;
    case Need::BombsAndClocks:
      return s.bombsLeft >= 1 && s.clocksLeft >= 1;
    case Need::NoShields:
      return s.shieldsLeft < 1;
    case Need::ShieldsOutside:
      return s.shieldsLeft < 1 || s.shieldsLeft > 3;
    case Need::ShieldsInside:
      return s.shieldsLeft >= 1 && s.shieldsLeft <= 3;
  }
  return false;
}

// Draws r, picks its band and takes the first rule that applies.
std::optional<WhackWave> runTable(const Table& table, const WhackPhaseState& s,
                                  const WhackWavePatterns::Draw& draw) {
  const int r = draw() % 1000;
  for (const Band& band : table) {
    if (r > band.lastR) continue;
    std::optional<int> x, y;
    // Drawn before the rules, so in a band that also reads y the x comes first in the sequence,
    // even when the y rule stands above the x rules.
    if (band.xFirst) x = draw() % 100;
    for (const Rule& rule : band.rules) {
      if (!holds(rule.need, s)) continue;
      if (rule.roll == Roll::X) {
        if (!x) x = draw() % 100;
        if (*x >= rule.below) continue;
      } else if (rule.roll == Roll::Y) {
        if (!y) y = draw() % 100;
        if (*y >= rule.below) continue;
      }
      WhackWave wave = rule.wave;
      // The need limits the shields left to 1 to 3 and the rule's wave has 3 or 4 plain coins, so
      // plain cannot go negative. With 3 left, 4 plain become 1 plain and 3 shields, still four
      // items.
      if (rule.shieldShare) {
        wave.plain -= s.shieldsLeft;
        wave.shields = s.shieldsLeft;
      }
      return wave;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

bool inRange(int value, int low, int high) { return value >= low && value <= high; }

// The steps phases 2 and 3 share for a band of n items, with the double and shield shares they
// computed from what is left.
std::optional<WhackWave> sharedMix(int n, const WhackPhaseState& s, int shareD, int shareS,
                                   const WhackWavePatterns::Draw& draw) {
  if (s.doublesLeft < 1 && s.shieldsLeft < 1) return W(n, 0, 0, 0, 0);
  const int sum = shareD + shareS;
  if (sum == 3) return std::nullopt;
  const int x = draw() % 100;
  if (sum <= 2) {
    // A share outside its range is passed over, not cut down, so x below 40 can still land on the
    // shield line. With n 3, shareD 0 and shareS 2, x of 20 gives one plain coin and two shields.
    if (x < 40 && inRange(shareD, 1, 2)) return W(n - shareD, shareD, 0, 0, 0);
    if (x < 80 && inRange(shareS, 1, 2)) return W(n - shareS, 0, shareS, 0, 0);
    if (s.doublesLeft < 1 || s.shieldsLeft < 1) return W(n, 0, 0, 0, 0);
    return W(n - 2, 1, 1, 0, 0);
  }
  if (x < 40) return W(1, 1, 1, 0, 0);
  // The sum is 4 or more here. The cap of 3 keeps the plain count at zero or above when n is 3; a
  // larger share falls through to the single special below, where a shield goes before a double.
  if (x < 60 && inRange(shareD, 1, 3)) return W(n - shareD, shareD, 0, 0, 0);
  if (x < 80 && inRange(shareS, 1, 3)) return W(n - shareS, 0, shareS, 0, 0);
  if (shareS >= 1) return W(n - 1, 0, 1, 0, 0);
  if (shareD >= 1) return W(n - 1, 1, 0, 0, 0);
  return std::nullopt;
}

// Draws only when both quotas have something left; otherwise the mix is already settled and the
// sequence does not move.
WhackWave twoItems(const WhackPhaseState& s, const WhackWavePatterns::Draw& draw) {
  if (s.doublesLeft < 1 && s.shieldsLeft < 1) return W(2, 0, 0, 0, 0);
  if (s.shieldsLeft < 1) return W(1, 1, 0, 0, 0);
  if (s.doublesLeft < 1) return W(1, 0, 1, 0, 0);
  return draw() % 100 < 50 ? W(1, 1, 0, 0, 0) : W(1, 0, 1, 0, 0);
}

// With one quota left, its special is certain until the phase has shown one of that kind, and
// afterwards comes only for x below 50. The caller draws x, so it can test the same roll first.
WhackWave oneItem(int x, const WhackPhaseState& s) {
  if (s.doublesLeft < 1 && s.shieldsLeft < 1) return W(1, 0, 0, 0, 0);
  if (s.shieldsLeft < 1) return (x < 50 || s.shownDoubles == 0) ? W(0, 1, 0, 0, 0) : W(1, 0, 0, 0, 0);
  if (s.doublesLeft < 1) return (x < 50 || s.shownShields == 0) ? W(0, 0, 1, 0, 0) : W(1, 0, 0, 0, 0);
  if (x < 33) return W(0, 1, 0, 0, 0);
  if (x < 66) return W(0, 0, 1, 0, 0);
  return W(1, 0, 0, 0, 0);
}

std::optional<WhackWave> phaseTwo(const WhackPhaseState& s, const WhackWavePatterns::Draw& draw) {
  const int r = draw() % 1000;
  if (r < 351) {
    // The current wave is counted, so the first wave has factor 5. Six doubles left then give 5 *
    // 6 * 10 / 100 = 3, and in the third wave 3 * 6 * 10 / 100 = 1. Division cuts toward zero, so
    // -1 left gives a share of 0.
    const int factor = 6 - s.wavesInPhase;
    return sharedMix(3, s, factor * s.doublesLeft * 10 / 100, factor * s.shieldsLeft * 10 / 100, draw);
  }
  if (r <= 683) return twoItems(s, draw);
  const int x = draw() % 100;
  return oneItem(x, s);
}

std::optional<WhackWave> phaseThree(const WhackPhaseState& s, const WhackWavePatterns::Draw& draw) {
  const int r = draw() % 1000;
  if (r <= 262) {
    const int n = r < 53 ? 4 : 3;
    // The clock roll is taken only while clocks are left and before sharedMix draws its own x.
    // Swapping the two conditions would use up a number even when no clock can come.
    if (s.clocksLeft >= 1 && draw() % 100 < 50) return W(n - 1, 0, 0, 1, 0);
    return sharedMix(n, s, s.doublesLeft / 2, s.shieldsLeft / 2, draw);
  }
  if (r <= 630) {
    if (s.clocksLeft >= 1 && draw() % 100 < 50) return W(1, 0, 0, 1, 0);
    return twoItems(s, draw);
  }
  const int x = draw() % 100;
  // One x serves both tests. With clocks left, oneItem sees only 50 to 99, so when doubles and
  // shields are both open it gives a shield up to 65 and a plain coin from 66.
  if (s.clocksLeft >= 1 && x < 50) return W(0, 0, 0, 1, 0);
  return oneItem(x, s);
}

}  // namespace

std::optional<WhackWave> WhackWavePatterns::wave(int pattern, const WhackPhaseState& state,
                                                 const Draw& draw) {
  switch (pattern) {
    case 1:
      return runTable(phaseOne(), state, draw);
    case 2:
      return phaseTwo(state, draw);
    case 3:
      return phaseThree(state, draw);
    case 4:
      return runTable(phaseFour(), state, draw);
    case 5:
      return runTable(phaseFive(), state, draw);
    case 6:
      return runTable(phaseSix(), state, draw);
    default:
      engine::logError("WhackWavePatterns: no pattern %d, the wave brings nothing", pattern);
      return std::nullopt;
  }
}
