// The result scene after every finished treatment: the treatment's body node, moved here with
// clean-up and shown where it was, over that treatment's background, with confetti, a share button
// (screenshot + share sheet) and a done button that opens a new hall. The scene graph owns every
// node; the layer keeps plain pointers, and holds its own layers only until scene() placed them.
#pragma once

#include <string>

#include "app/base/QZIAPScene.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefContainers.h"
#include "engine/widgets/Layer.h"

namespace engine {
class MenuItemImage;
class Node;
class ParticleSystem;
class Ref;
class RenderTexture;
class Scene;
}  // namespace engine

class QZBgLayer;

class ZOL_DisplayScene : public QZIAPScene {
 public:
  // A new result scene around the body (texture and extra may be null; the treatments pass null).
  static engine::Scene* scene(engine::Node* body, engine::RenderTexture* texture, engine::Node* extra);
  static ZOL_DisplayScene* create();
  ~ZOL_DisplayScene() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;

  // --- Sharing and login answers (nothing calls them) ---
  virtual void fbSharePictureDidFailed();
  virtual void fbSharePictureDidFinish();
  virtual void fbLoginDidFailed(const std::string& message);
  virtual void fbLoginDidFinish(const std::string& a, const std::string& b, const std::string& c,
                                const std::string& d, const std::string& e, double f);
  // --- Doodle hand-over (nothing calls them) ---
  virtual engine::Node* backgroundNode(engine::Layer* layer);
  virtual engine::Node* coverDoodleNode(engine::Layer* layer);
  virtual void didDoodleFinish(engine::Node* node, engine::Node* cover);

  // --- Buttons, notification and timers ---
  void facebookClickCallBack(engine::Ref* sender);  // share
  void doneMenuCallBack(engine::Ref* sender);
  void enableShareButton(engine::Ref* sender);  // "NOTIFICATION_SHAREBUTTON_ENABLE"
  void loadCB(float dt);                        // the interstitial, once
  void particleEffect();                        // the confetti

  // --- Members no button reaches ---
  void openZyphrClick();
  void addToScreen();
  void replayClickCallBack(engine::Ref* sender);
  void showStarAnimation();
  void removeStarCallFunc(engine::Node* star);
  std::string getPicturePath();
  void screenshotsClickCallBack(engine::Ref* sender);
  void clickDrawButton();

  // For the scene's owner and tests.
  QZBgLayer* getBackgroundLayer() const { return backgroundLayer_; }
  engine::Layer* getDisplayLayer() const { return displayLayer_; }
  engine::Node* getDisplayNode() const { return displayNode_; }
  engine::MenuItemImage* getShareButton() const { return shareButton_; }
  engine::MenuItemImage* getDoneButton() const { return doneButton_; }

  // The background of a finished level 1..6, from the level switch; null for any other id.
  static const char* backgroundPictureFor(int sceneId);

 public:
  ZOL_DisplayScene() = default;  // use create()

 private:
  void addStar();

  QZBgLayer* backgroundLayer_ = nullptr;   // in the scene; null for an unknown scene id
  engine::Layer* displayLayer_ = nullptr;  // owned by the engine scene once scene() placed it
  engine::Layer* doneLayer_ = nullptr;
  engine::Layer* shareLayer_ = nullptr;
  engine::Layer* starsLayer_ = nullptr;
  engine::Layer* spareLayer1_ = nullptr;            // empty, scene z 3
  engine::Layer* spareLayer2_ = nullptr;            // empty, scene z 10
  engine::RenderTexture* renderTexture_ = nullptr;  // scene()'s second argument, when shown
  engine::MenuItemImage* shareButton_ = nullptr;
  engine::MenuItemImage* doneButton_ = nullptr;
  engine::Node* displayNode_ = nullptr;  // its space is the design space; holds the body
  engine::Node* topNode_ = nullptr;
  engine::Node* doodleNode_ = nullptr;
  engine::Size winSize_;
  engine::ParticleSystem* confetti_ = nullptr;  // removes itself when done; do not dereference later
  engine::RefVector<engine::Layer> unplaced_;   // made by init(), not yet placed by scene()
};
