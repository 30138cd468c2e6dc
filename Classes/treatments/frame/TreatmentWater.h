// The water every treatment kind uses the same way: soap foam on the body node and its rinsing,
// the water drops on the body sprite, and the shower in hand with its water particles and its
// sound, played again every five seconds while the shower is held. Owned by a treatment frame; the
// host (the scene layer) runs the sound timer, the body node and sprite are plain pointers set once
// the body exists, the foam bubbles still to rinse are retained.
#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/base/RefContainers.h"

namespace engine {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace engine

class VQTouchableSprite;
class ZOL_Element;

class TreatmentWater {
 public:
  explicit TreatmentWater(engine::Node* host) : host_(host) {}
  TreatmentWater(const TreatmentWater&) = delete;
  TreatmentWater& operator=(const TreatmentWater&) = delete;

  // Where foam grows (the body node) and where the drops hang (the body sprite); either may be null.
  void setBody(engine::Node* bodyNode, engine::Sprite* bodySprite);

  // --- Foam ---
  // How a squirt spreads its bubbles: one sign for both axes, or to either side and always below.
  enum class FoamSpread { kDiagonal, kBelow };
  // Soap foam around `at` (body node space): 5 to 7 bubbles join the foam list and grow in.
  void addFoamAround(const engine::Vec2& at, FoamSpread spread = FoamSpread::kDiagonal);
  // Every shown bubble under `world` is rinsed: show flag off, out of the foam list, shrinks to 0 in
  // 0.3 s (it stays on the body node), then `after` when given.
  void rinseFoamAt(const engine::Vec2& world, const std::function<void(engine::Node*)>& after = nullptr);
  engine::RefVector<engine::Node>& foam() { return foam_; }
  const engine::RefVector<engine::Node>& foam() const { return foam_; }

  // --- Water drops: ZOL_Element children of the body sprite with tags tagBase .. tagBase + 2 ---
  ZOL_Element* dropAt(int tagBase, int i) const;  // null when missing
  // A fresh set on the body sprite (the old set goes): they fade in while running down, then fade
  // away when `fadeAway`.
  void putDrops(int tagBase, bool fadeAway);
  bool anyDropShown(int tagBase) const;
  // Every shown drop (only those under `world` when given) loses its show flag, stops and fades out
  // in 0.3 s, then `after` when given. Answers how many faded.
  int fadeDrops(int tagBase, const engine::Vec2* world = nullptr,
                const std::function<void(engine::Node*)>& after = nullptr);

  // --- The shower ---
  // Picked up: the sound now and every five seconds, water at `waterAt` (the shower's own space).
  void startShower(VQTouchableSprite* shower, const engine::Vec2& waterAt);
  // Put down: the timer and the sound stop, the water and any burst go; the shower keeps its other
  // children.
  void stopShower(VQTouchableSprite* shower);
  void playSound();  // "shower.mp3"
  // "water.plist" at z -1, endless until the shower is put down.
  void addWater(VQTouchableSprite* shower, const engine::Vec2& at);
  VQTouchableSprite* heldShower() const { return heldShower_; }
  int runningWaterCount() const;                 // water systems still on a parent
  unsigned soundId() const { return soundId_; }  // the last play

 private:
  engine::Node* host_;
  engine::Node* bodyNode_ = nullptr;
  engine::Sprite* bodySprite_ = nullptr;
  engine::RefVector<engine::Node> foam_;
  VQTouchableSprite* heldShower_ = nullptr;  // a child of the desk layer while held
  // Retained: a system that left its parent on its own is never removed through a stale pointer.
  engine::RefVector<engine::Node> water_;
  unsigned soundId_ = 0;
};
