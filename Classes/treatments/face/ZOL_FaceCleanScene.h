// The face treatment (level 3): the client's face with blinking eyes, eleven tools in thirteen
// turns on two desk pages (the shower three times), the toner as the locked tool. Cleanser (three
// places), shower pass 1, towel (eight drops), acne needle (four spots leave marks), cotton swab,
// dark-circle pen, then nose strip, first mask brush, shower pass 2, second mask brush, shower
// pass 3, lotion (five placements, each tapped away) and toner. The body picture is the body
// handed to the result scene; the problem lists and the foam are retained by the scene, the
// sprites belong to the scene graph.
//
// The game's names here, in English, and the helpers of ours they stand beside:
//   xiMianNai     cleanser, kCleanser: moveXiMianNai beside cleanserAfterUse, cleanserReturned
//   spawer        shower, kShower: moveSpawer, moveInPenTou (penTou: shower head) beside
//                 showerCompletes, passList
//   maoJin        towel, kTowel: moveMaoJin beside towelCompletes
//   chuDouQi      acne needle, kNeedle: moveChuDouQi, afterQuDou (quDou: a spot taken out)
//                 beside needlePrompt, needleCompletes
//   mianQian      cotton swab, kSwab: moveMianQian beside swabReturned
//   quHenYanQuan  dark-circle pen, kPen: moveQuHenYanQuan beside penReturned
//   biTie         nose strip, kNoseStrip: moveBiTie, afterMoveBiTie beside noseStripAfterUse
//   shuaZi        mask brush, kBrush1 and kBrush2: moveShuaZi beside maskBrushAfterUse,
//                 maskBrushReturned
//   ruiFuLu       lotion, kLotion: moveRuiFuLu, afterRuiFuLu beside lotionAfterUse
//   shuangFuShui  toner, kToner: moveShuangFuShui, xiangShuiEffect and scheduleXiangshuiSound
//                 (xiangShui: its spray) beside tonerAfterUse, tonerReturned
//   zhaYan        blink: playZhaYanAnimation; biYan, eyes shut: playBoyBiYan; zhengYan, eyes
//                 open: playZhengYan
//   ill           the face's problems: initIll beside addProblem
#pragma once

#include <vector>

#include "treatments/frame/AfterUseTreatmentScene.h"

class ZOL_Element;

class ZOL_FaceCleanScene : public AfterUseTreatmentScene {
 public:
  enum Step {
    kCleanser,
    kShower,
    kTowel,
    kNeedle,
    kSwab,
    kPen,
    kNoseStrip,
    kBrush1,
    kBrush2,
    kLotion,
    kToner,
    kStepCount
  };
  static constexpr int kSpotTag = 6010;  // + i; the mark of spot i is + 50
  static constexpr int kMarkTag = 6060;
  static constexpr int kCircleTag = 6030;
  static constexpr int kBlackheadTag = 6040;
  static constexpr int kDirtTag = 6070;
  static constexpr int kPromptTag = 2010;
  static constexpr int kBlobTag = 2020;
  static constexpr int kPaintTag = 2030;
  static constexpr int kBadgeTag = 2050;  // the video badge on the locked tool

  static engine::Scene* scene();
  static ZOL_FaceCleanScene* create();

  // --- Engine and tool call-backs ---
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;  // the lotion tap first
  void CheerfulBalloonActionEnd() override;                                // the eyes open first
  void setToolStatus(bool on, VQTouchableSprite* tool) override;
  void moveInPenTou() override;
  void setSpriteTouchEnable(engine::Node* node) override;
  // The dialogs' answers: every prompt removed; the purchase stores StoreKeys::kFacePurchase as
  // true, flushes the store and posts "NOTIFICATION_COINS_NUM_CHANGE" (the tool is not used).
  void onAllToolsHavedUsed() override;
  void onToolPurchaseSucceeded(int tool) override;

  // --- Prompts and effects ---
  using AfterUseTreatmentScene::changePrompt;
  using TreatmentScene::showPrompt;
  void showPrompt(int step);
  void playZhaYanAnimation(float dt);
  void playBoyBiYan();
  void playZhengYan();
  void xiangShuiEffect();
  void scheduleXiangshuiSound(float dt);
  void dropsAppears() override;
  void dropsDisAppear();
  // A uniform draw over [min, max]; min when the range is empty.
  static int getRandom(int min, int max);

  // --- State, for tests ---
  engine::Sprite* getBodySprite() const { return bodySprite_; }
  engine::Sprite* getFaceSprite() const { return faceSprite_; }
  engine::Sprite* getHolder(int step) const;
  const engine::RefVector<engine::Node>& foamBubbles() const { return foamBubbles_; }
  const engine::RefVector<engine::Node>& maskPieces(int which) const { return which == 1 ? mask1_ : mask2_; }
  const engine::RefVector<engine::Node>& targetArrows() const { return targetArrows_; }
  int dropTagBase() const { return dropTagBase_; }
  int lotionTapState() const { return lotionTapState_; }
  bool isFirstMask() const { return isFirstMask_; }
  bool blinks() const { return blinking_; }
  unsigned sprayCount() const { return sprays_; }

 public:
  ZOL_FaceCleanScene() = default;  // use create()

 protected:
  const Layout& layout() const override;
  const char* analyticsName() const override { return "ZOL_FaceCleanScene"; }
  int levelNumber() const override { return 3; }
  bool initBody() override;
  bool initTool() override;
  void setUpAfterTools() override;
  const char* deskStripPicture() const override { return "ui_tsjm_top.png"; }
  float deskStripScaleX(float /*pictureWidth*/) const override { return 1.3f; }
  engine::Vec2 waterPoint(const VQTouchableSprite* shower) const override;
  SubLayer tipPictureLayer() const override { return kButtonLayer; }
  int tipPictureZ() const override { return 7; }
  float pickUpRaise() const override { return 100.f; }
  int pickUpZ() const override { return 5; }
  int releaseZ() const override { return 3; }
  bool showerOutClearsDone() const override { return false; }
  int unlockAfterStep() const override { return kLotion; }
  int badgeTag() const override { return kBadgeTag; }

  void moveTool(int step, VQTouchableSprite* tool) override;
  void showStepPrompt(int step) override;
  void onPickedUp(int step, VQTouchableSprite* tool) override;
  void releaseTool(int step, VQTouchableSprite* tool) override;
  bool stepCompletes(int step) const override;
  bool switchesOffAtCompletion(int step) const override;
  const std::vector<FollowUp>& followUps() const override;

 private:
  // One step's own part in the frame's hooks, by step (the two mask brushes share theirs); a null
  // entry does nothing more (a null `completes` completes at once).
  struct StepPart {
    void (ZOL_FaceCleanScene::*move)(VQTouchableSprite*) = nullptr;
    void (ZOL_FaceCleanScene::*prompt)(int step) = nullptr;
    void (ZOL_FaceCleanScene::*pickedUp)(int step, VQTouchableSprite*) = nullptr;
    void (ZOL_FaceCleanScene::*released)(int step,
                                         VQTouchableSprite*) = nullptr;  // after the frame's release
    void (ZOL_FaceCleanScene::*afterUse)(int step, VQTouchableSprite*, engine::Node* target) = nullptr;
    void (ZOL_FaceCleanScene::*returned)(int step,
                                         VQTouchableSprite*) = nullptr;  // aftereMoveToTargetCallBack
    bool (ZOL_FaceCleanScene::*completes)() const = nullptr;             // the step check's test
  };
  static const StepPart& stepPart(int step);
  static engine::Vec2 centreOf(engine::Node* n);
  void arrowsOnTags(int base, int count, float scale);  // one on each child of the face with these tags
  void placeArrows(const engine::Vec2* at, int count, float scale);  // in the empty slots, face space
  engine::FiniteTimeAction* homeAction(int step);  // glide home, then aftereMoveToTargetCallBack
  // The cleanser, towel and needle glide home again after the frame's release and then go on.
  void homeAgainReleased(int step, VQTouchableSprite* tool);

  // Each step's parts, in desk order.
  void cleanserPrompt(int step);
  void cleanserAfterUse(int step, VQTouchableSprite* tool, engine::Node* target);
  void cleanserReturned(int step, VQTouchableSprite* tool);
  bool cleanserCompletes() const;
  bool showerCompletes() const;
  bool towelCompletes() const;
  void needlePrompt(int step);
  bool needleCompletes() const;
  void swabPrompt(int step);
  void swabOrPenAfterUse(int step, VQTouchableSprite* tool, engine::Node* target);
  void swabReturned(int step, VQTouchableSprite* tool);
  void penPrompt(int step);
  void penReturned(int step, VQTouchableSprite* tool);
  void noseStripPrompt(int step);
  void noseStripAfterUse(int step, VQTouchableSprite* tool, engine::Node* target);
  void maskBrushPrompt(int step);
  void maskBrushPickedUp(int step, VQTouchableSprite* tool);
  void maskBrushReleased(int step, VQTouchableSprite* tool);
  void maskBrushAfterUse(int step, VQTouchableSprite* tool, engine::Node* target);
  void maskBrushReturned(int step, VQTouchableSprite* tool);
  void lotionPrompt(int step);
  void lotionAfterUse(int step, VQTouchableSprite* tool, engine::Node* target);
  void lotionReturned(int step, VQTouchableSprite* tool);
  void tonerPrompt(int step);
  void tonerAfterUse(int step, VQTouchableSprite* tool, engine::Node* target);
  void tonerReturned(int step, VQTouchableSprite* tool);

  void initIll();
  ZOL_Element* addProblem(const char* picture, float x, float yFromTop, int z, int tag);
  engine::Vec2 onFace(const engine::Node* tool) const;
  engine::Vec2 faceToDesk(const engine::Vec2& face) const;
  void addArrow(int slot, engine::Node* parent, const engine::Vec2& at, float scale, int tag = -1);
  ZOL_Element* dropAt(int i) const;
  const engine::RefVector<engine::Node>& passList() const;  // what the shower's pass rinses
  bool allGone(std::initializer_list<int> tags) const;      // missing or opacity 0
  std::string facePicture(int offset) const;                // offset 1 open .. 3 closed

  void moveXiMianNai(VQTouchableSprite* tool);
  void moveSpawer(VQTouchableSprite* tool);
  void moveMaoJin(VQTouchableSprite* tool);
  void moveChuDouQi(VQTouchableSprite* tool);
  void moveMianQian(VQTouchableSprite* tool);
  void moveQuHenYanQuan(VQTouchableSprite* tool);
  void moveBiTie(VQTouchableSprite* tool);
  void moveShuaZi(VQTouchableSprite* tool);
  void moveRuiFuLu(VQTouchableSprite* tool);
  void moveShuangFuShui(VQTouchableSprite* tool);

  void afterMoveToTarget(engine::Node* tool, engine::Node* target);
  void aftereMoveToTargetCallBack(engine::Node* tool);
  void afterQuDou(engine::Node* spot);
  void afterMoveBiTie();
  void afterRuiFuLu(engine::Node* blob);
  void makeFoam(const engine::Vec2& at);

  engine::Sprite* faceSprite_ = nullptr;
  engine::Sprite* noseStripBox_ = nullptr;
  engine::Sprite* maskBowl1_ = nullptr;
  engine::Sprite* maskBowl2_ = nullptr;
  engine::RefVector<engine::Node> mask1_;
  engine::RefVector<engine::Node> mask2_;
  engine::RefVector<engine::Node> targetArrows_;
  engine::RefVector<engine::Node> lotionBlobs_;
  engine::RefVector<engine::Node> foamBubbles_;
  int lotionTapState_ = 0;
  int dropTagBase_ = 0;
  bool isFirstMask_ = true;
  bool blinking_ = false;
  unsigned spraySoundId_ = 0;
  unsigned sprays_ = 0;
  engine::Node* sprayParticle_ = nullptr;
};
