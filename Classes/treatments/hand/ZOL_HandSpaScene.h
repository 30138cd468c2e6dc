// The hand spa, level 5: the client's two hands with dirt, long and old-polished nails and
// hangnails, treated with nine tools on three desk pages (soap, shower, milk bowl, towel, clipper,
// polish remover, nail polish, hangnail remover, lotion). The lotion is the locked tool; its two
// blobs are smeared by the player's finger. The frame owns the layers, the tools (retained, so the
// milk bowl taken off the desk after its soak stays valid until its step completes) and the step
// machine; this scene retains its problem lists and keeps plain pointers to its sprites, which the
// scene graph owns.
//
// The game's names here, in English, and the helpers of ours they stand beside:
//   zangDongXi    dirt: initZangDongXi, handDirt_ (getHandDirt)
//   xiShouYe      hand soap, kSoap: moveXiShouYe, xiFaShuiEndCallback (xiFaShui: its lather)
//                 beside soapPrompts, soapArrived, soapDeskCheck
//   penTou        shower head, kShower: movePenTou, soundLinYuSchedule (linYu: the shower's
//                 sound) beside showerPickedUp, showerReleased
//   naiZi         milk stain, left by the milk bowl kMilk: naiZiAppears beside milkHit; wiped
//                 by the towel kTowel: wipenaiZi beside towelDeskCheck (maoJin: towel)
//   taiQi         the hand lifted over the bowl: footTaiQiEndCallback; footReset..., set down
//   zhiJiaDao     nail clipper, kClipper: moveZhiJiaDao, jianZhiJiaEndCallback (a nail cut)
//                 beside clipperWork, clipperReleased
//   xiJia         polish remover, kRemover: moveXiJia beside removerWork
//   zhiJiaYou     nail polish, kPolish: moveZhiJiaYou beside polishWork, polishDeskCheck
//   tiRouCi       hangnail remover, kHangnail: moveTiRouCi, rouCiFadeOutCallBack (rouCi: a
//                 hangnail) beside hangnailWork
//   ruiFuRu       lotion, kLotion: moveRuiFuRu beside lotionPrompts, lotionReturned, smear
//   yuGang, shuiTong  fish tank, bucket: in the names of members outside the play flow
#pragma once

#include <array>
#include <vector>

#include "engine/base/RefContainers.h"
#include "state/StoreKeys.h"
#include "treatments/frame/DeskReturnTreatmentScene.h"
#include "treatments/frame/TreatmentSoakClock.h"

namespace engine {
class Event;
class MenuItem;
class Node;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class ZOL_HandSpaScene : public DeskReturnTreatmentScene {
 public:
  enum Step { kSoap, kShower, kMilk, kTowel, kClipper, kRemover, kPolish, kHangnail, kLotion, kStepCount };
  static constexpr int kNailTagBase = 100;    // nail n (1..10) has tag 100 + n
  static constexpr int kPolishTagBase = 200;  // the old polish on nail index i has tag 200 + i
  static constexpr int kDropTagBase = 1000;   // the three water drops on the hand
  static constexpr int kStainTagBase = 1100;  // the five milk stains on the hand
  static constexpr int kBowlCopyTag = 2000;   // the bowl the hand dips into, in the body node
  static constexpr int kClockTag = TreatmentSoakClock::kClockTag;
  static constexpr const char* kUnlockKey = StoreKeys::kHandUnlock;

  static engine::Scene* scene();
  static ZOL_HandSpaScene* create();
  ~ZOL_HandSpaScene() override;

  // --- Engine calls ---
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;  // the lotion smear
  void afterPlayVideo(engine::Ref* object) override;
  void onToolPurchaseSucceeded(int tool) override;
  void setToolStatus(bool on, VQTouchableSprite* tool) override;
  void toolMoveToDeskCallback(engine::Node* tool) override;
  void changePrompt() override;
  void secondPageToolsMoveIn() override;
  void thirdPageToolsMoveIn() override;
  void thirdPageToolsMoveToDeskCallBack() override;
  void fourthPageToolsMoveIn() override;
  void fourthPageToolsMoveToDeskCallBack() override;
  void bookInit(float dt);  // scheduled once by scene(); nothing to do

  // --- Body, problems, desk, soak clock ---
  bool initBody() override;
  void initZangDongXi();
  bool initTool() override;
  void initTime(engine::Node* vessel);
  void timeEndCallBack(engine::Node* hand, void* vessel);
  void toolMoveOutRemoveCallback(engine::Node* node, void* vessel);

  // --- Steps: the move handlers and their call-backs ---
  void moveXiShouYe(VQTouchableSprite* soap);
  void movePenTou(VQTouchableSprite* shower);
  void moveMilk(VQTouchableSprite* bowl);
  void wipenaiZi(VQTouchableSprite* towel);
  void moveZhiJiaDao(VQTouchableSprite* clipper);
  void moveXiJia(VQTouchableSprite* pad);
  void moveZhiJiaYou(VQTouchableSprite* brush);
  void moveTiRouCi(VQTouchableSprite* tool);
  void moveRuiFuRu(VQTouchableSprite* lotion);
  void toolMoveToTargetCallback(engine::Node* tool);
  void xiFaShuiEndCallback(engine::Node* node, void* soap);
  void soundLinYuSchedule(float dt);
  void dropsAppears(bool fadeAway);
  void dropsDisAppear();
  void footTaiQiEndCallback(engine::Node* hand);
  void footResetEndCallback(engine::Node* hand);
  void yuGangFinishfootResetEndCallback(engine::Node* hand);
  void naiZiAppears(bool unused);
  void zhiJiaDaoMoveToTargetCallback(engine::Node* clipper, void* nail);
  void jianZhiJiaEndCallback(engine::Node* clipper, void* nail);
  void xiJiaAnimationEndCallback(engine::Node* pad, void* overlay);
  void tiRouCiAnimationEndCallback(engine::Node* tool, void* hangnail);
  void rouCiFadeOutCallBack(engine::Node* hangnail);

  // --- Members no flow of the game calls ---
  // Each checks what it touches: the sprites they act on are never made in this scene.
  bool checkToolUsedFinish() const;
  void removeSp(engine::Sprite* sprite);
  void delegentDiAnimation(engine::Node* node);
  void xiShouYeAnimationEndCallback(engine::Node* node, void* soap);
  void naiZiDisAppear();
  void naiZiFadeOutCallBack(engine::Node* stain);
  void dropsFadeOutCallBack(engine::Node* drop);
  void wipeDrops(VQTouchableSprite* towel);
  void moveMaoJin(VQTouchableSprite* towel);
  void footTaiQiUseShuiTongEndCallback(engine::Node* hand);
  void footResetUseShuiTongEndCallback(engine::Node* hand);
  void shuiTongFinishfootResetEndCallback(engine::Node* hand);
  void moveShuangShenFen(VQTouchableSprite* /*tool*/) {}
  void shuangshenEffect() {}
  void initFish();
  void fishScaleTo1Callback(engine::Node* fish);
  void fishScaleTo2Callback(engine::Node* fish);
  void playBoyZhaYanAnimation(float dt);
  void playBoySmile();
  void stopBoyLookAnimation() {}
  void boyupdateLook();
  void boyOpenMouth();
  void playBoyEatAnimation();
  void boyCloseEye();
  void playDaKuAnimation() {}
  void scheduleBoySmileSound(float dt);
  void scheduleGirlSmileSound(float dt);
  void playCrySound();
  void bookItemClickCallback(engine::Node* sender);
  void bookCloseItemCallback(engine::Node* /*sender*/) {}
  void bookActionCallback(engine::Node* sender);
  void bookPlayAnimation(int step);

  // --- For tests ---
  engine::Sprite* getHand() const { return bodySprite_; }
  engine::Sprite* getHandDirt() const { return handDirt_; }
  engine::Sprite* getDropMarker() const { return dropMarker_; }
  engine::Sprite* getClock() const { return soakClock_.clock(); }
  engine::Sprite* getRemoverBottle() const { return removerBottle_; }
  engine::Sprite* getPolishBottle() const { return polishBottle_; }
  engine::Sprite* getLotionBlob(int i) const { return i >= 0 && i < 2 ? lotionBlobs_[i] : nullptr; }
  const engine::RefVector<engine::Node>& getNails() const { return nails_; }
  const engine::RefVector<engine::Node>& getLongNails() const { return longNails_; }
  const engine::RefVector<engine::Node>& getOldPolish() const { return oldPolish_; }
  const engine::RefVector<engine::Node>& getHangnails() const { return hangnails_; }
  bool isNailPainted(int i) const { return i >= 0 && i < 10 && nailPainted_[static_cast<std::size_t>(i)]; }
  int getSoapUseCount() const { return soapUseCount_; }
  int getLotionStage() const { return lotionStage_; }
  bool anyStainShown() const;
  const std::vector<bool>& getToolUsed() const { return toolUsed_; }

 public:
  ZOL_HandSpaScene() = default;  // use create()

 protected:
  const char* analyticsName() const override { return "ZOL_HandSpaScene"; }
  int levelNumber() const override { return 5; }
  void moveTool(int step, VQTouchableSprite* tool) override;
  bool targetWaits(int step, engine::Node* target) const override;
  void runWorkAnimation(int step, engine::Node* target) override;
  void pickUpLook(int step, VQTouchableSprite* tool) override;
  void restoreDeskLook(int step) override;
  void onPickedUp(int step, VQTouchableSprite* tool) override;
  bool showsPromptAtPickUp(int step) const override { return step != kMilk && step != kLotion; }
  void addStepPrompts(int step) override;
  engine::Vec2 tipPicturePosition(int step, engine::Sprite* tip) const override;
  void releaseTool(int step, VQTouchableSprite* tool) override;
  bool keepsPromptAtRelease(int step) const override { return step == kMilk || step == kLotion; }
  void onShowerReleased(int /*step*/) override { dropsAppears(true); }
  engine::Vec2 waterPoint(const VQTouchableSprite* shower) const override;
  DeskCheck deskCheck(int step) const override;
  void continueAfterStep(int step) override;
  bool lockedToolTakesTouchAtEntry() const override { return lotionStage_ < 2 && !lotionAtWork_; }

 private:
  // Where a hit tool works: the target, the tool's parent (the desk layer), the target's place there.
  struct WorkPlace {
    VQTouchableSprite* tool;
    engine::Node* target;
    engine::Node* desk;
    engine::Vec2 onTarget;
    float height;  // the target's
  };
  // One step's own part in the frame's hooks, by step; a null entry leaves the frame's way (or,
  // for the drop point and the way home, nothing more).
  struct StepPart {
    void (ZOL_HandSpaScene::*move)(VQTouchableSprite*) = nullptr;
    void (ZOL_HandSpaScene::*pickedUp)(VQTouchableSprite*) = nullptr;
    void (ZOL_HandSpaScene::*prompts)() = nullptr;
    void (ZOL_HandSpaScene::*arrived)(VQTouchableSprite*) = nullptr;  // on its drop point
    void (ZOL_HandSpaScene::*work)(const WorkPlace&) = nullptr;
    void (ZOL_HandSpaScene::*released)(VQTouchableSprite*) = nullptr;  // in place of the frame's release
    DeskCheck (ZOL_HandSpaScene::*deskCheck)() const = nullptr;
    void (ZOL_HandSpaScene::*returned)() = nullptr;  // after the desk return
  };
  static const StepPart& stepPart(int step);

  // Each step's parts, in desk order.
  void soapPickedUp(VQTouchableSprite* soap);
  void soapPrompts();
  void soapArrived(VQTouchableSprite* soap);
  DeskCheck soapDeskCheck() const;
  void showerPickedUp(VQTouchableSprite* shower);
  void showerReleased(VQTouchableSprite* shower);
  void milkPrompts();
  DeskCheck towelDeskCheck() const;
  void clipperWork(const WorkPlace& at);
  void clipperReleased(VQTouchableSprite* clipper);
  void removerWork(const WorkPlace& at);
  void polishPickedUp(VQTouchableSprite* brush);
  void polishWork(const WorkPlace& at);
  DeskCheck polishDeskCheck() const;
  void hangnailWork(const WorkPlace& at);
  void lotionPrompts();
  void lotionReturned();

  engine::Vec2 handPoint(float x, float y) const;  // a point of hand space, scaled
  void moveToMarker(int step, VQTouchableSprite* tool);
  void milkHit(VQTouchableSprite* bowl);
  void lotionHit(VQTouchableSprite* lotion);
  void placeLotionBlob(VQTouchableSprite* lotion);
  void smear(int blob);
  void showSmearFinger(const engine::Vec2& handAt);
  void showGlideFinger(VQTouchableSprite* tool, const engine::Vec2& handAt);
  engine::Sprite* stainAt(int i) const;
  void swapNailPicture(engine::Node* nail, int role);  // role 1 long, 2 short, 3 painted, 4 old polish

  engine::Sprite* handDirt_ = nullptr;       // child of the hand
  engine::Sprite* dropMarker_ = nullptr;     // desk layer, never drawn
  TreatmentSoakClock soakClock_;             // in the top layer during the soak
  engine::Sprite* removerBottle_ = nullptr;  // desk layer: draws the remover pad
  engine::Sprite* polishBottle_ = nullptr;   // desk layer: draws the polish brush
  engine::RefVector<engine::Node> nails_;
  engine::RefVector<engine::Node> longNails_;
  engine::RefVector<engine::Node> oldPolish_;
  engine::RefVector<engine::Node> hangnails_;
  std::array<bool, 10> nailPainted_{};
  std::array<engine::Sprite*, 2> lotionBlobs_{};  // children of the hand
  std::vector<bool> toolUsed_;                    // ticks of the in-scene notebook
  int soapUseCount_ = 0;
  int lotionStage_ = 0;  // 0, 1: a blob to place; 2, 3: a blob to smear; 4: the last smear runs
  bool lotionAtWork_ = false;
  bool smearShown_ = false;  // the prompt is the smear finger over the waiting blob
  // Never made in this scene; the members outside the play flow check them.
  engine::Sprite* babyFace_ = nullptr;
  engine::MenuItem* notebookButton_ = nullptr;
  engine::Node* notebookPanel_ = nullptr;
  engine::RefVector<engine::Node>* notebookEntries_ = nullptr;
  unsigned boySmileSoundId_ = 0;
  unsigned girlSmileSoundId_ = 0;
  unsigned crySoundId_ = 0;
};
