// Base of every scene layer of the main game: the back key of QZKeyPadScence plus the ready-made
// gift, battery and privacy buttons. Each button lives in a menu of its own that the given layer
// owns. The last scene set up or entered is recorded in gCurIAP (non-owning; cleared when that
// scene dies).
#pragma once

#include "app/base/QZKeyPadScence.h"

namespace engine {
class MenuItemImage;
class Node;
class Ref;
}  // namespace engine

class QZIAPScene : public QZKeyPadScence {
 public:
  ~QZIAPScene() override;
  bool init() override;
  void onEnter() override;

  // The privacy-policy page of the Java side.
  virtual void showPrivacyPolicy();
  virtual engine::MenuItemImage* addPrivacyPolicyButton(engine::Node* node);
  // The pulsing gift button that opens the mini-game catalogue; stops the sound effects.
  virtual engine::MenuItemImage* addMiniGameButton(engine::Layer* layer);
  virtual void showMiniGames(engine::Ref* sender);
  // The pulsing battery button that asks for the charging-boost alert.
  virtual engine::MenuItemImage* addBatteryButton(engine::Layer* layer);
  virtual void showBatteryAlert(engine::Ref* sender);

  void setCurrentIAPScene();

 public:
  QZIAPScene() = default;  // use a derived scene's create()
};

extern QZIAPScene* gCurIAP;
