// A player of the mini-game shell for flow tests: presses the shell's buttons where they are on
// screen and runs frames until the next screen is up. Every call runs frames. It registers the
// tests' own game in the game switch for the ids it is given (its start and clock at their
// defaults) and puts back the rows it found when it goes.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

class ShellTestGame;
class MiniGameReminder;
namespace engine {
class Node;
class Scene;
namespace test {
class TestDriver;
}  // namespace test
}  // namespace engine

class ShellPlayer {
 public:
  ShellPlayer(engine::test::TestDriver& driver, std::initializer_list<int> gameIds);
  ~ShellPlayer();
  ShellPlayer(const ShellPlayer&) = delete;
  ShellPlayer& operator=(const ShellPlayer&) = delete;

  // The mini-game globals at their load values, client 1, no hall stop.
  static void resetRoad();

  // Presses a shell button by its picture (the UICommon folder's name, e.g. "ok1.png"); false
  // when no such button is on screen.
  bool press(const std::string& picture);
  // Steps up to `seconds` until a node of type T is in the running scene.
  template <class T>
  T* waitFor(double seconds);

  // From the rules screen: start, and wait for the game's scene (null when none came).
  ShellTestGame* startFromRules();
  // Runs frames until the game plays (its start overlay is done); false after `seconds`.
  bool waitForPlay(ShellTestGame* game, double seconds = 5);
  // Scores, ends play, waits for the OK button to be grown and presses it.
  void finish(ShellTestGame* game, int score);
  // The whole road from the rules screen to the result screen, for a given score.
  void playFromRules(int score);

  ShellTestGame* game() const;

 private:
  engine::test::TestDriver& driver_;
  std::vector<int> ids_;
  std::vector<engine::Scene* (*)()> previous_;  // the rows of ids_ before the tests' game
};

#include "engine/testing/TestDriver.h"

template <class T>
T* ShellPlayer::waitFor(double seconds) {
  for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
    if (T* found = driver_.findByClass<T>()) return found;
    driver_.step();
  }
  return driver_.findByClass<T>();
}
