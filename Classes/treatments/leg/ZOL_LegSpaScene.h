// The leg treatment (level 1): the client's leg with six problem families, nine tools in ten turns
// on two desk pages (the shower twice), the perfume as the locked tool. Soap (two rub zones),
// shower pass 1, towel, tweezers (five long hairs, each pulled by a shake of the device), hair
// strip, then ointment, band-aid, mask brush, shower pass 2 and perfume. The leg picture is the
// body handed to the result scene; the problem lists and the foam are retained by the scene, the
// sprites themselves belong to the scene graph.
//
// The game's names here, in English, and the helpers of ours they stand beside:
//   penTou        shower head, kShower: movePenTou, moveInPenTou / moveOutPenTou (its passes)
//                 beside showerCompletes, tipPictureFor
//   maoJin        towel, kTowel: moveMaoJin beside towelPrompt, towelReleased, towelCompletes
//   nieZi         tweezers, kTweezers: moveNieZi, afterNieZiMoveToCallBack beside tweezersPrompt
//   leghair       a long hair's pull frames: leghairAnimation; shakeOutFlour, the shake sprite's
//                 report: startOrResumeShakeOutFlour pulls the gripped hair
//   tieZhi        wax strip, kHairStrip: moveTieZhi beside hairStripAfterUse, hairStripReturned
//   medicine      ointment, kOintment: moveMedicine beside ointmentAfterUse, ointmentReturned
//   chuangKouTie  band-aid, kBandAid: moveChuangKouTie beside bandAidAfterUse, bandAidReturned
//   xiangShui     perfume, kPerfume: moveXiangShui beside perfumeAfterUse, perfumeReleased
//   legill        the leg's problems: initLegill beside addProblem and the Family lists
#pragma once

#include <vector>

#include "app/toolkit/VQShakeAccelerateSprite.h"
#include "treatments/frame/AfterUseTreatmentScene.h"

class ZOL_Element;

class ZOL_LegSpaScene : public AfterUseTreatmentScene, public VQShakeAccelerateSpriteDelegate {
 public:
  enum Step {
    kSoap,
    kShower,
    kTowel,
    kTweezers,
    kHairStrip,
    kOintment,
    kBandAid,
    kMaskBrush,
    kPerfume,
  };
  static constexpr int kArrowTag = 3020;
  static constexpr int kSecondZoneArrowTag = 3021;
  static constexpr int kShakeTag = 6000;
  static constexpr int kBlobTag = 3040;
  static constexpr int kBadgeTag = 3050;  // the video badge on the locked tool

  static engine::Scene* scene();
  static ZOL_LegSpaScene* create();

  // --- Tool call-backs ---
  void startOrResumeShakeOutFlour(VQShakeAccelerateSprite* sprite) override;
  void moveInTool() override;

  // --- Prompts and effects ---
  using TreatmentScene::showPrompt;
  void showPrompt(int step);
  void dropsAppears() override;
  void leghairAnimation();
  void beginShakeAction();
  void beginShakeCallBack(engine::Node* node);

  // --- State, for tests ---
  engine::Sprite* getLegSprite() const { return legSprite_; }
  engine::Sprite* getSoapDish() const { return soapDish_; }
  engine::Sprite* getHolder(int step) const;
  const engine::RefVector<engine::Node>& family(int which) const { return families_[which]; }
  enum Family { kDirt, kScrape, kMaskPiece, kBump, kHairPatch, kLongHair, kFoam, kFamilyCount };
  const std::vector<engine::Vec2>& hairPullPoints() const { return hairPullPoints_; }
  int dropTagBase() const { return dropTagBase_; }
  VQShakeAccelerateSprite* getShakeSprite() const { return shakeSprite_; }
  engine::Sprite* getPerfumeSpray() const { return perfumeSpray_; }
  const engine::RefVector<engine::Node>& soapZoneArrows() const { return soapZoneArrows_; }

 public:
  ZOL_LegSpaScene() = default;  // use create()

 protected:
  const Layout& layout() const override;
  void showBanner() const override;
  const char* analyticsName() const override { return "ZOL_LegSpaScene"; }
  int levelNumber() const override { return 1; }
  bool initBody() override;
  bool initTool() override;
  void setUpAfterTools() override { initLegill(); }
  float deskStripScaleX(float /*pictureWidth*/) const override { return 1.3f; }
  engine::Vec2 waterPoint(const VQTouchableSprite* shower) const override;
  const char* tipPictureFor(int step) const override;
  SubLayer tipPictureLayer() const override { return kTopLayer; }
  int tipPictureZ() const override { return 0; }
  bool tipFadesOut() const override { return true; }
  bool pulsesFromOwnScale() const override { return true; }
  float pickUpRaise() const override { return 50.f; }
  int unlockAfterStep() const override { return kMaskBrush; }
  int badgeTag() const override { return kBadgeTag; }

  void moveTool(int step, VQTouchableSprite* tool) override;
  void showStepPrompt(int step) override { showPrompt(step); }
  void onPickedUp(int step, VQTouchableSprite* tool) override;
  void onReleased(int step, VQTouchableSprite* tool) override;
  bool stepCompletes(int step) const override;
  const std::vector<FollowUp>& followUps() const override;
  void onPageTwoArrived() override { setToolStatus(true, toolAt(kOintment)); }

 private:
  // One step's own part in the frame's hooks, by step; a null entry does nothing more (a null
  // `completes` completes at once).
  struct StepPart {
    void (ZOL_LegSpaScene::*move)(VQTouchableSprite*) = nullptr;
    void (ZOL_LegSpaScene::*prompt)() = nullptr;  // the first pick-up's prompt
    void (ZOL_LegSpaScene::*pickedUp)(VQTouchableSprite*) = nullptr;
    void (ZOL_LegSpaScene::*afterUse)(VQTouchableSprite*, ZOL_Element*) = nullptr;  // the work is over
    void (ZOL_LegSpaScene::*returned)(VQTouchableSprite*) = nullptr;                // afterMoveToolCallBack
    void (ZOL_LegSpaScene::*released)(VQTouchableSprite*) = nullptr;  // after the glide home starts
    bool (ZOL_LegSpaScene::*completes)() const = nullptr;             // the step check's test
  };
  static const StepPart& stepPart(int step);
  bool endsThroughItsReturn() const;
  void promptOnEach(const engine::RefVector<engine::Node>& list, int count, float scale);

  // Each step's parts, in desk order.
  void soapPrompt();
  void soapAfterUse(VQTouchableSprite* tool, ZOL_Element* problem);
  void soapReturned(VQTouchableSprite* tool);
  void soapReleased(VQTouchableSprite* tool);
  bool showerCompletes() const;
  void towelPrompt();
  void towelReleased(VQTouchableSprite* tool);
  bool towelCompletes() const;
  void tweezersPrompt();
  void hairStripPrompt();
  void hairStripPickedUp(VQTouchableSprite* tool);
  void hairStripAfterUse(VQTouchableSprite* tool, ZOL_Element* problem);
  void ointmentPrompt();
  void ointmentAfterUse(VQTouchableSprite* tool, ZOL_Element* problem);
  void bandAidPrompt();
  void bandAidAfterUse(VQTouchableSprite* tool, ZOL_Element* problem);
  void maskBrushPrompt();
  void maskBrushPickedUp(VQTouchableSprite* tool);
  void maskBrushAfterUse(VQTouchableSprite* tool, ZOL_Element* problem);
  void maskBrushReturned(VQTouchableSprite* tool);
  void perfumePrompt();
  void perfumePickedUp(VQTouchableSprite* tool);
  void perfumeAfterUse(VQTouchableSprite* tool, ZOL_Element* problem);
  void perfumeReleased(VQTouchableSprite* tool);

  void initLegill();
  ZOL_Element* addProblem(Family family, const char* picture, float x, float yFromTop, int z);
  engine::Vec2 inLeg(const engine::Node* tool) const;     // a tool's position in leg space
  engine::Vec2 legToDesk(const engine::Vec2& leg) const;  // a leg point in desk layer space
  void addPrompt(int slot, engine::Node* parent, const engine::Vec2& at, int tag, float scale);
  engine::Node* arrowOn(engine::Node* target) const;  // the prompt arrow child, or null
  ZOL_Element* dropAt(int k) const;
  bool anyDropVisible() const;  // a drop of the latest set not wiped yet

  void moveSoap(VQTouchableSprite* tool);
  void movePenTou(VQTouchableSprite* tool);
  void moveMaoJin(VQTouchableSprite* tool);
  void moveNieZi(VQTouchableSprite* tool);
  void moveTieZhi(VQTouchableSprite* tool);
  void moveMedicine(VQTouchableSprite* tool);
  void moveChuangKouTie(VQTouchableSprite* tool);
  void moveMaskBrush(VQTouchableSprite* tool);
  void moveXiangShui(VQTouchableSprite* tool);

  void afterMoveTool(engine::Node* tool, void* target);
  void afterMoveToolCallBack(engine::Node* tool);
  void afterNieZiMoveToCallBack();
  void makeFoam();
  void hairStripReturned();
  void ointmentReturned();
  void bandAidReturned();

  engine::Sprite* legSprite_ = nullptr;  // child of the body layer until the result scene
  engine::Sprite* soapDish_ = nullptr;
  engine::Sprite* hairStripBox_ = nullptr;
  engine::Sprite* bandAidBox_ = nullptr;
  engine::Sprite* maskBowl_ = nullptr;
  engine::RefVector<engine::Node> families_[kFamilyCount];
  engine::RefVector<engine::Node> soapZoneArrows_;
  std::vector<engine::Vec2> hairPullPoints_;
  int dropTagBase_ = 1000;
  bool soapSide_ = true;
  VQShakeAccelerateSprite* shakeSprite_ = nullptr;  // child of the gripped hair while it exists
  engine::Sprite* perfumeSpray_ = nullptr;          // child of the perfume while it is held
};
