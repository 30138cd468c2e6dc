/*
 * Offers the player a home-screen shortcut, one open dialog at a time. An offer is counted and
 * stored first; when it is due, a one-shot timer builds the dialog, and the dialog's buttons lead
 * back to onRemoveDialog through the delegate. dialogNode_ carries the state between these steps:
 * set while the dialog is up, null otherwise.
 */
#include "app/services/QZAddShortcut.h"

#include <cfloat>

#include "app/bridge/QKAD.h"
#include "engine/base/Log.h"
#include "engine/base/SaturatingAdd.h"
#include "engine/base/SessionServices.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"
#include "state/AppServiceStore.h"
#include "state/GameSharedService.h"

namespace {

constexpr int kAutoOpenEvery = 5;

QZAddShortcut* gInstance = nullptr;

// The open dialog went with the notification node, before this runs.
void dropInstance() {
  QZAddShortcut* instance = gInstance;
  gInstance = nullptr;
  if (instance == nullptr) return;
  // A pending _showDialog timer has this instance as its target, so it must go before the release.
  engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(instance);
  instance->release();
}

}  // namespace

QZAddShortcut* QZAddShortcut::getInstance() {
  if (gInstance == nullptr) {
    gInstance = new QZAddShortcut();
    engine::registerSessionService(&dropInstance);
  }
  return gInstance;
}

void QZAddShortcut::showDialog(bool force) {
  // Offers stopped here are not counted. Forced ones that pass are: with 3 stored, a forced offer
  // opens the dialog as number 4, and an unforced one after it is closed opens it again as number
  // 5.
  if (dialogNode_ != nullptr || hasShortcut()) return;
  const int count = engine::saturatingAdd(AppServiceStore::getShortcutOfferCount(), 1);
  AppServiceStore::writeShortcutOfferCount(count);
  AppServiceStore::flush();
  if (count % kAutoOpenEvery != 0 && !force) return;
  if (!force) QKAD::logFlurryEvent("AutoDisplayZyphrInterstitial");
  // Scheduling it again while pending only keeps the one timer.
  engine::Director::getInstance()->getScheduler()->schedule(
      engine::scheduleSelector(&QZAddShortcut::_showDialog), this, 0, 0, 0, false);
}

void QZAddShortcut::_showDialog(float /*dt*/) {
  if (dialogNode_ != nullptr) return;
  engine::Node* root = GameSharedService::getGameInstance()->getNotificationRootNode();
  if (root == nullptr) {
    engine::logError("QZAddShortcut: no notification node, the prompt is not shown");
    return;
  }
  engine::Node* holder = engine::Node::create();
  QZAddShortcutLayer* layer = QZAddShortcutLayer::create();
  if (holder == nullptr || layer == nullptr) {
    engine::logError("QZAddShortcut: the prompt could not be built");
    return;
  }
  // Set after create(), since init() puts the delegate back to null.
  layer->setDelegate(this);
  holder->addChild(layer);
  // Reaches only the nodes that exist by now, so the whole tree must be in place first.
  visitNode(holder);
  // The notification node is in no running scene, so nothing would enter the dialog otherwise.
  holder->onEnter();
  root->addChild(holder);
  dialogNode_ = holder;
  dialogLayer_ = layer;
}

bool QZAddShortcut::hasShortcut() const { return AppServiceStore::getHasShortcut(); }

void QZAddShortcut::turnoffShortcut() { AppServiceStore::writeHasShortcut(); }

void QZAddShortcut::onRemoveDialog() {
  engine::Node* holder = dialogNode_;
  if (holder == nullptr) return;
  // Forget first: the holder dies in removeFromParent, and a callback below may offer again.
  dialogNode_ = nullptr;
  dialogLayer_ = nullptr;
  // Keeps the holder alive through removeFromParent, up to the release below; onExit() in between
  // undoes the onEnter() that _showDialog called by hand.
  holder->retain();
  holder->removeAllChildren();
  if (holder->isRunning()) holder->onExit();
  holder->removeFromParent();
  holder->release();
}

void QZAddShortcut::visitNode(engine::Node* node) {
  if (node == nullptr) return;
  node->setGlobalZOrder(FLT_MAX);
  for (engine::Node* child : node->getChildren()) visitNode(child);
}

int QZAddShortcut::offerCount() const { return AppServiceStore::getShortcutOfferCount(); }
