/*
 * Helpers that place nodes, move them between parents and build or start their actions. Much of
 * the work is converting points between coordinate spaces, since bodies, targets and tools may
 * have different parents. rubOver() only returns an action for the caller to run, while pullUp()
 * and jumpAway() start theirs at once. Fixed design lengths are multiplied by sizeScale; lengths
 * taken from a node's content size are used as they are.
 */
#include "treatments/frame/TreatmentMoves.h"

#include <cmath>

#include "app/GameSizes.h"
#include "app/toolkit/ZOL_Element.h"
#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"
#include "treatments/frame/TreatmentPictures.h"
#include "treatments/frame/TreatmentScene.h"

ZOL_Element* TreatmentMoves::placeFromTop(engine::Sprite* body, const std::string& picture, float x, float y,
                                          int z, int tag) {
  if (body == nullptr) return nullptr;
  ZOL_Element* el = ZOL_Element::spriteWithFileName(picture.c_str());
  if (el == nullptr) return nullptr;
  const float s = sizeScale;
  // Node coordinates rise from the bottom, so the distance from the top is subtracted: on a body
  // 500 high at scale 1, y = 120 becomes 380.
  el->setPosition(x * s, body->getContentSize().height - y * s);
  if (tag >= 0) {
    body->addChild(el, z, tag);
  } else {
    body->addChild(el, z);
  }
  return el;
}

void TreatmentMoves::addUpperPicture(engine::Sprite* body, const std::string& picture) {
  if (body == nullptr) return;
  if (engine::Sprite* upper = engine::Sprite::create(picture)) {
    upper->setAnchorPoint(engine::Vec2(1, 0));
    upper->setPosition(body->getContentSize().width, body->getContentSize().height);
    body->addChild(upper, 0);
  }
}

void TreatmentMoves::reparentKeepingPlace(engine::Node* node, engine::Node* parent, int z) {
  if (node == nullptr || parent == nullptr) return;
  // The screen place has to be read while the node still hangs on its old parent.
  const engine::Vec2 world = TreatmentScene::worldOf(node);
  // Removal drops the old parent's reference; this one keeps the node alive until the new parent
  // holds it.
  engine::RefPtr<engine::Node> keep(node);
  node->removeFromParentAndCleanup(true);
  parent->addChild(node, z);
  node->setPosition(parent->convertToNodeSpace(world));
}

engine::FiniteTimeAction* TreatmentMoves::rubOver(const engine::Vec2& onTarget, float h,
                                                  engine::FiniteTimeAction* then) {
  using namespace engine;
  // The strokes cancel out: h = 40 gives +20, -40, +40 and -20, so the tool is back at `onTarget`
  // when `then` starts, 1.3 s after the beginning.
  return Sequence::create(MoveTo::create(0.1f, onTarget), MoveBy::create(0.2f, Vec2(0, h / 2)),
                          MoveBy::create(0.4f, Vec2(0, -h)), MoveBy::create(0.4f, Vec2(0, h)),
                          MoveBy::create(0.2f, Vec2(0, -h / 2)), then, nullptr);
}

void TreatmentMoves::pullUp(engine::Node* tool, engine::Node* pulled, engine::FiniteTimeAction* then) {
  using namespace engine;
  // The tool's parent serves as the common space, so the tool must already be in the scene;
  // neither node is checked for null.
  Node* desk = tool->getParent();
  const float s = sizeScale;
  reparentKeepingPlace(pulled, desk, tool->getLocalZOrder() + 1);
  const Vec2 grip = TreatmentScene::pointIn(pulled, Vec2(7 * s, 9 * s), desk);
  tool->runAction(Sequence::create(MoveTo::create(0.1f, grip),
                                   MoveBy::create(0.2f, Vec2(0, pulled->getContentSize().height / 2)), then,
                                   nullptr));
}

void TreatmentMoves::jumpAway(engine::Node* pulled, const std::function<void(engine::Node*)>& faded) {
  using namespace engine;
  if (pulled == nullptr) return;
  const float s = sizeScale;
  // The landing point is 10 left of and 20 below the start, scaled. `faded` runs before
  // RemoveSelf, so the call-back still receives a node that is in the scene.
  pulled->runAction(
      Sequence::create(JumpTo::create(0.3f, pulled->getPosition() - Vec2(10 * s, 20 * s), 30 * s, 1),
                       FadeOut::create(0.3f), CallFuncN::create(faded), RemoveSelf::create(true), nullptr));
}

bool TreatmentMoves::withinReach(const engine::Node* marker, const engine::Node* tool) {
  if (marker == nullptr || tool == nullptr || marker->getParent() == nullptr ||
      tool->getParent() == nullptr) {
    return false;
  }
  const engine::Vec2 m =
      TreatmentScene::pointIn(marker->getParent(), marker->getPosition(), tool->getParent());
  // The marker's width sets the reach on both axes, giving a square: a marker 60 wide accepts
  // offsets below 90, and exactly 90 is outside.
  const float reach = 1.5f * marker->getContentSize().width;
  return std::fabs(m.x - tool->getPositionX()) < reach && std::fabs(m.y - tool->getPositionY()) < reach;
}

void TreatmentMoves::fingerPath(const engine::Node* tool, const engine::Node* desk,
                                const engine::Vec2& dropInDesk, engine::Vec2* from, engine::Vec2* to) {
  const engine::Size finger = TreatmentPictures::sizeOf("ui_shouzhi.png");
  // The same offset is added to both ends, so it shifts the path without changing its direction or
  // length; a finger picture of 100 by 200 gives (50, -70).
  const engine::Vec2 offset(finger.width * 0.5f, -finger.height * 0.35f);
  const engine::Size ts = tool->getContentSize();
  *from = TreatmentScene::pointIn(tool, engine::Vec2(0.3f * ts.width, 0.5f * ts.height), desk) + offset;
  *to = dropInDesk + offset;
}
