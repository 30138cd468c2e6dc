// The after-use treatment scenes (leg, back, face): a hit switches the tool off and runs its work;
// the work's end sends it home and its return decides the next use or the step's end. The step
// check completes a step once and runs the scene's follow-up: the next tool, the second desk page,
// the shower's next pass or the balloons. The shower waits off-screen right between its passes.
// The locked tool's badge is its lock during a visit, the unlock key across visits; the video
// notice is watched from init to the destructor. Owns the per-step vectors and the prompt slots
// (plain pointers to arrows that are children of the scene's nodes).
#pragma once

#include <vector>

#include "treatments/frame/TreatmentScene.h"

class ZOL_Element;
class ZOL_PromptSp;

class AfterUseTreatmentScene : public TreatmentScene {
 public:
  static constexpr int kPromptSlots = 8;

  // What comes after a completed step, one row per step (a shower pass has a row of its own):
  // the frame's onStepDone reads the scene's rows, in this order: the drops, the next desk page,
  // the next tool, the done button. A step without a row goes on through its own call-backs.
  struct FollowUp {
    enum Then { kNextTool, kPageTwo, kBalloons };
    int step = -1;
    int pass = 0;  // the row holds from this pass of the step on (useCountAt), 0: any pass
    Then then = kNextTool;
    int next = -1;                // the tool made active, -1: none
    bool dropsFirst = false;      // water drops appear on the body first (a shower pass)
    bool doneWhenBadged = false;  // the done button, while the locked tool still carries its badge
  };

  // --- Build ---
  void onEnter() override;  // the unlocked tool's re-entry rule

  // --- Active tool ---
  // `tool` is a tool or the holder that draws it: the tool is switched on (not while badged), the
  // holder (else the tool) pulses, and both are tinted white. `on` false does nothing.
  void setToolStatus(bool on, VQTouchableSprite* tool) override;
  void playToolAnimation(engine::Sprite* sprite) override;

  // --- Pick-up ---
  void didStartMovingSprite(VQTouchableSprite* sprite) override;
  void removeIconPicture() override;  // at once, or faded out first (tipFadesOut)
  // The fade's end for the tip picture; any other node is removed.
  virtual void removeSp(engine::Node* node);
  // 0 with an arrow: the slot holding it; 0 without: every slot; 1..8: that slot.
  void changePrompt(int slot, engine::Node* arrow);
  using TreatmentScene::changePrompt;

  // --- Step done, follow-up ---
  // The step check for the step of `tool` (node unused); a finished step changes nothing.
  virtual void afterToolMoveToTarget(engine::Node* node, void* tool);
  virtual void moveInTool();  // page one out to the left, page two to its desk places
  virtual void moveInPenTou();
  virtual void moveOutPenTou();
  virtual void setSpriteTouchEnable(engine::Node* node);

  // --- Result ---
  void doneMenuCallback(engine::Ref* sender) override;  // the level passed at once, no balloons

  // --- Beside the steps: the badged tool's tap and video, the dialogs' answers ---
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;  // the badged tool's tap
  void afterPlayVideo(engine::Ref* object) override;
  // Locks `tool` under `unlockKey` unless the store has it true: badge at (0.8 w, 0.2 h).
  void addLock(VQTouchableSprite* tool, const char* unlockKey);
  void unlockFuncCallBack();  // asks for a rewarded video
  // The dialogs' answers: the level goes on (the face removes its prompts); the notebook, when a
  // scene has one, opens with the scene's completion flag.
  void onAllToolsHavedUsed() override {}
  void okCongratulationsAlert() override;

  // --- State, for the scenes and for tests ---
  bool isStepDone(int step) const;
  int useCountAt(int step) const;
  bool isStepBusy(int step) const;
  bool isFirstUsePromptDue(int step) const;
  ZOL_PromptSp* promptAt(int slot) const;  // slot 1..8, null when empty
  bool isBadged() const { return lock().badge() != nullptr; }
  engine::Vec2 showerWaitingPoint() const;  // off-screen right, at the shower's desk height

 public:
  AfterUseTreatmentScene() = default;

 protected:
  // --- What the kind fixes ---
  engine::Vec2 giftMenuPosition(const engine::Size& item) const override;         // left, 200 up
  engine::Vec2 tipPicturePosition(int step, engine::Sprite* tip) const override;  // left, under the ad
  float tipPictureSeconds() const override { return 0.5f; }

  // --- What each scene supplies, by phase ---
  // Build:
  virtual int unlockAfterStep() const = 0;  // its completion lets the unlocked tool on
  virtual int badgeTag() const = 0;
  virtual int showerStep() const { return 1; }  // -1: no shower
  // Active tool:
  virtual bool pulsesFromOwnScale() const { return false; }  // else between 1.0 and 0.7
  // Pick-up:
  virtual float pickUpRaise() const { return 0.f; }  // points, before sizeScale
  virtual int pickUpZ() const { return 5; }
  virtual void showStepPrompt(int /*step*/) {}  // first pick-up of a step's tool
  void onPickedUp(int /*step*/, VQTouchableSprite* /*tool*/) override {}
  virtual bool tipFadesOut() const { return false; }
  // Release:
  virtual int releaseZ() const { return 2; }
  virtual void onReleased(int /*step*/, VQTouchableSprite* /*tool*/) {}  // after the glide home starts
  // Step done:
  // The step check's test; false leaves the step pending (default: the caller counted).
  virtual bool stepCompletes(int /*step*/) const { return true; }
  virtual bool switchesOffAtCompletion(int /*step*/) const { return true; }
  // Follow-up:
  virtual const std::vector<FollowUp>& followUps() const;  // default: none
  virtual void onStepDone(int step);  // default: the step's row of followUps(), the last that holds
  virtual void dropsAppears() {}      // a row's dropsFirst
  virtual void onPageTwoArrived() {}  // moveInTool's last link (the leg: the ointment active)
  // Whether the shower's way out clears its done flag (once out, it waits); else it keeps sending
  // itself out every 0.3 s until the next pass clears the flag.
  virtual bool showerOutClearsDone() const { return true; }

  // --- Helpers the scenes call ---
  // The per-step vectors, `steps` entries each (at least the tool count).
  void initStepState(int steps);
  engine::Vec2 restPoint(int step) const;  // desk position plus the set-up's rest offset
  // The first shown target of `targets` whose box holds `world`, while the step is not busy.
  ZOL_Element* findShownTarget(int step, const engine::RefVector<engine::Node>& targets,
                               const engine::Vec2& world) const;
  // The hit's order: show flag off, tool off (the drag ends with no release), busy, one more use.
  void hitTarget(int step, ZOL_Element* target);
  void setStepBusy(int step, bool busy);
  // Release without a hit: desk look, glide home in 0.3 s; the shower's check and way out.
  void releaseTool(int step, VQTouchableSprite* tool) override;
  int stepOfHolder(const engine::Node* holder) const;  // -1 when no step has it
  // Drop i of the set whose tags start at `tagBase` on the body picture, or null.
  ZOL_Element* dropOnBody(int tagBase, int i) const;
  // Every drop of that set of `count` still shown is shown no more and fades out in 0.3 s.
  void fadeShownDrops(int tagBase, int count);

  std::vector<bool> stepDone_;
  std::vector<bool> firstUsePrompt_;
  std::vector<bool> stepBusy_;
  std::vector<int> useCount_;
  ZOL_PromptSp* promptSlots_[kPromptSlots] = {};
  bool toolsResultFlag_ = false;  // the notebook's completion flag; nothing sets it yet

 private:
  void removePromptSlot(int index);
};
