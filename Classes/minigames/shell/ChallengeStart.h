// "Start a challenge": the one way into a mini-game in challenge mode. It sets the road's globals
// (the game, challenge mode, the target) and pushes that game's rules screen over the running
// scene; the callers keep what is theirs (the stop played, the unlock state). Engine thread only.
#pragma once

class ChallengeStart {
 public:
  // False, logged, when the rules screen could not be made; the globals are set either way.
  static bool start(int gameId, int target);
};
