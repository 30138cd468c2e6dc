// What the mini-game road carries from one screen to the next: which game, which mode, which
// target, and the per-game tables indexed by game id - 1. Process-wide, engine thread only; the
// entries set them before the rules screen is built and nothing resets them when a game ends.
#pragma once

extern int globle_GameId;        // 1 JumpLadder .. 9 WhackBoo; -1 until a game is chosen
extern bool isMiniGamePractice;  // true practice (catalogue), false challenge (hall stop, unlock tip)
extern int targetScore;          // a game is passed when its score reaches this
extern int getCoin;              // coins credited but not yet counted into the catalogue's coin bar
extern int miniGameUnlockState;  // how the last challenge result was left: 0 nothing, 1 quit, 2 done

constexpr int kMiniGameCount = 9;
extern const int target[kMiniGameCount];                    // practice target scores
extern const int needLevel[kMiniGameCount];                 // player level a game needs; read by nothing
extern const float MinigameFullCoinScores[kMiniGameCount];  // the score that earns the most coins

// True for the ids 1 to 9 that the tables hold.
bool isMiniGameId(int gameId);

// The coins a finished game earns: MiniGameSharedService::getMaxCoins() above the game's full-coin
// score, otherwise a share of it truncated toward zero (CardMemory scales over its last 16 points
// only). An id outside 1..9 is logged and earns 0; a negative score earns 0.
int miniGameCoinsForScore(int gameId, int score);
