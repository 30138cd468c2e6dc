// The arm treatment (level 6, the last stop of a client's route): nine tools on two desk pages,
// from the soap to the perfume, each treating one problem family on the client's arm. The scene
// graph owns every sprite; the problem lists and the foam list retain their members until the
// destructor. Action call-backs capture `this`: the scene's actions stop before it goes away.
//
// The game's names here, in English, and the helpers of ours they stand beside:
//   zangDongXi    dirt: initZangDongXi; chouQi, the smell wisps: initChouQi beside wispPrompt
//   xiangZao      soap, kSoap: moveXiangZao, xiangZaoAnimationEndCallback beside soapFamilyTreated
//   penTou        shower head, kShower and kShower2: movePenTou, movePenTou1,
//                 penTouMoveToInitPtEndCallback beside showerReleased, glideShowerIn
//   guaMaoDao     razor, kRazor: moveGuaMaoDao, guaMaoDaoMoveToTargetCallback beside razorReleased
//   quDou         pimple tool, kPimple: moveQuDou beside familyPrompt
//   quSiPi        dead-skin tool, kDeadSkin: moveQuSiPi beside familyPrompt
//   mianMoShua    mask brush, kBrush: moveMianMoShua beside maskPrompt, brushFamilyTreated
//   xiangShui     perfume, kPerfume: moveXiangShui; penWu, its spray: waterPenWuEffect,
//                 playPenwuSound, stopPenwuSound
//   zhaYan        blink: playBoyZhaYanAnimation
#pragma once

#include "engine/base/RefContainers.h"
#include "state/StoreKeys.h"
#include "treatments/frame/DeskReturnTreatmentScene.h"

namespace engine {
class Node;
class Scene;
class Sprite;
}  // namespace engine

class ZOL_ArmSpaScene : public DeskReturnTreatmentScene {
 public:
  // Desk order = treatment step.
  enum Step { kSoap, kShower, kTowel, kRazor, kPimple, kDeadSkin, kBrush, kShower2, kPerfume, kStepCount };
  static constexpr int kDropTagBase = 1000;
  static constexpr int kWispTag = 100;
  // A mask piece waits for the brush unseen; the brush's hit marks it before it fades in.
  static constexpr uint8_t kMaskWaiting = 0;
  static constexpr uint8_t kBrushed = 1;
  static constexpr const char* kUnlockKey = StoreKeys::kArmUnlock;

  static engine::Scene* scene();
  static ZOL_ArmSpaScene* create();
  ~ZOL_ArmSpaScene() override;

  // --- Set-up ---
  bool initBody() override;
  void initZangDongXi();
  void initChouQi();
  bool initTool() override;
  void playBoyZhaYanAnimation(float elapsed);  // one blink; also the blink timer

  // --- Move handlers, one per tool ---
  void moveXiangZao(VQTouchableSprite* soap);
  void movePenTou(VQTouchableSprite* shower);
  void wipeDrops(VQTouchableSprite* towel);
  void moveGuaMaoDao(VQTouchableSprite* razor);
  void moveQuDou(VQTouchableSprite* tool);
  void moveQuSiPi(VQTouchableSprite* tool);
  void moveMianMoShua(VQTouchableSprite* brush);
  void movePenTou1(VQTouchableSprite* shower);
  void moveXiangShui(VQTouchableSprite* perfume);

  // --- Work call-backs and effects ---
  void xiangZaoAnimationEndCallback(engine::Node* soap, engine::Node* wisp);
  void guaMaoDaoMoveToTargetCallback(engine::Node* razor, engine::Node* tuft);
  void penTouMoveToInitPtEndCallback(engine::Node* shower);
  void toolMoveToTargetCallback(engine::Node* tool);
  void waterPenWuEffect();
  void playPenwuSound();
  void stopPenwuSound();
  void dropsAppears(bool fadeAway);
  void dropsDisAppear();

  // --- Frame operations the arm answers its own way ---
  void showPrompt(VQTouchableSprite* tool) override;
  void secondPageToolsMoveToDeskCallBack() override;
  void onToolPurchaseSucceeded(int tool) override;

  // --- Members nothing calls ---
  void playBoySmile();
  void scheduleBoySmileSound(float elapsed);
  void scheduleGirlSmileSound(float elapsed);
  void playCrySound();
  void boyupdateLook();
  void boyOpenMouth();
  void playBoyEatAnimation();
  void boyCloseEye();

  // --- State, for tests ---
  engine::Sprite* getBodySprite() const { return bodySprite_; }
  engine::Sprite* getFaceSprite() const { return faceSprite_; }
  engine::Sprite* getSoapDish() const { return soapDish_; }
  engine::Sprite* getMaskBowl() const { return maskBowl_; }
  engine::Sprite* getBrushPaste() const { return brushPaste_; }
  engine::Sprite* getMaskPiece(int i) const { return i == 1 ? maskPiece1_ : maskPiece2_; }
  const engine::RefVector<engine::Node>& getWispList() const { return wispList_; }
  const engine::RefVector<engine::Node>& getHairList() const { return hairList_; }
  const engine::RefVector<engine::Node>& getPimpleList() const { return pimpleList_; }
  const engine::RefVector<engine::Node>& getDeadSkinList() const { return deadSkinList_; }
  int getDropTagBase() const { return dropTagBase_; }
  float getBlinkInterval() const { return blinkInterval_; }
  engine::Vec2 nozzleWorld(const engine::Node* shower) const;

 public:
  ZOL_ArmSpaScene() = default;  // use create()

 protected:
  const char* analyticsName() const override { return "ZOL_ArmSpaScene"; }
  int levelNumber() const override { return 6; }
  void setUpAfterTools() override;
  void moveTool(int step, VQTouchableSprite* tool) override;
  bool targetWaits(int step, engine::Node* target) const override;
  engine::Vec2 hitPointWorld(int step) const override;
  void onPickedUp(int step, VQTouchableSprite* tool) override;
  engine::Vec2 tipPicturePosition(int step, engine::Sprite* tip) const override;
  void releaseTool(int step, VQTouchableSprite* tool) override;
  bool hidesDoneButtonOnUnlockedEntry() const override { return true; }
  engine::Vec2 waterPoint(const VQTouchableSprite* shower) const override;  // the nozzle
  void restoreDeskLook(int step) override;
  DeskCheck deskCheck(int step) const override;
  void onFamilyTreated(int step) override;
  bool stepMayComplete(int step) const override;

 private:
  // One step's own part in the frame's hooks, by step (the two showers share theirs); a null
  // entry leaves the frame's way (a null prompt shows none).
  struct StepPart {
    void (ZOL_ArmSpaScene::*move)(VQTouchableSprite*) = nullptr;
    void (ZOL_ArmSpaScene::*pickedUp)() = nullptr;
    void (ZOL_ArmSpaScene::*prompt)(int step) = nullptr;
    void (ZOL_ArmSpaScene::*released)(int step, VQTouchableSprite*) = nullptr;  // in place of the frame's
    DeskCheck (ZOL_ArmSpaScene::*deskCheck)() const = nullptr;
    void (ZOL_ArmSpaScene::*familyTreated)() = nullptr;  // in place of the step advance
  };
  static const StepPart& stepPart(int step);
  void promptOnFamily(int step, const engine::RefVector<engine::Node>& list, float rotation);

  // Each step's parts, in desk order.
  void wispPrompt(int step);  // the soap's and the perfume's
  void soapFamilyTreated();
  void showerPickedUp();
  void showerReleased(int step, VQTouchableSprite* tool);
  DeskCheck showerDeskCheck() const;
  void towelPrompt(int step);
  DeskCheck towelDeskCheck() const;
  void familyPrompt(int step);  // the razor's, the pimple tool's and the dead-skin tool's
  void razorReleased(int step, VQTouchableSprite* tool);
  void brushPickedUp();
  void maskPrompt(int step);  // the mask brush's and the second shower's
  void brushFamilyTreated();

  ZOL_Element* dropAt(int i) const;  // drop i of the current set on the body sprite, or null
  bool anyDropShown() const;
  void glideShowerIn(int step);  // a shower onto the desk, then the step before completes
  void leaveDesk(int step);      // a finished shower goes off-screen right
  void rinseMask(int i);         // the second shower on piece i (1 or 2)

  engine::Sprite* faceSprite_ = nullptr;  // child of the body sprite
  engine::Sprite* soapDish_ = nullptr;    // holders, children of the desk layer
  engine::Sprite* maskBowl_ = nullptr;
  engine::Sprite* brushPaste_ = nullptr;  // child of the mask brush
  engine::Sprite* maskPiece1_ = nullptr;  // children of the body sprite
  engine::Sprite* maskPiece2_ = nullptr;
  engine::Sprite* perfumedWisp_ = nullptr;  // the wisp being sprayed; stays on the body
  engine::RefVector<engine::Node> wispList_;
  engine::RefVector<engine::Node> hairList_;
  engine::RefVector<engine::Node> pimpleList_;
  engine::RefVector<engine::Node> deadSkinList_;
  engine::RefVector<engine::Node> maskList_;  // piece 1, piece 2: the brush's and rinse's family
  int pictureClient_ = 1;                     // the client the pictures are drawn for (1..4)
  int faceBase_ = 1;                          // first face picture of the client's block
  int dropTagBase_ = 0;
  bool maskRinsed_[2] = {false, false};
  unsigned penwuEffectId_ = 0;  // the spray sound
  unsigned smileEffectId_ = 0;
  unsigned girlSmileEffectId_ = 0;
  unsigned cryEffectId_ = 0;
  float blinkInterval_ = 3.0f;
};
