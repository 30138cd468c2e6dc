// What every treatment scene shares: the sub-layers and the scene assembly, the set-up, the ad
// strip, the tool desk and its tools, the tool tip picture, prompts, the common hit rule and the
// end of the level. What differs between the desk-return and the after-use kinds (which layers and
// at which z, the banner, the gift and done buttons' places, the balloons' parent, how long the
// video is watched) is the kind's Layout and hooks; their step rules live in
// DeskReturnTreatmentScene and AfterUseTreatmentScene. It owns the water (TreatmentWater: foam, drops, the
// shower's water and sound) and the locked tool (TreatmentLock: key, badge, video, done button).
// The sub-layers are held as unplaced until scene() has placed them; the tools, holders, badge,
// arrows and tip picture are children of those layers (plain pointers here).
//
// A treatment calls its hooks in this order, one step after another; the headers below group
// them so (D: the desk-return kind, A: the after-use kind):
//   build      scene() -> create() -> init: layout, showBanner, analyticsEvent, initBody, initTool
//              (addTool in desk order, then setToolStatus on the first tool), setUpAfterTools,
//              giftMenuPosition; then onEnter (banner again, the kind's locked-tool rule)
//   active     setToolStatus(true, tool) -> playToolAnimation (pulse and burst); a locked tool
//              still waiting for its video shows the done button instead of taking the touch
//   pick-up    didStartMovingSprite -> replaceIconPicture (tipPictureFor, tipPicturePosition)
//              -> D: showPrompt (targetWaits, addStepPrompts) unless showsPromptAtPickUp says no
//              -> pickUpLook -> A: showStepPrompt on the step's first pick-up -> the shower's
//              water (waterPoint) -> onPickedUp
//   move       didMoveSprite -> moveTool(step); by default findHitTarget (hitPointWorld,
//              targetWaits), A: findShownTarget
//   target     a hit: D: markHit, A: hitTarget; the tool is switched off, so its drag ends with
//              no release
//   work       D: runWorkAnimation(step, target); A: the scene's own sequence; both end in a
//              call-back that works the target and sends the tool home (glideHomeAction, sendHome)
//   release    didEndMovingSprite -> releaseTool(step) (keepsPromptAtRelease, removeIconPicture,
//              the shower's stop: onShowerReleased, A: its step check at once) -> glide home
//              -> A: onReleased
//   home       D: toolMoveToDeskCallback -> restoreDeskLook, toolBusy cleared -> deskCheck;
//              A: the scene's return call-back restores the look and counts the uses
//   step done  D: onFamilyTreated -> afterMovetooTarget (stepMayComplete,
//              switchesOffAtCompletion); A: afterToolMoveToTarget (stepCompletes,
//              switchesOffAtCompletion); a step completes once
//   follow-up  D: continueAfterStep -> setToolStatus(next) or a page's ...PageToolsMoveIn ->
//              ...PageToolsMoveToDeskCallBack; A: onStepDone reads the scene's followUps() row:
//              dropsAppears, moveInTool (onPageTwoArrived), setToolStatus(next), the done
//              button, or the balloons; the shower's passes: moveInPenTou, moveOutPenTou,
//              setSpriteTouchEnable
//   all done   after the last step onToolBarClickNextCoins -> raiseBalloons -> (balloons)
//              -> CheerfulBalloonActionEnd
//   result     endLevelAtOnce: scene id, markLevelPassed (levelNumber), replaceWithResultScene;
//              the done button (doneMenuCallback -> onAllToolsHavedUsed) comes here at once
// Beside the steps, at any time: afterPlayVideo (the video notice), onTouchBegan (the locked
// tool's tap), onExit, and the dialogs' answers (onToolPurchaseSucceeded ... okCongratulationsAlert).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/base/QZIAPScene.h"
#include "app/toolkit/UI_CheerfulBalloon.h"
#include "app/toolkit/VQTouchableSprite.h"
#include "dialogs/QV_GameToolsResultDialogDelegate.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefContainers.h"
#include "treatments/frame/TreatmentLock.h"
#include "treatments/frame/TreatmentWater.h"

namespace engine {
class Event;
class FiniteTimeAction;
class Layer;
class MenuItemImage;
class Node;
class Ref;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class QV_GameToolsResultDialog;

class TreatmentScene : public QZIAPScene,
                       public VQTouchableSpriteDelegate,
                       public QV_GameToolsResultDialogDelegate,
                       public UI_CheerfulBalloonDelegate {
 public:
  enum SubLayer {
    kBodyLayer,
    kButtonLayer,
    kTopLayer,
    kDeskLayer,
    kBalloonLayer,
    kSpareLayer,
    kMenuLayer,
    kStarLayer,
    kPopupLayer,
    kSubLayerCount
  };

  // What a treatment kind fixes about its scene: a sub-layer with z kNoLayer is not made.
  static constexpr int kNoLayer = -1000;
  struct Layout {
    int sceneLayerZ = 1;                     // the scene layer, above the background at 0
    int subLayerZ[kSubLayerCount] = {};      // by SubLayer
    SubLayer addOrder[kSubLayerCount] = {};  // the order scene() adds the layers in
    int layerCount = 0;                      // entries of addOrder used
    SubLayer doneButtonLayer = kMenuLayer;
    bool balloonsOnRunningScene = false;  // else in the balloon layer
    int balloonZ = 160;
    bool watchesVideoWholeLife = false;  // else only while on stage
    void add(SubLayer layer, int z) {
      addOrder[layerCount++] = layer;
      subLayerZ[layer] = z;
    }
    // The seven layers over a scene layer at z 1, the done button in the menu layer and the
    // balloons in their own layer at z 160 (the desk-return kind and the back).
    static Layout withBalloonLayer(bool watchesVideoWholeLife);
  };

  // One tool of the desk, in desk order (index = treatment step). Filled by the scene's tool set-up.
  struct ToolSetUp {
    const char* deskPicture = nullptr;  // the sprite's picture on the desk
    const char* handPicture = nullptr;  // shown while held; null keeps the desk picture
    const char* tipPicture = nullptr;   // "tst_ts_N.png"; null shows none
    engine::Vec2 anchor{0.5f, 0.5f};
    int z = 2;                   // in the desk layer
    engine::Vec2 startPosition;  // where the set-up puts it (later pages: off-screen)
    engine::Vec2 deskPosition;   // its resting point, desk layer space
    bool tinted = true;          // grey RGB(50, 50, 50) until it is the active tool
    float restScale = 1.0f;      // scale on the desk (soak vessels 0.4)
    float pulseHigh = 1.0f;      // the pulse's two scales
    float pulseLow = 0.7f;
    float restRotation = 0.0f;  // rotation given back at the desk return
    int page = 1;               // desk page 1 to 4
    bool movesWithPage = true;  // false: it enters and leaves the desk on its own
    // A holder draws the tool: the tool lies over it at opacity 0 until picked up.
    engine::Sprite* holder = nullptr;          // made with addHolder
    const char* holderFullPicture = nullptr;   // the holder with the tool in it
    const char* holderEmptyPicture = nullptr;  // while the tool is out; null keeps the picture
    engine::Vec2 holderDeskPosition;           // where a later page's holder slides to
    engine::Vec2 restOffset;  // from its desk position to where it rests (a brush below its bowl)
    // The family the tool treats: the targets tried by the common hit rule and prompted by arrows.
    engine::RefVector<engine::Node>* targets = nullptr;  // owned by the scene; null: none
    bool arrowPrompts = true;                            // arrows on the waiting targets when picked up
    float arrowRotation = 0.0f;                          // -45 for nails, stains, hangnails
    bool shower = false;  // "shower.mp3" + water at pick-up, stopped at release
  };

  // Marks a target's opacity carries: it waits for its tool; a tool has hit it; a second tool of
  // its family has been over it (the shower over soaped dirt, the perfume over soaped wisps).
  static constexpr uint8_t kWaiting = 255;
  static constexpr uint8_t kHit = 254;
  static constexpr uint8_t kHitAgain = 253;

  ~TreatmentScene() override;

  // --- Build ---
  // Builds the sub-layers, the ad strip, the body, the desk strip and tools, the gift button and
  // the done button, then takes the touches no tool claims.
  bool init() override;
  void onEnter() override;  // the banner again; the kinds add their locked-tool rule
  void onExit() override;   // stops the video watch unless the kind keeps it for its whole life

  // --- Active tool ---
  virtual void setToolStatus(bool on, VQTouchableSprite* tool) = 0;
  virtual void playToolAnimation(engine::Sprite* sprite);

  // --- Pick-up ---
  void didStartMovingSprite(VQTouchableSprite* sprite) override;
  virtual void replaceIconPicture(engine::Sprite* tool);
  virtual void removeIconPicture();
  virtual void showPrompt(VQTouchableSprite* tool);
  virtual void changePrompt();
  void waterEffect();  // more water on the shower in hand

  // --- Move, then a hit's work ---
  void didMoveSprite(VQTouchableSprite* sprite) override;  // the tool's move handler

  // --- Release and home ---
  void didEndMovingSprite(VQTouchableSprite* sprite) override;  // release without a hit
  // The desk return after a glide home; here only clears toolBusy (the variants decide steps).
  virtual void toolMoveToDeskCallback(engine::Node* tool);

  // --- All done, result ---
  virtual void onToolBarClickNextCoins();  // the balloons (the result scene at once without them)
  void CheerfulBalloonActionEnd() override;
  virtual void doneMenuCallback(engine::Ref* sender);
  void onAllToolsHavedUsed() override;  // level passed, result scene at once

  // --- Beside the steps: the locked tool's tap and video, the dialogs' answers ---
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;  // claims every touch
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  virtual void afterPlayVideo(engine::Ref* object) = 0;  // "NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL"
  virtual void onToolPurchaseSucceeded(int /*tool*/) {}
  virtual void onToolClosePurchaseCoins() {}
  virtual void onToolBarClickAddCoins() {}
  virtual void onToolBarClickSkipCoins();  // "sub_button.wav"; nothing calls it
  virtual void closeCongratulationsAlert() {}
  virtual void okCongratulationsAlert();  // opens notebookDialog_ on completion when set
  // Switches the tools the scene groups together (toolsSwitchedTogether_) but `except`, and takes
  // this layer's touches off. Nothing calls it.
  void setAllToolsTouchEnableWithOut(bool on, VQTouchableSprite* except);

  // --- State, for the scenes and for tests ---
  int toolCount() const { return static_cast<int>(tools_.size()); }
  VQTouchableSprite* toolAt(int step) const;
  int stepOf(const engine::Node* tool) const;  // -1 for anything that is not a tool
  const ToolSetUp* setUpAt(int step) const;
  bool isStepPending(int step) const;
  int getClient() const { return peopleIndex_; }
  engine::Node* getBodyNode() const { return bodyNode_; }
  engine::Layer* getSubLayer(SubLayer which) const { return subLayers_[which]; }
  engine::Sprite* getAdStrip() const { return adStrip_; }
  engine::Sprite* getIconPicture() const { return iconPicture_; }
  engine::MenuItemImage* getDoneButton() const { return lock_.doneButton(); }
  engine::Sprite* getDoneArrow() const { return lock_.doneArrow(); }
  engine::Sprite* getVideoBadge() const { return lock_.badge(); }
  VQTouchableSprite* getLockedTool() const { return toolAt(lock_.lockedStep()); }
  bool isUnlocked() const { return lock_.isUnlocked(); }  // true without a locked tool
  bool isLockedStepCurrent() const;                       // the step before it complete, its own pending
  engine::Sprite* getPromptFinger() const { return promptFinger_; }
  engine::RefVector<engine::Node>& getFoamList() { return water_.foam(); }
  bool isToolBusy() const { return toolBusy_; }
  unsigned getShowerEffectId() const { return water_.soundId(); }

  // --- Points and boxes ---
  // Whether `node`'s box (in its parent's space) holds the world point; false off the tree.
  static bool boxHolds(const engine::Node* node, const engine::Vec2& world);
  // A point of `from`'s own space in `into`'s space, or in the world when `into` is null.
  static engine::Vec2 pointIn(const engine::Node* from, const engine::Vec2& local, const engine::Node* into);
  static engine::Vec2 worldOf(const engine::Node* node);  // its position (anchor point) in the world

 public:
  TreatmentScene();  // use a scene's create()

 protected:
  // --- What each kind supplies, by phase ---
  // Build:
  virtual const Layout& layout() const = 0;
  virtual void showBanner() const;                                // in init and on entry
  virtual const char* analyticsEvent() const { return nullptr; }  // sent once in init
  // The gift button's menu, given the item's size (default: left, 0.6 of the window height).
  virtual engine::Vec2 giftMenuPosition(const engine::Size& item) const;
  // Pick-up:
  virtual float tipPictureSeconds() const { return 0.3f; }
  virtual SubLayer tipPictureLayer() const { return kTopLayer; }
  virtual int tipPictureZ() const { return 7; }

  // --- What each scene supplies, by phase ---
  // Build:
  virtual const char* analyticsName() const = 0;  // the scene's class name
  virtual int levelNumber() const = 0;            // scene id 1 leg .. 6 arm
  virtual bool initBody() = 0;                    // sets bodyNode_ (makeBodyNode) and bodySprite_
  virtual bool initTool() = 0;                    // the tool set-ups added in desk order, then setToolStatus
  virtual void setUpAfterTools() {}               // e.g. the arm's blink, before the gift button
  virtual float deskStripScaleX(float pictureWidth) const;  // default: across the window
  virtual const char* deskStripPicture() const { return "ui_bg_tz.png"; }
  // Pick-up:
  virtual const char* tipPictureFor(int step) const;  // default: the set-up's tipPicture
  virtual engine::Vec2 tipPicturePosition(int step, engine::Sprite* tip) const;
  virtual bool showsPromptAtPickUp(int /*step*/) const { return true; }  // vessels: already showing
  virtual void addStepPrompts(int /*step*/) {}  // further prompts (finger) after the arrows
  // Pick-up look of the tool (default: hand picture or out of its holder).
  virtual void pickUpLook(int step, VQTouchableSprite* tool);
  // Where the water comes out of a held shower, in its own space (default: its anchor point).
  virtual engine::Vec2 waterPoint(const VQTouchableSprite* shower) const;
  virtual void onPickedUp(int /*step*/, VQTouchableSprite* /*tool*/) {}  // after the frame's pick-up
  // Move and reaching a target:
  // The tool's move handler; the default is the common hit rule on the tool's family.
  virtual void moveTool(int step, VQTouchableSprite* tool);
  // The tool's hit point in world space (default: its anchor point, i.e. its position).
  virtual engine::Vec2 hitPointWorld(int step) const;
  // Whether a target of a tool's family waits for its step (default: marked kWaiting).
  virtual bool targetWaits(int step, engine::Node* target) const;
  // Work:
  // The tool's work on a hit target; must end by sending it home (sendHome).
  virtual void runWorkAnimation(int step, engine::Node* target);
  // Release:
  // Release without a hit (default: prompts, tip, shower stop, glide home in 0.3 s + callback).
  virtual void releaseTool(int step, VQTouchableSprite* tool);
  virtual bool keepsPromptAtRelease(int /*step*/) const { return false; }
  virtual void onShowerReleased(int /*step*/) {}  // the foot's water drops
  // Home:
  // Desk picture, restRotation, opacity 0 in a holder (and the holder's full picture), restScale.
  virtual void restoreDeskLook(int step);

  // --- Helpers the scenes call ---
  // The engine scene: the background, this layer, its sub-layers; null when anything is missing.
  static engine::Scene* assembleScene(TreatmentScene* layer, const char* background);
  // A tool in the desk layer, delegate set, touch off, tinted when asked; appended in desk order.
  VQTouchableSprite* addTool(const ToolSetUp& setUp);
  // The usual desk tool: it rests at `deskPosition` from the set-up on (page 1, z 2); the scene
  // changes the other fields it needs.
  static ToolSetUp makeToolSetUp(const char* deskPicture, const char* handPicture, const char* tipPicture,
                                 const engine::Vec2& anchor, const engine::Vec2& deskPosition);
  // A shower: under the other tools (z 1), water and its sound while held, no arrows.
  static ToolSetUp makeShowerSetUp(const char* deskPicture, const char* handPicture, const char* tipPicture,
                                   const engine::Vec2& anchor, const engine::Vec2& deskPosition);
  // The body node at the body layer's origin, and the client from the shared state; a client
  // outside 1..4 is logged and drawn as client 1 (pictureClient). False without a node.
  bool makeBodyNode();
  int pictureClient() const;  // peopleIndex_ when it is 1..4, else 1
  // A plain holder sprite in the desk layer (tinted like the tools when asked).
  engine::Sprite* addHolder(const char* picture, const engine::Vec2& position, int z, bool tinted);
  // The locked tool: its unlock key (a bool, default false) and the video badge at z on badgeOn
  // (default the tool), at its centre. The tap test uses the tool's holder when it has one.
  void setLockedTool(int step, const char* unlockKey, engine::Node* badgeOn = nullptr, int badgeZ = 1);
  // The first waiting target of the tool's family under its hit point, in list order, or null.
  engine::Node* findHitTarget(int step) const;
  // The frame's hit order: mark kHit, stop the target, tool off, tip and prompts removed.
  void markHit(int step, engine::Node* target);
  // Move to the tool's desk position in `seconds`, then toolMoveToDeskCallback when asked.
  engine::FiniteTimeAction* glideHomeAction(int step, float seconds, bool withCallback = true);
  void sendHome(int step, float seconds, bool withCallback = true);
  void setToolPicture(engine::Sprite* sprite, const char* picture);  // a new frame, whole picture
  void dropIconPicture();  // at once, whatever removeIconPicture would do
  void addPromptArrow(engine::Node* target, float rotation);
  // The same arrow at a point of `on`'s own space.
  void addPromptArrowAt(const engine::Node* on, const engine::Vec2& local, float rotation);
  // The finger gliding from `from` to `to` (desk layer space).
  void showPromptFinger(const engine::Vec2& from, const engine::Vec2& to);
  // The water and the locked tool, as every treatment kind has them.
  TreatmentWater& water() { return water_; }
  const TreatmentWater& water() const { return water_; }
  TreatmentLock& lock() { return lock_; }
  const TreatmentLock& lock() const { return lock_; }
  // "jilu_ok.plist" at the centre of `node`, z 11, gone when it finishes.
  static void addBurst(engine::Node* node);
  // The balloons, delegate this scene, where the layout puts them; false when none could be made.
  bool raiseBalloons();
  void replaceWithResultScene();     // once only
  void markLevelPassed(int client);  // the level's setter, by levelNumber()
  void endLevelAtOnce();             // scene id, level passed, result scene

  // --- Fields the scenes fill or read ---
  engine::Size size_;                        // the design size (W, H)
  int peopleIndex_ = 1;                      // the client
  engine::Node* bodyNode_ = nullptr;         // child of the body layer until the result scene
  engine::Sprite* bodySprite_ = nullptr;     // child of bodyNode_
  engine::Sprite* adStrip_ = nullptr;        // child of the top layer
  engine::Sprite* deskStrip_ = nullptr;      // child of the desk layer
  std::vector<bool> stepPending_;            // one per tool, true while not complete
  std::vector<engine::Vec2> deskPositions_;  // one per tool
  std::vector<int> toolsSwitchedTogether_;   // steps setAllToolsTouchEnableWithOut switches
  bool toolBusy_ = false;
  engine::RefVector<engine::Node> promptList_;          // the arrows showing
  engine::Sprite* promptFinger_ = nullptr;              // child of the desk layer, or null
  engine::Sprite* iconPicture_ = nullptr;               // the tool tip picture, child of the top layer
  QV_GameToolsResultDialog* notebookDialog_ = nullptr;  // not owned; no flow of the game sets it

 private:
  bool buildDeskStrip();

  engine::Layer* subLayers_[kSubLayerCount] = {};  // owned by the engine scene once scene() placed them
  engine::RefVector<engine::Layer> unplaced_;      // made by init(), not yet placed by scene()
  // Retained: a scene may take a tool off the desk before its step has completed.
  engine::RefVector<VQTouchableSprite> tools_;
  std::vector<ToolSetUp> setUps_;
  TreatmentWater water_;
  TreatmentLock lock_;
  bool levelEnded_ = false;  // the result scene was asked for
};
