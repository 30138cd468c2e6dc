/*
 * Drives a treatment level as a chain of steps with one tool per step. A tool that comes home
 * enters toolMoveToDeskCallback, where deskCheck decides whether its step is done; if so, control
 * passes through afterMovetooTarget, which clears the step's pending flag, to continueAfterStep.
 * That activates the next tool, slides in the next desk page, whose arrival call-back activates
 * its first tool, or ends the level. The locked tool runs beside this chain: its tap asks for a
 * video, and the video or purchase call-back gives it touch if its step is current.
 */
#include "treatments/frame/DeskReturnTreatmentScene.h"

#include "app/bridge/QKAD.h"
#include "app/toolkit/QZUtilities.h"
#include "dialogs/QV_GameToolsResultDialog.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "state/GameSharedService.h"

namespace {

const engine::Color3B kWhite(255, 255, 255);

}  // namespace

const TreatmentScene::Layout& DeskReturnTreatmentScene::layout() const {
  static const Layout kLayout = Layout::withBalloonLayer(false);
  return kLayout;
}

// --- Active tool ---

void DeskReturnTreatmentScene::setToolStatus(bool on, VQTouchableSprite* tool) {
  // Activation only: a tool loses its touch in afterMovetooTarget when its step completes, not
  // through a call with false.
  if (!on) return;
  const int i = stepOf(tool);
  if (i < 0) return;
  const ToolSetUp& setUp = *setUpAt(i);
  // A tool that sits in a holder lets the holder turn white and pulse, while the touch switch
  // below still goes to the tool itself.
  engine::Sprite* pulsing = setUp.holder != nullptr ? setUp.holder : tool;
  // While the key is missing the tool pulses without taking touches; onTouchBegan catches the tap
  // instead, and the done button lets the player finish without the tool.
  if (i == lock().lockedStep() && !lock().isUnlocked()) {
    lock().showDoneButton(true);  // the tool stays untouchable until the video
  } else {
    tool->setTouchEnabled(true);
  }
  pulsing->setColor(kWhite);
  playToolAnimation(pulsing);
}

// --- Locked tool, video, done button ---

void DeskReturnTreatmentScene::onEnter() {
  TreatmentScene::onEnter();
  // isUnlocked() also answers true when no tool is locked, so hasLockedTool() has to be asked as
  // well; otherwise the code below would work with step -1.
  if (lock().hasLockedTool() && lock().isUnlocked()) {
    lock().setBadgeVisible(false);
    if (isLockedStepCurrent() && lockedToolTakesTouchAtEntry()) {
      toolAt(lock().lockedStep())->setTouchEnabled(true);
      if (hidesDoneButtonOnUnlockedEntry()) lock().showDoneButton(false);
    }
  }
  if (lock().hasLockedTool() && !lock().isUnlocked()) lock().startObservingVideo();
}

// Catches the tap that the locked tool cannot take itself, whether or not its step has come. The
// touch is claimed on each path, and the unlocking itself waits for afterPlayVideo.
bool DeskReturnTreatmentScene::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
  if (!lock().hasLockedTool() || lock().isUnlocked()) return true;
  VQTouchableSprite* tool = toolAt(lock().lockedStep());
  engine::Node* tapped = setUpAt(lock().lockedStep())->holder;
  if (tapped == nullptr) tapped = tool;
  if (tapped->getParent() == nullptr) return true;
  // The bounding box is given in the parent's space, so the touch point is converted to that space
  // before the comparison.
  const engine::Vec2 p = QZUtilities::getPointInParentNode(touch, tapped->getParent());
  if (tapped->getBoundingBox().containsPoint(p)) QKAD::showRewardedVideo();
  return true;
}

void DeskReturnTreatmentScene::afterPlayVideo(engine::Ref* /*object*/) {
  lock().showDoneButton(false);
  lock().setBadgeVisible(false);
  // If the tool's turn has not come yet, only the key is stored; setToolStatus later finds the
  // tool unlocked and enables it then.
  if (isLockedStepCurrent()) toolAt(lock().lockedStep())->setTouchEnabled(true);
  lock().setUnlocked();
}

// The tool number is ignored: the answer is taken to concern the scene's locked tool.
void DeskReturnTreatmentScene::onToolPurchaseSucceeded(int /*tool*/) {
  lock().setBadgeVisible(false);
  if (isLockedStepCurrent()) toolAt(lock().lockedStep())->setTouchEnabled(true);
}

void DeskReturnTreatmentScene::onToolBarClickNextCoins() {
  GameSharedService::getGameInstance()->setSceneId(levelNumber());
  markLevelPassed(peopleIndex_);
  TreatmentScene::onToolBarClickNextCoins();
}

// --- Desk return ---

DeskReturnTreatmentScene::DeskCheck DeskReturnTreatmentScene::deskCheck(int step) const {
  // No set-up or no target list means that coming home says nothing about completion. An existing
  // but empty list falls through the loop and counts as treated.
  const ToolSetUp* setUp = setUpAt(step);
  if (setUp == nullptr || setUp->targets == nullptr) return DeskCheck::kCompletesElsewhere;
  for (engine::Node* target : *setUp->targets) {
    if (targetWaits(step, target)) return DeskCheck::kFamilyWaits;
  }
  return DeskCheck::kFamilyTreated;
}

void DeskReturnTreatmentScene::toolMoveToDeskCallback(engine::Node* node) {
  const int i = stepOf(node);
  // A node that belongs to no step still has to free the desk, or toolBusy_ would stay set.
  if (i < 0) {
    toolBusy_ = false;
    return;
  }
  restoreDeskLook(i);
  // Cleared before the switch, so the next tool or the end of the level, reached straight from the
  // treated case, already finds the desk free.
  toolBusy_ = false;
  switch (deskCheck(i)) {
    case DeskCheck::kCompletesElsewhere:
      break;
    case DeskCheck::kFamilyWaits:
      // It stays white but no longer pulses: the player picks it up for the next target.
      if (isStepPending(i)) toolAt(i)->setTouchEnabled(true);
      break;
    case DeskCheck::kFamilyTreated:
      onFamilyTreated(i);
      break;
  }
}

void DeskReturnTreatmentScene::onFamilyTreated(int step) { afterMovetooTarget(nullptr, toolAt(step)); }

// --- Step advance ---

void DeskReturnTreatmentScene::afterMovetooTarget(engine::Node* /*node*/, void* tool) {
  if (tool == nullptr) return;
  int step = -1;
  for (int i = 0; i < toolCount(); ++i) {
    // The pointer is only compared, not dereferenced. Callers must convert it from
    // VQTouchableSprite*, as onFamilyTreated does, since a pointer to another base class may hold
    // a different address.
    if (static_cast<void*>(toolAt(i)) == tool) {
      step = i;
      break;
    }
  }
  // A step refused by stepMayComplete stays pending, so a later call can still complete it; a call
  // for a finished step does nothing.
  if (step < 0 || !isStepPending(step) || !stepMayComplete(step)) return;
  if (switchesOffAtCompletion(step)) toolAt(step)->setTouchEnabled(false);
  // Cleared before moving on, so a repeated call-back for this tool cannot advance the level
  // twice.
  stepPending_[static_cast<std::size_t>(step)] = false;
  continueAfterStep(step);
}

// With five tools, completing step 4 gives next = 5 and ends the level. If step 1 is on page 1 and
// step 2 on page 2, the page slides in first and its arrival activates the tool; on the same page
// the tool is activated at once.
void DeskReturnTreatmentScene::continueAfterStep(int step) {
  const int next = step + 1;
  if (next >= toolCount()) {
    onToolBarClickNextCoins();
    return;
  }
  const int page = setUpAt(step)->page;
  const int nextPage = setUpAt(next)->page;
  if (nextPage <= page) {
    setToolStatus(true, toolAt(next));
    return;
  }
  switch (nextPage) {
    case 2:
      secondPageToolsMoveIn();
      break;
    case 3:
      thirdPageToolsMoveIn();
      break;
    case 4:
      fourthPageToolsMoveIn();
      break;
    default:
      // An unknown page is logged, and the next tool is activated where it stands so that the
      // level does not stall.
      engine::logError("DeskReturnTreatmentScene: no desk page %d", nextPage);
      setToolStatus(true, toolAt(next));
      break;
  }
}

// --- Desk pages ---

int DeskReturnTreatmentScene::firstStepOfPage(int page) const {
  for (int i = 0; i < toolCount(); ++i) {
    if (setUpAt(i)->page == page) return i;
  }
  return -1;
}

void DeskReturnTreatmentScene::movePageIn(int page, bool slideOut,
                                          void (DeskReturnTreatmentScene::*arrived)()) {
  using namespace engine;
  if (slideOut) {
    for (int i = 0; i < toolCount(); ++i) {
      const ToolSetUp* setUp = setUpAt(i);
      if (setUp->page >= page || !setUp->movesWithPage) continue;
      toolAt(i)->runAction(MoveBy::create(0.3f, Vec2(-size_.width, 0)));
      if (setUp->holder != nullptr) setUp->holder->runAction(MoveBy::create(0.3f, Vec2(-size_.width, 0)));
    }
  }
  // `arrived` must run once, so it hangs on a single tool: the last one of the page that moves. If
  // steps 3 to 5 form the page and 5 does not move with it, step 4 carries the call. All moves
  // take 0.3 s, so its arrival stands for the whole page.
  VQTouchableSprite* last = nullptr;
  for (int i = 0; i < toolCount(); ++i) {
    const ToolSetUp* setUp = setUpAt(i);
    if (setUp->page != page || !setUp->movesWithPage) continue;
    if (setUp->holder != nullptr) setUp->holder->runAction(MoveTo::create(0.3f, setUp->holderDeskPosition));
    last = toolAt(i);
  }
  for (int i = 0; i < toolCount(); ++i) {
    const ToolSetUp* setUp = setUpAt(i);
    if (setUp->page != page || !setUp->movesWithPage) continue;
    MoveTo* move = MoveTo::create(0.3f, deskPositions_[static_cast<std::size_t>(i)]);
    if (toolAt(i) == last) {
      toolAt(i)->runAction(Sequence::create(move, CallFunc::create(this, arrived), nullptr));
    } else {
      toolAt(i)->runAction(move);
    }
  }
  // With no moving tool there is no action to carry the call, so it is made directly; without it
  // no tool would become active.
  if (last == nullptr) (this->*arrived)();
}

void DeskReturnTreatmentScene::secondPageToolsMoveIn() {
  movePageIn(2, true, &DeskReturnTreatmentScene::secondPageToolsMoveToDeskCallBack);
}

void DeskReturnTreatmentScene::thirdPageToolsMoveIn() {
  movePageIn(3, false, &DeskReturnTreatmentScene::thirdPageToolsMoveToDeskCallBack);
}

void DeskReturnTreatmentScene::fourthPageToolsMoveIn() {
  movePageIn(4, false, &DeskReturnTreatmentScene::fourthPageToolsMoveToDeskCallBack);
}

void DeskReturnTreatmentScene::secondPageToolsMoveToDeskCallBack() {
  // continueAfterStep comes here only when the next step lies on page 2, so on that path the
  // lookup finds a tool and not -1.
  VQTouchableSprite* tool = toolAt(firstStepOfPage(2));
  setToolStatus(true, tool);
  showPrompt(tool);
}

void DeskReturnTreatmentScene::thirdPageToolsMoveToDeskCallBack() {
  VQTouchableSprite* tool = toolAt(firstStepOfPage(3));
  setToolStatus(true, tool);
  showPrompt(tool);
}

void DeskReturnTreatmentScene::fourthPageToolsMoveToDeskCallBack() {
  setToolStatus(true, toolAt(firstStepOfPage(4)));
}

void DeskReturnTreatmentScene::attachNotebook(QV_GameToolsResultDialog* notebook) {
  notebookDialog_ = notebook;
  if (notebook != nullptr) notebook->setGameToolsResultDialogDelegate(this);
}
