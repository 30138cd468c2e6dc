// The foot spa, level 4: the client's foot with dirt, long nails, nail stains, hangnails and dead
// skin, treated with eight tools on four desk pages (soap, shower, clipper, nail wash, hangnail
// tool, fish tank, bucket, towel). The frame owns the layers, tools and step machine; this scene
// retains its problem lists and keeps plain pointers to its sprites, which the scene graph owns (the
// frame retains the tools, so a vessel taken off the desk stays valid until its step completes).
//
// The game's names here, in English, and the helpers of ours they stand beside:
//   zangDongXi    dirt: initZangDongXi (the problems) beside getDirtPatches
//   xiangZao      soap, kSoap: xiangZaoAnimationEndCallback beside soapWork
//   zhiJiaDao     nail clipper, kClipper: zhiJiaDaoMoveToTargetCallback, jianZhiJiaEndCallback
//                 (jianZhiJia: a nail cut) beside clipperMove, clipperWork, clipperReleased
//   xiJia         nail wash, kNailWash: xiJiaAnimationEndCallback beside nailWashWork
//   tiRouCi       hangnail tool, kHangnail: tiRouCiAnimationEndCallback, rouCiFadeOutCallBack
//                 (rouCi: a hangnail) beside hangnailWork
//   yuGang        fish tank, kFishTank: yuGangFinishfootResetEndCallback beside moveFishTank
//   shuiTong      bucket, kBucket: footTaiQiUseShuiTongEndCallback and the like beside moveBucket
//   taiQi         the foot lifted into a vessel: footTaiQi...; footReset..., set down again;
//                 both beside vesselHit and the soak clock (initTime, endSoak)
//   maoJin        towel, kTowel: moveMaoJin beside wipeDrops, towelDeskCheck
#pragma once

#include "engine/base/RefContainers.h"
#include "state/StoreKeys.h"
#include "treatments/frame/DeskReturnTreatmentScene.h"
#include "treatments/frame/TreatmentSoakClock.h"

namespace engine {
class Node;
class Scene;
class Sprite;
}  // namespace engine

class ZOL_FootSpaScene : public DeskReturnTreatmentScene {
 public:
  enum Step { kSoap, kShower, kClipper, kNailWash, kHangnail, kFishTank, kBucket, kTowel, kStepCount };
  static constexpr int kNailTagBase = 100;   // nail k has tag 100 + k
  static constexpr int kStainTagBase = 200;  // on the foot; the soak clock uses 200 in the top layer
  static constexpr int kDropTagBase = 1000;  // the three water drops on the foot
  static constexpr int kBasinTag = 2000;     // the soak basin copy in the body node
  static constexpr int kClockTag = TreatmentSoakClock::kClockTag;
  static constexpr const char* kUnlockKey = StoreKeys::kFootUnlock;

  static engine::Scene* scene();
  static ZOL_FootSpaScene* create();
  ~ZOL_FootSpaScene() override;

  // --- Body, problems, desk ---
  bool initBody() override;
  void initZangDongXi();
  bool initTool() override;
  void initFish();
  void fishScaleTo1Callback(engine::Node* fish);
  void fishScaleTo2Callback(engine::Node* fish);
  void initTime(engine::Node* vessel);
  void timeEndCallBack(engine::Node* hand, void* vessel);
  void toolMoveOutRemoveCallback(engine::Node* node, void* vessel);

  // --- Steps ---
  void xiangZaoAnimationEndCallback(engine::Node* soap, void* patch);
  void zhiJiaDaoMoveToTargetCallback(engine::Node* clipper, void* nail);
  void jianZhiJiaEndCallback(engine::Node* clipper, void* nail);
  void xiJiaAnimationEndCallback(engine::Node* tool);
  void tiRouCiAnimationEndCallback(engine::Node* tool, void* hangnail);
  void rouCiFadeOutCallBack(engine::Node* hangnail);
  void toolMoveToTargetCallback(engine::Node* vessel);
  void footTaiQiEndCallback(engine::Node* foot);
  void footResetEndCallback(engine::Node* foot);
  void yuGangFinishfootResetEndCallback(engine::Node* foot);
  void footTaiQiUseShuiTongEndCallback(engine::Node* foot);
  void footResetUseShuiTongEndCallback(engine::Node* foot);
  void shuiTongFinishfootResetEndCallback(engine::Node* foot);
  void wipeDrops(VQTouchableSprite* towel);
  void moveMaoJin(VQTouchableSprite* towel);  // no step calls it
  void dropsFadeOutCallBack(engine::Node* drop);
  void dropsAppears(bool fadeAway);
  void dropsDisAppear();
  // Members no step calls.
  void removeSp(engine::Sprite* sprite);
  void onToolBarClickSkipCoins() override;

  // --- For tests ---
  engine::Sprite* getFoot() const { return foot_; }
  engine::Sprite* getCarpet() const { return carpet_; }
  engine::Sprite* getDropMarker() const { return dropMarker_; }
  engine::Sprite* getClock() const { return soakClock_.clock(); }
  const engine::RefVector<engine::Node>& getDirtPatches() const { return dirt_; }
  const engine::RefVector<engine::Node>& getLongNails() const { return longNails_; }
  const engine::RefVector<engine::Node>& getNailStains() const { return stains_; }
  const engine::RefVector<engine::Node>& getHangnails() const { return hangnails_; }
  const engine::RefVector<engine::Node>& getDeadSkin() const { return deadSkin_; }
  bool anyDropShown() const;

 public:
  ZOL_FootSpaScene() = default;  // use create()

 protected:
  const char* analyticsName() const override { return "ZOL_FootSpaScene"; }
  int levelNumber() const override { return 4; }
  void moveTool(int step, VQTouchableSprite* tool) override;
  void runWorkAnimation(int step, engine::Node* target) override;
  void onPickedUp(int step, VQTouchableSprite* tool) override;
  bool showsPromptAtPickUp(int step) const override { return step != kFishTank && step != kBucket; }
  void addStepPrompts(int step) override;
  void releaseTool(int step, VQTouchableSprite* tool) override;
  bool keepsPromptAtRelease(int step) const override { return step == kFishTank || step == kBucket; }
  void onShowerReleased(int /*step*/) override { dropsAppears(true); }
  DeskCheck deskCheck(int step) const override;
  bool stepMayComplete(int step) const override { return step != kShower || water().foam().empty(); }
  bool switchesOffAtCompletion(int step) const override { return step != kShower; }
  void secondPageToolsMoveToDeskCallBack() override;

 private:
  // One step's own part in the frame's hooks, by step; a null entry leaves the frame's way.
  struct StepPart {
    void (ZOL_FootSpaScene::*move)(VQTouchableSprite*) = nullptr;
    void (ZOL_FootSpaScene::*pickedUp)(VQTouchableSprite*) = nullptr;
    void (ZOL_FootSpaScene::*prompts)() = nullptr;
    void (ZOL_FootSpaScene::*work)(VQTouchableSprite*, engine::Node*) = nullptr;
    void (ZOL_FootSpaScene::*released)(VQTouchableSprite*) = nullptr;  // in place of the frame's release
    DeskCheck (ZOL_FootSpaScene::*deskCheck)() const = nullptr;
  };
  static const StepPart& stepPart(int step);

  // Each step's parts, in desk order.
  void soapWork(VQTouchableSprite* tool, engine::Node* target);
  void showerPickedUp(VQTouchableSprite* shower);
  void showerReleased(VQTouchableSprite* shower);
  void clipperMove(VQTouchableSprite* clipper);
  void clipperWork(VQTouchableSprite* tool, engine::Node* target);
  void clipperReleased(VQTouchableSprite* clipper);
  void nailWashPickedUp(VQTouchableSprite* tool);
  void nailWashWork(VQTouchableSprite* tool, engine::Node* target);
  void hangnailWork(VQTouchableSprite* tool, engine::Node* target);
  void moveFishTank(VQTouchableSprite* tank);
  void moveBucket(VQTouchableSprite* bucket);
  void fishTankPrompts();
  void bucketPrompts();
  void vesselPrompts(int step);  // the finger from the vessel to the drop marker
  DeskCheck towelDeskCheck() const;

  void moveShower(VQTouchableSprite* shower);
  void moveVessel(int step, VQTouchableSprite* vessel);
  void vesselHit(int step, VQTouchableSprite* vessel);
  void endSoak(VQTouchableSprite* vessel);

  engine::Sprite* foot_ = nullptr;         // child of the body node; the frame's body sprite
  engine::Sprite* carpet_ = nullptr;       // child of the body node
  engine::Sprite* dropMarker_ = nullptr;   // desk layer, never drawn
  engine::Sprite* bucketWater_ = nullptr;  // child of the bucket
  TreatmentSoakClock soakClock_;           // in the top layer during a soak
  engine::RefVector<engine::Node> dirt_;
  engine::RefVector<engine::Node> longNails_;
  engine::RefVector<engine::Node> stains_;
  engine::RefVector<engine::Node> hangnails_;
  engine::RefVector<engine::Node> deadSkin_;
  bool skipFlag_ = false;  // cleared by onToolBarClickSkipCoins; nothing reads it
};
