// What one wave of the whack game puts up: six decision procedures, one per phase, that draw the
// wave's size and then its mix within what the phase's quotas leave. Phases 1, 4, 5 and 6 are
// rule tables read by one small interpreter; phases 2 and 3 scale their specials by shares of
// the quotas and are written out, sharing their common steps. Draws come from the caller, in the
// order the procedures take them, so a scripted sequence fixes every branch. Holds nothing.
#pragma once

#include <functional>
#include <optional>

// Counts handed to the board for one wave; any may be negative (the board then stops filling).
struct WhackWave {
  int plain = 0;
  int doubles = 0;
  int shields = 0;
  int clocks = 0;
  int bombs = 0;
  bool operator==(const WhackWave& other) const {
    return plain == other.plain && doubles == other.doubles && shields == other.shields &&
           clocks == other.clocks && bombs == other.bombs;
  }
};

// What the patterns read of the running phase. A "left" is the quota minus what the phase has
// shown; without a quota it is -1 or less.
struct WhackPhaseState {
  int doublesLeft = -1;
  int shieldsLeft = -1;
  int clocksLeft = -1;
  int bombsLeft = -1;
  int wavesInPhase = 0;  // counting the current wave
  int shownDoubles = 0;
  int shownShields = 0;
};

class WhackWavePatterns {
 public:
  using Draw = std::function<int()>;  // a uniform integer in [0, 2^31 - 1]

  // The wave of pattern `pattern` (1 to 6; anything else is logged and brings nothing), or
  // nothing when the procedure hands over no wave.
  static std::optional<WhackWave> wave(int pattern, const WhackPhaseState& state, const Draw& draw);
};
