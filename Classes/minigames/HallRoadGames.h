// Puts the four games of the hall road's stops (JumpLadder, BirdFly, Jump, the brick breaker) in
// the game switch. The launch calls it once; calling it again fills the same rows.
#pragma once

void registerHallRoadGames();
