// Base of every scene layer of the main game: the back key of QZKeyPadScence plus the ready-made
// gift, battery and privacy buttons. Each button lives in a menu of its own that the given layer
// owns. The last scene set up or entered is recorded in gCurIAP (non-owning; cleared when that
// scene dies). The gift button reaches the mini-game catalogue only through the factory the
// application installs, so this base knows nothing of the mini-game shell.
#pragma once

#include "app/base/QZKeyPadScence.h"

namespace engine {
class MenuItemImage;
class Node;
class Ref;
class Scene;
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
  // A new catalogue scene for the gift button to push, or null when it cannot be built.
  using CatalogueFactory = engine::Scene* (*)();
  // Installed by the application at launch; null uninstalls. Until one is installed a gift
  // press logs and pushes nothing. Engine thread only.
  static void setCatalogueFactory(CatalogueFactory factory);
  // The pulsing battery button that asks for the charging-boost alert.
  virtual engine::MenuItemImage* addBatteryButton(engine::Layer* layer);
  virtual void showBatteryAlert(engine::Ref* sender);

  void setCurrentIAPScene();

 public:
  QZIAPScene() = default;  // use a derived scene's create()
};

extern QZIAPScene* gCurIAP;
