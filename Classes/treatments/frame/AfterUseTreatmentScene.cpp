/*
 * Carries a treatment from one tool to the next through per-step flags and use counts. A pick-up
 * ends the tool's pulse and starts its prompt or water, a hit marks the step busy and counts a
 * use, and the step check sets the done flag and lets the follow-up row choose what comes next.
 * These calls share the vectors sized by initStepState, which has to run first: until then the
 * readers answer false or 0. The shower loops instead, its release, the step check and the end of
 * each glide handing over to one another. The locked tool's touch depends on its badge and on an
 * earlier step's done flag.
 */
#include "treatments/frame/AfterUseTreatmentScene.h"

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "app/toolkit/QZUtilities.h"
#include "app/toolkit/ZOL_Element.h"
#include "app/toolkit/ZOL_PromptSp.h"
#include "dialogs/QV_GameToolsResultDialog.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/MenuItem.h"

namespace {

const engine::Color3B kWhite(255, 255, 255);

// Leaves `out` untouched when the index is out of range, so callers preset it with the answer they
// want for a step such as -1.
template <typename T>
bool at(const std::vector<T>& v, int i, T& out) {
  if (i < 0 || i >= static_cast<int>(v.size())) return false;
  out = v[static_cast<std::size_t>(i)];
  return true;
}

}  // namespace

// --- State ---

void AfterUseTreatmentScene::initStepState(int steps) {
  // A step index taken from a tool must fit every vector: 3 steps with 5 tools still gives 5
  // entries. A second call wipes all progress.
  const std::size_t n = static_cast<std::size_t>(std::max(steps, toolCount()));
  stepDone_.assign(n, false);
  firstUsePrompt_.assign(n, true);
  stepBusy_.assign(n, false);
  useCount_.assign(n, 0);
}

bool AfterUseTreatmentScene::isStepDone(int step) const {
  bool v = false;
  return at(stepDone_, step, v) && v;
}

int AfterUseTreatmentScene::useCountAt(int step) const {
  int v = 0;
  return at(useCount_, step, v) ? v : 0;
}

bool AfterUseTreatmentScene::isStepBusy(int step) const {
  bool v = false;
  return at(stepBusy_, step, v) && v;
}

bool AfterUseTreatmentScene::isFirstUsePromptDue(int step) const {
  bool v = false;
  return at(firstUsePrompt_, step, v) && v;
}

// A step outside the vector is ignored, so a call before initStepState has no effect.
void AfterUseTreatmentScene::setStepBusy(int step, bool busy) {
  if (step >= 0 && step < static_cast<int>(stepBusy_.size()))
    stepBusy_[static_cast<std::size_t>(step)] = busy;
}

ZOL_PromptSp* AfterUseTreatmentScene::promptAt(int slot) const {
  // Slots count from 1 for callers and from 0 in the array: slot 8 reads entry 7, and slot 0 gives
  // null.
  return slot >= 1 && slot <= kPromptSlots ? promptSlots_[slot - 1] : nullptr;
}

int AfterUseTreatmentScene::stepOfHolder(const engine::Node* holder) const {
  // Steps without a holder store null, so a null argument would otherwise match the first of them.
  if (holder == nullptr) return -1;
  for (int i = 0; i < toolCount(); ++i) {
    if (setUpAt(i)->holder == holder) return i;
  }
  return -1;
}

ZOL_Element* AfterUseTreatmentScene::dropOnBody(int tagBase, int i) const {
  return bodySprite_ != nullptr ? dynamic_cast<ZOL_Element*>(bodySprite_->getChildByTag(tagBase + i))
                                : nullptr;
}

void AfterUseTreatmentScene::fadeShownDrops(int tagBase, int count) {
  for (int i = 0; i < count; ++i) {
    ZOL_Element* d = dropOnBody(tagBase, i);
    if (d == nullptr || !d->getShow()) continue;
    // Cleared before the fade, so a second call within the 0.3 s passes over this drop instead of
    // restarting its fade.
    d->setShow(false);
    d->stopAllActions();
    d->runAction(engine::FadeOut::create(0.3f));
  }
}

engine::Vec2 AfterUseTreatmentScene::restPoint(int step) const {
  const ToolSetUp* setUp = setUpAt(step);
  if (setUp == nullptr || step >= static_cast<int>(deskPositions_.size())) return engine::Vec2();
  return deskPositions_[static_cast<std::size_t>(step)] + setUp->restOffset;
}

engine::Vec2 AfterUseTreatmentScene::showerWaitingPoint() const {
  const int i = showerStep();
  // Without a shower step, or before the desk positions are filled, the height falls back to 0.
  const float y = i >= 0 && i < static_cast<int>(deskPositions_.size())
                      ? deskPositions_[static_cast<std::size_t>(i)].y
                      : 0.f;
  return engine::Vec2(1.5f * size_.width, y);
}

// --- Set-up places ---

engine::Vec2 AfterUseTreatmentScene::giftMenuPosition(const engine::Size& item) const {
  return engine::Vec2(item.width * 0.5f, 200 * sizeScale + item.height * 0.5f);
}

engine::Vec2 AfterUseTreatmentScene::tipPicturePosition(int /*step*/, engine::Sprite* tip) const {
  const engine::Size sz = tip->getContentSize();
  // Without an ad strip the picture touches the top edge. With a height of 960, a strip of 50 and
  // a picture of 100, the centre lies at 860, so its top meets the strip at 910.
  const float adH = adStrip_ != nullptr ? adStrip_->getContentSize().height : 0.f;
  return engine::Vec2(sz.width * 0.5f, size_.height - adH - sz.height * 0.5f);
}

// --- Active tool ---

void AfterUseTreatmentScene::setToolStatus(bool on, VQTouchableSprite* tool) {
  if (!on || tool == nullptr) return;
  int step = stepOf(tool);
  // Callers may pass the holder instead of the tool; both lead to the same step.
  if (step < 0) step = stepOfHolder(tool);
  if (step < 0) return;
  VQTouchableSprite* dragged = toolAt(step);
  // The badge holds back touch only for the locked step. The pulse and tint below still run, so a
  // badged tool looks active but cannot be dragged.
  const bool badged = step == lock().lockedStep() && isBadged();
  if (!badged) dragged->setTouchEnabled(true);
  engine::Sprite* holder = setUpAt(step)->holder;
  engine::Sprite* pulsing = holder != nullptr ? holder : dragged;
  pulsing->setColor(kWhite);
  playToolAnimation(pulsing);
  tool->setColor(kWhite);
}

void AfterUseTreatmentScene::playToolAnimation(engine::Sprite* sprite) {
  using namespace engine;
  if (sprite == nullptr) return;
  // With its own scale of 0.8 a sprite pulses between 0.8 and 0.56; otherwise it goes from 1.0 to
  // 0.7. The loop has no end of its own and runs until the sprite's actions are stopped.
  const float high = pulsesFromOwnScale() ? sprite->getScale() : 1.0f;
  sprite->runAction(RepeatForever::create(Sequence::create(
      ScaleTo::create(0.3f, high), DelayTime::create(0.1f), ScaleTo::create(0.3f, 0.7f * high), nullptr)));
  addBurst(sprite);
}

// --- Tool tip picture ---

void AfterUseTreatmentScene::removeIconPicture() {
  using namespace engine;
  if (iconPicture_ == nullptr) return;
  if (!tipFadesOut()) {
    dropIconPicture();
    return;
  }
  // iconPicture_ stays set until the fade ends in removeSp. A second call during the fade cancels
  // the first sequence with its callback and starts again.
  iconPicture_->stopAllActions();
  iconPicture_->runAction(
      Sequence::create(Spawn::create(ScaleTo::create(0.5f, 0), FadeOut::create(0.5f), nullptr),
                       CallFuncN::create(this, &AfterUseTreatmentScene::removeSp), nullptr));
}

void AfterUseTreatmentScene::removeSp(engine::Node* node) {
  if (node == nullptr) return;
  if (node == iconPicture_) {
    dropIconPicture();
    return;
  }
  node->removeFromParentAndCleanup(true);
}

// --- Pick-up and release ---

void AfterUseTreatmentScene::didStartMovingSprite(VQTouchableSprite* sprite) {
  const int i = stepOf(sprite);
  if (i < 0) return;
  replaceIconPicture(sprite);
  // This also cancels a glide home still running from the last release, which would pull the tool
  // away from the finger.
  sprite->stopAllActions();  // the pulse
  // The pulse can be stopped at any size down to 0.7, so the full scale is restored here.
  sprite->setScale(1.0f);
  sprite->setPositionY(sprite->getPositionY() + pickUpRaise() * sizeScale);
  if (sprite->getParent() != nullptr) sprite->getParent()->reorderChild(sprite, pickUpZ());
  pickUpLook(i, sprite);
  const bool shower = i == showerStep();
  // The flag is cleared at the first pick-up, so later ones show no prompt. The shower never
  // enters this branch.
  if (!shower && isFirstUsePromptDue(i)) {
    firstUsePrompt_[static_cast<std::size_t>(i)] = false;
    showStepPrompt(i);
  }
  if (shower) water().startShower(sprite, waterPoint(sprite));
  onPickedUp(i, sprite);
}

void AfterUseTreatmentScene::releaseTool(int step, VQTouchableSprite* tool) {
  using namespace engine;
  removeIconPicture();
  if (tool->getParent() != nullptr) tool->getParent()->reorderChild(tool, releaseZ());
  if (step == showerStep()) {
    // The check runs before the glide because the glide's callback reads the done flag: a finished
    // shower goes on off-screen, an unfinished one is only made touchable again at the desk.
    water().stopShower(tool);
    afterToolMoveToTarget(nullptr, tool);
    tool->runAction(Sequence::create(MoveTo::create(0.3f, restPoint(step)),
                                     CallFuncN::create(this, &AfterUseTreatmentScene::setSpriteTouchEnable),
                                     nullptr));
  } else {
    restoreDeskLook(step);
    tool->runAction(MoveTo::create(0.3f, restPoint(step)));
  }
  onReleased(step, tool);
}

// --- Hits ---

ZOL_Element* AfterUseTreatmentScene::findShownTarget(int step, const engine::RefVector<engine::Node>& targets,
                                                     const engine::Vec2& world) const {
  // A busy step finds nothing, so a tool lying over two targets works on one at a time; where
  // boxes overlap, the earlier entry in the list wins.
  if (isStepBusy(step)) return nullptr;
  for (engine::Node* node : targets) {
    auto* target = dynamic_cast<ZOL_Element*>(node);
    if (target != nullptr && target->getShow() && boxHolds(target, world)) return target;
  }
  return nullptr;
}

// The use is counted at the hit, so the check after the work already sees it. The busy flag is not
// cleared here: until the scene calls setStepBusy(step, false), findShownTarget returns null for
// this step.
void AfterUseTreatmentScene::hitTarget(int step, ZOL_Element* target) {
  if (target != nullptr) target->setShow(false);
  if (VQTouchableSprite* tool = toolAt(step)) tool->setTouchEnabled(false);
  setStepBusy(step, true);
  if (step >= 0 && step < static_cast<int>(useCount_.size())) ++useCount_[static_cast<std::size_t>(step)];
}

// --- Step machine ---

void AfterUseTreatmentScene::afterToolMoveToTarget(engine::Node* /*node*/, void* tool) {
  int step = -1;
  for (int i = 0; i < toolCount(); ++i) {
    // Addresses are compared as void*, so callers must pass a pointer that was a
    // VQTouchableSprite* before the conversion; a base class pointer could differ.
    if (static_cast<void*>(toolAt(i)) == tool) step = i;
  }
  // A repeated call for a finished step stops here, so its follow-up cannot run twice.
  if (step < 0 || step >= static_cast<int>(stepDone_.size()) || isStepDone(step)) return;
  if (!stepCompletes(step)) return;
  if (switchesOffAtCompletion(step)) toolAt(step)->setTouchEnabled(false);
  // Set before the follow-up, which may clear it again, as moveInPenTou does for the shower's next
  // pass.
  stepDone_[static_cast<std::size_t>(step)] = true;
  onStepDone(step);
}

const std::vector<AfterUseTreatmentScene::FollowUp>& AfterUseTreatmentScene::followUps() const {
  static const std::vector<FollowUp> kNone;
  return kNone;
}

void AfterUseTreatmentScene::onStepDone(int step) {
  const FollowUp* row = nullptr;
  for (const FollowUp& r : followUps()) {
    // The last matching row wins, so a step's rows belong in rising pass order. With rows for pass
    // 0 and pass 2, a count of 1 takes the first and a count of 2 or more the second.
    if (r.step == step && r.pass <= useCountAt(step)) row = &r;
  }
  if (row == nullptr) return;
  // A balloons row ends the handling here; its drops, next tool and done button settings are not
  // read.
  if (row->then == FollowUp::kBalloons) {
    onToolBarClickNextCoins();
    return;
  }
  if (row->dropsFirst) dropsAppears();
  if (row->then == FollowUp::kPageTwo) moveInTool();
  if (row->next >= 0) setToolStatus(true, toolAt(row->next));
  // With the last tool still locked, the button gives the player a way to finish; afterPlayVideo
  // withdraws it once the tool is unlocked.
  if (row->doneWhenBadged && isBadged()) lock().showDoneButton(true);
}

void AfterUseTreatmentScene::moveInTool() {
  using namespace engine;
  // At a width of 640 this is x = -960. Each piece keeps its height, so page one slides out level.
  const float away = -1.5f * size_.width;
  for (int i = 0; i < toolCount(); ++i) {
    const ToolSetUp* setUp = setUpAt(i);
    if (!setUp->movesWithPage) continue;
    VQTouchableSprite* tool = toolAt(i);
    if (setUp->page == 1) {
      if (setUp->holder != nullptr) {
        setUp->holder->runAction(MoveTo::create(0.3f, Vec2(away, setUp->holder->getPositionY())));
      }
      tool->runAction(MoveTo::create(0.3f, Vec2(away, deskPositions_[static_cast<std::size_t>(i)].y)));
    } else if (setUp->page == 2) {
      if (setUp->holder != nullptr) setUp->holder->runAction(MoveTo::create(0.3f, setUp->holderDeskPosition));
      tool->runAction(MoveTo::create(0.3f, restPoint(i)));
    }
  }
  // Runs as soon as the glides have started, so the tools are still moving for 0.3 s when the hook
  // is called.
  onPageTwoArrived();
}

void AfterUseTreatmentScene::moveInPenTou() {
  using namespace engine;
  const int i = showerStep();
  VQTouchableSprite* shower = toolAt(i);
  if (shower == nullptr) return;
  // Cleared first, so the check can complete the new pass and the callback at the glide's end does
  // not send the shower straight out again.
  stepDone_[static_cast<std::size_t>(i)] = false;
  setToolStatus(true, shower);
  // A pass is counted as it begins, so after the first call here a follow-up row with pass 1
  // already holds when that pass completes.
  ++useCount_[static_cast<std::size_t>(i)];
  shower->runAction(Sequence::create(MoveTo::create(0.3f, restPoint(i)),
                                     CallFuncN::create(this, &AfterUseTreatmentScene::setSpriteTouchEnable),
                                     nullptr));
}

void AfterUseTreatmentScene::moveOutPenTou() {
  using namespace engine;
  VQTouchableSprite* shower = toolAt(showerStep());
  if (shower == nullptr) return;
  // Touch is off only during the glide; the callback restores it at the waiting point, beyond the
  // screen's right edge.
  shower->setTouchEnabled(false);
  shower->runAction(Sequence::create(MoveTo::create(0.3f, showerWaitingPoint()),
                                     CallFuncN::create(this, &AfterUseTreatmentScene::setSpriteTouchEnable),
                                     nullptr));
}

// Ends the shower's glides in both directions. Arriving at the desk with the step done, it starts
// moveOutPenTou, whose glide ends here again; if the flag was cleared, that second arrival only
// switches touch on.
void AfterUseTreatmentScene::setSpriteTouchEnable(engine::Node* node) {
  auto* tool = dynamic_cast<VQTouchableSprite*>(node);
  if (tool == nullptr) return;
  tool->setTouchEnabled(true);
  const int i = showerStep();
  if (tool == toolAt(i) && isStepDone(i)) {
    // Cleared here, so the next pass's check acts again and the way out runs once.
    if (showerOutClearsDone()) stepDone_[static_cast<std::size_t>(i)] = false;
    moveOutPenTou();
  }
}

// --- Prompts ---

void AfterUseTreatmentScene::removePromptSlot(int index) {
  ZOL_PromptSp* arrow = promptSlots_[index];
  if (arrow == nullptr) return;
  // Stopping the actions keeps a pending callback from running on a removed arrow. The slot is
  // emptied afterwards because it does not keep the arrow alive. The index is not checked here;
  // callers pass 0 to 7.
  arrow->stopAllActions();
  arrow->removeFromParentAndCleanup(true);
  promptSlots_[index] = nullptr;
}

void AfterUseTreatmentScene::changePrompt(int slot, engine::Node* arrow) {
  // An arrow found in no slot changes nothing. With a slot from 1 to 8 the arrow argument is
  // ignored, and higher or negative slots do nothing.
  if (slot == 0 && arrow != nullptr) {
    for (int k = 0; k < kPromptSlots; ++k) {
      if (promptSlots_[k] == arrow) {
        removePromptSlot(k);
        return;
      }
    }
    return;
  }
  if (slot == 0) {
    for (int k = 0; k < kPromptSlots; ++k) removePromptSlot(k);
    return;
  }
  if (slot >= 1 && slot <= kPromptSlots) removePromptSlot(slot - 1);
}

// --- Locked tool ---

void AfterUseTreatmentScene::addLock(VQTouchableSprite* tool, const char* unlockKey) {
  const int step = stepOf(tool);
  if (step < 0 || unlockKey == nullptr) {
    engine::logError("AfterUseTreatmentScene: no locked tool to lock");
    return;
  }
  // The first call passes the step and key without a tool, so isUnlocked() can be asked; only a
  // tool still locked gets the second call, which adds the badge.
  lock().lock(step, unlockKey, nullptr, 1);
  if (lock().isUnlocked()) return;
  const engine::Size sz = tool->getContentSize();
  const engine::Vec2 badgeAt(0.8f * sz.width, 0.2f * sz.height);
  lock().lock(step, unlockKey, tool, 1, &badgeAt, badgeTag());
}

void AfterUseTreatmentScene::unlockFuncCallBack() { QKAD::showRewardedVideo(); }

bool AfterUseTreatmentScene::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
  VQTouchableSprite* tool = toolAt(lock().lockedStep());
  if (tool == nullptr || tool->getParent() == nullptr) return true;
  // The bounding box is in the parent's coordinates, so the touch is converted to the same space.
  const engine::Vec2 p = QZUtilities::getPointInParentNode(touch, tool->getParent());
  if (tool->getBoundingBox().containsPoint(p) && tool->getChildByTag(badgeTag()) != nullptr) {
    unlockFuncCallBack();
  }
  return true;
}

void AfterUseTreatmentScene::onEnter() {
  TreatmentScene::onEnter();
  VQTouchableSprite* tool = toolAt(lock().lockedStep());
  if (tool == nullptr || isBadged()) return;
  // Being unlocked is not enough: the tool stays off until the step before it is done, and the
  // follow-up's setToolStatus then switches it on.
  if (isStepDone(unlockAfterStep())) tool->setTouchEnabled(true);
}

void AfterUseTreatmentScene::afterPlayVideo(engine::Ref* /*object*/) {
  VQTouchableSprite* tool = toolAt(lock().lockedStep());
  if (tool == nullptr) return;
  // Removed first, because setToolStatus keeps touch off while the badge is there. If the earlier
  // step is still pending, the tool waits for that step's follow-up.
  lock().removeBadge();
  if (isStepDone(unlockAfterStep())) tool->setTouchEnabled(true);
  addBurst(tool);
  lock().setUnlocked();  // flushed: the unlock the player paid for survives a crash
  if (getDoneButton() != nullptr && getDoneButton()->isVisible()) lock().showDoneButton(false);
}

void AfterUseTreatmentScene::doneMenuCallback(engine::Ref* /*sender*/) { CheerfulBalloonActionEnd(); }

void AfterUseTreatmentScene::okCongratulationsAlert() {
  if (notebookDialog_ != nullptr) notebookDialog_->showDialog(toolsResultFlag_);
}
