// What the mini-game road carries from one screen to the next: which game, which mode, which
// target. Process-wide, engine thread only; set before the rules screen is built.
#pragma once

extern int globle_GameId;        // 1 JumpLadder .. 9 WhackBoo; -1 until a game is chosen
extern bool isMiniGamePractice;  // true practice (catalogue), false challenge (hall stop)
extern int targetScore;          // a game is won when its score reaches this
