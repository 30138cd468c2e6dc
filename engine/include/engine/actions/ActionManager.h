// Runs the actions of every node, all in one list in the order they were run. It retains each
// action until it ends or is removed; targets are not retained between frames (a dying node
// removes its actions) but are kept alive, with the action, around each step. An action removed,
// or whose node is cleaned up, during the walk gets no later step. Removal detaches the action
// at once and fires nothing. Owned by the director; runs in the frame's actions step.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class ActionManager {
 public:
  ActionManager() = default;
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;
  ~ActionManager();

  // --- Running ---
  // Retains the action; its startWithTarget runs at its first step, in a later frame than this
  // call. An action already running is refused and logged.
  void addAction(Action* action, Node* target);

  // --- Stopping (immediate; no call-back fires) ---
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);  // the oldest one with that tag
  void removeAllActionsFromTarget(Node* target);
  void removeAllActions();

  // --- Queries ---
  Action* getActionByTag(int tag, const Node* target) const;  // the oldest one, or null
  std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  std::size_t getNumberOfRunningActions() const { return live_; }

  // The actions step: steps every action whose node is not paused and that was run before this
  // frame.
  void update(float dt);

 private:
  struct Entry {
    Action* action;  // retained while live
    Node* target;
    unsigned long addedFrame;  // director frame number when run
    bool started = false;
    bool dead = false;
  };
  void kill(Entry& entry);
  void compact();

  std::vector<Entry> entries_;  // run order; dead entries are erased when no walk is running
  std::unordered_map<const Node*, std::size_t> perTarget_;  // live entries per node
  std::size_t live_ = 0;
  int walking_ = 0;
};

}  // namespace engine
