// The modal layer every pop-up puts under itself: a transparent full-window colour layer whose
// swallowing touch listener claims every touch while it and all its ancestors are visible. The
// sprites, the target and the selectors are not retained; removing the layer also removes its
// background sprite, wherever in the scene graph that lives.
#pragma once

#include <cstdarg>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/base/Geometry.h"
#include "engine/widgets/Layer.h"

namespace engine {
class Event;
class Node;
class Ref;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

namespace QZUI {

// Closes a pop-up view; never deleted through this interface.
class PopLayerCloseDelegate {
 public:
  virtual void closeView(engine::Node* node) = 0;

 protected:
  ~PopLayerCloseDelegate() = default;  // never deleted through this interface
};

class QZPopLayer : public engine::LayerColor, public PopLayerCloseDelegate {
 public:
  // The modal blocker: touch listener on, self-dismiss on (pop-ups switch it off).
  static QZPopLayer* create();
  // Children only, no touch listener: such a layer blocks nothing. create(a, b, c, nullptr):
  // the list ends at the first null (the second parameter keeps create(node) unambiguous).
  static QZPopLayer* create(engine::Node* first, engine::Node* second, ...);
  static QZPopLayer* create(engine::Node* node);
  // Titled variant; every text may be null. With a scene the background picture goes into it.
  static QZPopLayer* create(const char* backgroundFile, engine::Scene* scene, const char* titleBackgroundFile,
                            const char* leftNormal, const char* leftSelected, const char* rightNormal,
                            const char* rightSelected, const char* iconFile);

  bool init() override;  // the touch listener, then initWithChildren(null)
  // The colour layer and the start values, then `first` and the nodes of `further` up to a null
  // as children. A null first child adds nothing (the list is not read).
  bool initWithChildren(engine::Node* first, va_list further);

  // --- Scene graph ---
  // Also removes the background sprite from its parent, with clean-up, and forgets it.
  void removeFromParentAndCleanup(bool cleanup) override;
  void onEnter() override;
  void onExit() override;

  // --- Touches ---
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  // --- Stored state ---
  virtual engine::Sprite* getBackgroundSprite();
  virtual void setBackgroundSprite(engine::Sprite* sprite);
  virtual engine::Rect getTouchFrame();
  virtual void setTouchFrame(engine::Rect rect);
  virtual engine::Rect getUnTouchFrame();
  virtual void setUnTouchFrame(engine::Rect rect);
  virtual bool getIsSelfDismiss();
  virtual void setIsSelfDismiss(bool selfDismiss);
  virtual engine::Ref* getTarget();
  virtual void setTarget(engine::Ref* sender);
  virtual engine::SEL_CallFuncN getOnExitSelector();
  virtual void setOnExitSelector(engine::SEL_CallFuncN selector);
  virtual engine::SEL_CallFuncN getOnEnterSelector();
  virtual void setOnEnterSelector(engine::SEL_CallFuncN selector);
  void closeView(engine::Node* node) override;

  void goBackCallBack(engine::Ref* sender);

  // --- Titled variant ---
  engine::Sprite* setTitleBackground(const char* file);
  void setIcon(const char* file);

 public:
  QZPopLayer() = default;  // use create()

 private:
  bool initWithNodes(const std::vector<engine::Node*>& children);
  bool isShownWithAncestors() const;
  // A one-item menu closing the layer, centred on y in the title bar.
  void addTitleButton(const char* normal, const char* selected, bool atLeft);

  engine::Sprite* iconSprite_ = nullptr;             // child of the title bar
  engine::Sprite* titleBackgroundSprite_ = nullptr;  // child
  engine::Sprite* backgroundSprite_ = nullptr;       // anywhere in the scene graph
  engine::Rect touchFrame_;                          // stored only
  engine::Rect unTouchFrame_;                        // stored only
  bool isSelfDismiss_ = true;
  engine::Ref* target_ = nullptr;
  engine::SEL_CallFuncN onExitSelector_ = nullptr;
  engine::SEL_CallFuncN onEnterSelector_ = nullptr;
};

}  // namespace QZUI
