#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/base/Counters.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
  // Releasing may destroy nodes that call back into this manager: empty the list first.
  std::vector<Entry> entries;
  entries.swap(entries_);
  perTarget_.clear();
  for (Entry& e : entries) {
    if (e.dead) continue;
    e.dead = true;
    --counters().runningActions;
    e.action->release();
  }
  live_ = 0;
}

void ActionManager::addAction(Action* action, Node* target) {
  if (action == nullptr || target == nullptr) {
    logError("addAction: null %s refused", action == nullptr ? "action" : "target");
    return;
  }
  for (const Entry& e : entries_) {
    if (!e.dead && e.action == action) {
      logError("addAction: action %p is already running; clone it to run it again",
               static_cast<void*>(action));
      return;
    }
  }
  action->retain();
  entries_.push_back(Entry{action, target, Director::getInstance()->getFrameNumber()});
  ++perTarget_[target];
  ++live_;
  ++counters().runningActions;
  action->onAddedToTarget(target);
}

void ActionManager::kill(Entry& entry) {
  if (entry.dead) return;
  entry.dead = true;
  auto it = perTarget_.find(entry.target);
  if (it != perTarget_.end() && --it->second == 0) perTarget_.erase(it);
  --live_;
  --counters().runningActions;
  Action* action = entry.action;
  if (entry.started) action->stop();
  action->release();
}

void ActionManager::compact() {
  if (walking_ > 0) return;
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead; }),
                 entries_.end());
}

void ActionManager::removeAction(Action* action) {
  if (action == nullptr) return;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].dead && entries_[i].action == action) {
      kill(entries_[i]);
      break;
    }
  }
  compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  if (tag == Action::kInvalidTag) {
    logError("removeActionByTag: invalid tag %d", tag);
    return;
  }
  if (perTarget_.count(target) == 0) return;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.dead && e.target == target && e.action->getTag() == tag) {
      kill(e);
      break;
    }
  }
  compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  // Called from every node's destructor: most nodes have no action.
  if (perTarget_.count(target) == 0) return;
  // kill() may release the last reference to an action whose destructor releases a node that
  // runs actions of its own, which re-enters here; index-based, the walk survives that.
  ++walking_;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].dead && entries_[i].target == target) kill(entries_[i]);
  }
  --walking_;
  compact();
}

void ActionManager::removeAllActions() {
  ++walking_;
  for (std::size_t i = 0; i < entries_.size(); ++i) kill(entries_[i]);
  --walking_;
  compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  if (tag == Action::kInvalidTag) {
    logError("getActionByTag: invalid tag %d", tag);
    return nullptr;
  }
  if (perTarget_.count(target) == 0) return nullptr;
  for (const Entry& e : entries_) {
    if (!e.dead && e.target == target && e.action->getTag() == tag) return e.action;
  }
  return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  auto it = perTarget_.find(target);
  return it == perTarget_.end() ? 0 : it->second;
}

void ActionManager::update(float dt) {
  const unsigned long frame = Director::getInstance()->getFrameNumber();
  ++walking_;
  // Entries added during the walk were run in this frame and wait for the next one anyway.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Call-backs may append to entries_ (reallocating it): index afresh after each call.
    if (entries_[i].dead || entries_[i].addedFrame >= frame) continue;
    Node* target = entries_[i].target;
    if (target->isPaused()) continue;
    Action* action = entries_[i].action;
    action->retain();
    target->retain();
    if (!entries_[i].started) {
      entries_[i].started = true;
      action->startWithTarget(target);
    }
    if (!entries_[i].dead) action->step(dt);
    if (!entries_[i].dead && action->isDone()) kill(entries_[i]);
    action->release();
    target->release();  // may destroy the node, which removes its remaining actions
  }
  --walking_;
  compact();
}

}  // namespace engine
