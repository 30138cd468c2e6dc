// The back treatment (level 2): the client's back under a cloth, eight tools on two desk pages,
// the olive oil as the locked tool. Brush (four quarters, foam), shower, towel (eight drops), wax
// strip (four tufts), pimple tool (six pimples), then UV lamp (sunburn), six hot stones laid down
// the spine and gathered into a plate, and the olive oil poured and massaged in by two hands. A
// plain node holding the back is the body handed to the result scene; the problem lists, the foam
// and the stones are retained by the scene, the sprites belong to the scene graph.
//
// The game's names here, in English, and the helpers of ours they stand beside:
//   shuaZi        brush, kBrush: moveShuaZi beside brushPrompt, brushAfterUse, brushCompletes
//   spawer        shower, kShower: moveSpawer beside showerReleased, showerCompletes
//   maoJin        towel, kTowel: moveMaoJin beside towelReleased, towelCompletes
//   tieZhi        wax strip, kStrip: moveTieZhi, tieZhiBox_ (its holder, getStripBox) beside
//                 stripPrompt, stripAfterUse, stripReturned
//   chuDouQi      pimple tool, kPimpleTool: moveChuDouQi beside pimpleToolReturned
//   ziWaiXian     UV lamp, kUvLamp: moveZiWaiXian, ziwaiXianEffect (its light, uvLight_) beside
//                 uvLampAfterUse, uvLampReturned
//   shiTou        hot stone, kStones: shiTouBox_ (their holder, getStoneBox), moveStone,
//                 removeStoneSp, showStonStip (a stone's prompt) beside stonesPrompt
//   panZi         the plate the stones gather in: panZi_ (getPlate), moveInPanZi, moveOutPanZi
//   ganLanYou     olive oil, kOil: moveGanLanYou beside oilAfterUse, oilReturned
//   zhaYan        blink: playZhaYanAnimation; zhengYan, eyes open: playZhengYanAnimation
//   ill           the back's problems: initIll beside addProblem
#pragma once

#include <vector>

#include "treatments/frame/AfterUseTreatmentScene.h"

class ZOL_Element;

class ZOL_BackSpaScene : public AfterUseTreatmentScene {
 public:
  enum Step { kBrush, kShower, kTowel, kStrip, kPimpleTool, kUvLamp, kStones, kOil, kStepCount };
  static constexpr int kDirtTag = 2010;
  static constexpr int kSunburnTag = 2011;
  static constexpr int kOilBlobTag = 2012;
  static constexpr int kBadgeTag = 2050;   // the video badge on the locked tool
  static constexpr int kMarkerTag = 2030;  // + the stone's index, on the desk layer
  static constexpr int kStoneCount = 6;

  static engine::Scene* scene();
  static ZOL_BackSpaScene* create();

  // --- Engine and tool call-backs ---
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;  // the massage tap first
  void didStartMovingSprite(VQTouchableSprite* sprite) override;
  void didMoveSprite(VQTouchableSprite* sprite) override;
  void didEndMovingSprite(VQTouchableSprite* sprite) override;
  void moveInTool() override;
  // The step check; a brush, strip or pimple tool back home goes on again while its step does.
  void afterToolMoveToTarget(engine::Node* node, void* tool) override;

  // --- Prompts and effects ---
  using AfterUseTreatmentScene::changePrompt;
  using TreatmentScene::showPrompt;
  void showPrompt(int step);
  // 1..4 empties that slot, 0 the fifth (the massage finger); anything else nothing.
  void changePrompt(int slot);
  void showStonStip(int i);
  void showPrompt1();  // the oil's finger, then the massage, by massageState
  void showhandAnimation1();
  void playZhaYanAnimation();
  void playZhengYanAnimation();
  void dropsAppears() override;
  void dropsDisAppear();
  void moveInPanZi();
  void moveOutPanZi();
  // A foam bubble's place around `centre` inside `quarter`, given the bubble's width: angle and
  // radius drawn until the quarter holds the point, at most 100 draws, else the centre.
  static engine::Vec2 foamPoint(const engine::Rect& quarter, const engine::Vec2& centre, float bubbleWidth);

  // --- State, for tests ---
  engine::Sprite* getBackSprite() const { return bodySprite_; }
  engine::Sprite* getClosedEyes() const { return closedEyes_; }
  const engine::RefVector<engine::Node>& pimples() const { return pimples_; }
  const engine::RefVector<engine::Node>& hairTufts() const { return hairTufts_; }
  const engine::RefVector<engine::Node>& foamBubbles() const { return foamBubbles_; }
  const engine::RefVector<engine::Node>& quarterFoam(int q) const { return quarterFoam_[q]; }
  const engine::RefVector<VQTouchableSprite>& stones() const { return stones_; }
  bool isQuarterScrubbed(int q) const { return quarterScrubbed_[static_cast<std::size_t>(q)]; }
  static engine::Rect quarterRect(int q);  // from the back's bottom, scaled
  static engine::Vec2 quarterCentre(int q);
  int dropTagBase() const { return dropTagBase_; }
  int stoneIndex() const { return stoneIndex_; }
  int stonePhase() const { return stonePhase_; }
  const std::vector<engine::Vec2>& stoneSlots() const { return stoneSlots_; }
  int massageState() const { return massageState_; }
  engine::Sprite* getPlate() const { return panZi_; }
  engine::Sprite* getUvLight() const { return uvLight_; }
  engine::Sprite* getStripBox() const { return tieZhiBox_; }
  engine::Sprite* getStoneBox() const { return shiTouBox_; }
  engine::Sprite* getRightHand() const { return rightHand_; }

 public:
  ZOL_BackSpaScene() = default;  // use create()

 protected:
  const Layout& layout() const override;
  const char* analyticsEvent() const override { return "ZOL_BackSpaScene"; }
  const char* analyticsName() const override { return "ZOL_BackSpaScene"; }
  int levelNumber() const override { return 2; }
  bool initBody() override;
  bool initTool() override;
  void setUpAfterTools() override;
  float deskStripScaleX(float /*pictureWidth*/) const override { return 1.3f; }
  engine::Vec2 waterPoint(const VQTouchableSprite* shower) const override;
  engine::Vec2 giftMenuPosition(const engine::Size& item) const override;  // right, 200 up
  SubLayer tipPictureLayer() const override { return kButtonLayer; }
  int tipPictureZ() const override { return 7; }
  int pickUpZ() const override { return 6; }
  int unlockAfterStep() const override { return kStones; }
  int badgeTag() const override { return kBadgeTag; }

  void moveTool(int step, VQTouchableSprite* tool) override;
  void showStepPrompt(int step) override;
  void onPickedUp(int step, VQTouchableSprite* tool) override;
  void releaseTool(int step, VQTouchableSprite* tool) override;
  bool stepCompletes(int step) const override;
  const std::vector<FollowUp>& followUps() const override;

 private:
  // One step's own part in the frame's hooks, by step; a null entry does nothing more (a null
  // `released` is the frame's release, a null `completes` completes at once).
  struct StepPart {
    void (ZOL_BackSpaScene::*move)(VQTouchableSprite*) = nullptr;
    void (ZOL_BackSpaScene::*prompt)() = nullptr;
    void (ZOL_BackSpaScene::*pickedUp)(int step) = nullptr;
    void (ZOL_BackSpaScene::*released)(VQTouchableSprite*) = nullptr;
    void (ZOL_BackSpaScene::*afterUse)(VQTouchableSprite*, void* data) = nullptr;     // the work is over
    void (ZOL_BackSpaScene::*returned)(engine::Node*, VQTouchableSprite*) = nullptr;  // afterMoveToolCallBack
    bool (ZOL_BackSpaScene::*completes)() const = nullptr;                            // the step check's test
  };
  static const StepPart& stepPart(int step);
  void promptAtEachPickUp(int step);

  // Each step's parts, in desk order.
  void brushPrompt();
  void brushAfterUse(VQTouchableSprite* tool, void* data);
  bool brushCompletes() const;
  void showerReleased(VQTouchableSprite* tool);
  bool showerCompletes() const;
  void towelReleased(VQTouchableSprite* tool);
  bool towelCompletes() const;
  void stripPrompt();
  void stripAfterUse(VQTouchableSprite* tool, void* data);
  void stripReturned(engine::Node* node, VQTouchableSprite* tool);
  bool stripCompletes() const;
  void pimpleToolReturned(engine::Node* node, VQTouchableSprite* tool);
  bool pimpleToolCompletes() const;
  void uvLampPickedUp(int step);
  void uvLampReleased(VQTouchableSprite* tool);
  void uvLampAfterUse(VQTouchableSprite* tool, void* data);
  void uvLampReturned(engine::Node* node, VQTouchableSprite* tool);
  void stonesPrompt();
  void oilPrompt();
  void oilAfterUse(VQTouchableSprite* tool, void* data);
  void oilReturned(engine::Node* node, VQTouchableSprite* tool);

  void initIll();
  ZOL_Element* addProblem(const char* picture, float x, float y, bool fromTop, int z, int tag = -1);
  engine::Vec2 onBack(const engine::Node* tool) const;      // a tool's position in the back's space
  engine::Vec2 backToDesk(const engine::Vec2& back) const;  // a back point in desk layer space
  ZOL_PromptSp* addArrow(int slot, engine::Node* parent, const engine::Vec2& at);
  ZOL_PromptSp* addFinger(int slot, const engine::Vec2& at, const engine::Vec2& first,
                          const engine::Vec2& second);
  ZOL_Element* dropAt(int i) const;
  int stoneOf(const engine::Node* sprite) const;
  int stepOfData(const void* tool)
      const;  // a callback's tool pointer, -1 when none  // -1 for anything that is not a stone
  static bool allGone(const engine::RefVector<engine::Node>& family);  // absent or opacity 0

  void moveShuaZi(VQTouchableSprite* tool);
  void moveSpawer(VQTouchableSprite* tool);
  void moveMaoJin(VQTouchableSprite* tool);
  void moveTieZhi(VQTouchableSprite* tool);
  void moveChuDouQi(VQTouchableSprite* tool);
  void moveZiWaiXian(VQTouchableSprite* tool);
  void moveGanLanYou(VQTouchableSprite* tool);
  void moveStone(VQTouchableSprite* stone);
  void makeFoam(int quarter);
  void ziwaiXianEffect();
  void removeUvLight();

  void afterMoveTool(engine::Node* node, void* data);
  void afterMoveToolCallBack(engine::Node* node, void* data);
  void removeStoneSp(engine::Node* node);  // a marker in phase 0, a stone in phase 1

  engine::Sprite* closedEyes_ = nullptr;
  engine::Sprite* tieZhiBox_ = nullptr;
  engine::Sprite* shiTouBox_ = nullptr;
  engine::Sprite* panZi_ = nullptr;
  engine::RefVector<engine::Node> pimples_;
  engine::RefVector<engine::Node> hairTufts_;
  engine::RefVector<engine::Node> foamBubbles_;
  engine::RefVector<engine::Node> quarterFoam_[4];
  engine::RefVector<VQTouchableSprite> stones_;
  std::vector<bool> quarterScrubbed_ = std::vector<bool>(4, false);
  engine::Sprite* uvLight_ = nullptr;
  int dropTagBase_ = 0;
  int stoneIndex_ = 0;
  int stonePhase_ = 0;
  std::vector<engine::Vec2> stoneSlots_;
  int massageState_ = 0;
  engine::Sprite* rightHand_ = nullptr;
  engine::Sprite* leftHand_ = nullptr;
};
