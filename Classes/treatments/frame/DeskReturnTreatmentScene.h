// The desk-return treatment scenes (arm, foot, hand): a step completes when its tool comes home
// and no target of its family waits any more, or where the scene says; every step completes once
// and the next tool, the next desk page or the end follows. Owns nothing beyond TreatmentScene.
// They answer the congratulation and tool-unlock dialogs themselves.
#pragma once

#include "dialogs/QV_CongratulationsDelegate.h"
#include "dialogs/QV_ToolPurchaseDelegate.h"
#include "treatments/frame/TreatmentScene.h"

class DeskReturnTreatmentScene : public TreatmentScene,
                                 public QV_CongratulationsDelegate,
                                 public QV_ToolPurchaseDelegate {
 public:
  // What the desk return finds for a tool.
  enum class DeskCheck {
    kCompletesElsewhere,  // the shower, the soak vessels: only the desk look comes back
    kFamilyWaits,         // a target still waits: the tool is touchable again
    kFamilyTreated,       // none waits: onFamilyTreated (by default the step advance)
  };

  // --- Build ---
  void onEnter() override;  // the unlocked tool's re-entry rule; the video watched while on stage

  // --- Active tool ---
  void setToolStatus(bool on, VQTouchableSprite* tool) override;

  // --- Home, step done ---
  void toolMoveToDeskCallback(engine::Node* tool) override;
  // The step advance; the node is ignored, the pointer is the tool whose step may be complete.
  virtual void afterMovetooTarget(engine::Node* node, void* tool);

  // --- Follow-up: desk pages ---
  virtual void secondPageToolsMoveIn();
  virtual void thirdPageToolsMoveIn();
  virtual void fourthPageToolsMoveIn();
  // The page's first tool becomes the active tool; the second and third pages show its prompt.
  virtual void secondPageToolsMoveToDeskCallBack();
  virtual void thirdPageToolsMoveToDeskCallBack();
  virtual void fourthPageToolsMoveToDeskCallBack();

  // --- All done ---
  void onToolBarClickNextCoins() override;  // level passed first, then the balloons

  // --- Beside the steps: the locked tool's tap and video, the dialogs' answers ---
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;  // the locked-tool tap
  void afterPlayVideo(engine::Ref* object) override;
  void onToolPurchaseSucceeded(int tool) override;  // also the tool-unlock dialog's answer
  void okCongratulationsAlert() override { TreatmentScene::okCongratulationsAlert(); }
  void closeCongratulationsAlert() override {}
  void onToolClosePurchaseCoins() override {}
  // The scene's tool notebook, which then reports to the scene; no flow of the game makes one.
  void attachNotebook(QV_GameToolsResultDialog* notebook);

 public:
  DeskReturnTreatmentScene() = default;

 protected:
  // --- What the kind fixes ---
  // Seven sub-layers over the scene layer at z 1; the done button in the menu layer.
  const Layout& layout() const override;
  const char* analyticsEvent() const override { return analyticsName(); }

  // --- What each scene supplies, by phase ---
  // Build (entry):
  virtual bool hidesDoneButtonOnUnlockedEntry() const { return false; }  // the arm: true
  // Whether an entry with the key true may switch the locked tool on at its turn (the hand: not
  // once its last use is over, nor while it is at work).
  virtual bool lockedToolTakesTouchAtEntry() const { return true; }
  // Home: default kCompletesElsewhere for a tool without a family, else by targetWaits.
  virtual DeskCheck deskCheck(int step) const;
  // Step done:
  virtual void onFamilyTreated(int step);  // default: afterMovetooTarget(null, tool)
  // Whether a call-back may complete the pending step now (the foot's shower: foam list empty).
  virtual bool stepMayComplete(int /*step*/) const { return true; }
  // Whether completion switches the tool off (the foot's shower keeps it on until released).
  virtual bool switchesOffAtCompletion(int /*step*/) const { return true; }
  // Follow-up: after step i the next tool active, the next page slid in, or the end of the level.
  virtual void continueAfterStep(int step);

  // --- Helpers ---
  // Moves a page in: earlier pages' tools and holders out by (-W, 0) when `slideOut`, the page's
  // tools (and holders) to their desk places in 0.3 s, then `arrived` once.
  void movePageIn(int page, bool slideOut, void (DeskReturnTreatmentScene::*arrived)());
  int firstStepOfPage(int page) const;  // -1 when the page has no tool
};
