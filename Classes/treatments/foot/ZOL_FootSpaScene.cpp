#include "treatments/foot/ZOL_FootSpaScene.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "app/toolkit/ZOL_Element.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Random.h"
#include "engine/widgets/Layer.h"
#include "treatments/frame/TreatmentFishTank.h"
#include "treatments/frame/TreatmentMoves.h"
#include "treatments/frame/TreatmentPictures.h"

using engine::Node;
using engine::Sprite;
using engine::Vec2;

namespace {

constexpr float kFootAnchorY = 132.0f / 355.0f;
constexpr float kVesselRestScale = 0.4f;

std::string format(const char* pattern, int n) { return TreatmentPictures::numbered(pattern, n); }

engine::Size pictureSize(const char* picture) { return TreatmentPictures::sizeOf(picture); }

struct Spot {
  float x, y;
};

const Spot kDirt[] = {{155, 382}, {457, 458}, {278, 582}};
const Spot kNails[] = {{330, 669}, {277, 681}, {234, 672}, {197, 666}, {141, 646},
                       {443, 637}, {494, 622}, {534, 602}, {556, 580}, {579, 560}};
const Spot kStains[] = {{488, 616}, {435, 628}, {324, 666}, {193, 661}};
const Spot kHangnails[] = {{155, 636}, {259, 668}, {514, 606}};
const Spot kDeadSkin[] = {{282, 502}, {497, 545}, {173, 565}};
const char* const kDeadSkinPictures[] = {"foot_problem_sp_1.png", "foot_problem_sp_1.png",
                                         "foot_problem_sp_2.png"};
// Where the blade tip meets nail k (tag 100 + k), in the nail's own space.
const Spot kCuttingPoints[] = {{15, 22}, {9, 16},  {9, 16}, {8, 14},  {12, 18},
                               {16, 24}, {12, 19}, {9, 17}, {12, 15}, {11, 14}};

std::string nailPicture(int k, bool longNail) {
  if (k <= 5) return format(longNail ? "foot_tool_zzj_%d.png" : "foot_tool_zzj_%d_2.png", k);
  return format(longNail ? "foot_tool_yzj_%d.png" : "foot_tool_yzj_%d_2.png", k - 5);
}

}  // namespace

ZOL_FootSpaScene* ZOL_FootSpaScene::create() { return engine::createAutoreleased<ZOL_FootSpaScene>(); }

engine::Scene* ZOL_FootSpaScene::scene() { return assembleScene(create(), "ui_bg_4_2.jpg"); }

ZOL_FootSpaScene::~ZOL_FootSpaScene() = default;

// --- Body ---

bool ZOL_FootSpaScene::initBody() {
  const float W = size_.width;
  const float H = size_.height;
  if (!makeBodyNode()) return false;
  const int client = pictureClient();
  const int n = client == 2 ? 2 : client == 4 ? 3 : 1;
  foot_ = Sprite::create(format("foot_body_foot_%d.png", n));
  if (foot_ == nullptr) {
    engine::logError("ZOL_FootSpaScene: no foot picture for client %d", peopleIndex_);
    return false;
  }
  foot_->setAnchorPoint(Vec2(0.5f, kFootAnchorY));
  foot_->setPosition(0.5f * W, 0.6f * H);
  bodyNode_->addChild(foot_, 1);
  bodySprite_ = foot_;

  carpet_ = Sprite::create("ditan.png");
  if (carpet_ != nullptr) {
    carpet_->setPosition(0.5f * W, 0.55f * H);
    bodyNode_->addChild(carpet_, 0);
  }
  TreatmentMoves::addUpperPicture(foot_, format("foot_body_foot_%d_1.png", n));
  initZangDongXi();
  return true;
}

void ZOL_FootSpaScene::initZangDongXi() {
  auto place = [&](const std::string& picture, const Spot& at, int z, int tag,
                   engine::RefVector<Node>* list) -> ZOL_Element* {
    ZOL_Element* el = TreatmentMoves::placeFromTop(foot_, picture, at.x, at.y, z, tag);
    if (el != nullptr && list != nullptr) list->pushBack(el);
    return el;
  };

  for (int i = 0; i < 3; ++i) place(format("foot_problem_wg_%d.png", i + 1), kDirt[i], 4, -1, &dirt_);

  int longCount = 0;
  for (int k = 1; k <= 10; ++k) {
    bool isLong = false;
    if (longCount < 4) isLong = (k == 3 || k == 9) || engine::random() % 10 < 4;
    if (isLong) ++longCount;
    place(nailPicture(k, isLong), kNails[k - 1], 4, kNailTagBase + k, isLong ? &longNails_ : nullptr);
  }
  for (int i = 0; i < 4; ++i) {
    place(format("foot_problem_cl_%d.png", i + 1), kStains[i], 5, kStainTagBase + i, &stains_);
  }
  for (int i = 0; i < 3; ++i) place("foot_problem_dc.png", kHangnails[i], 5, -1, &hangnails_);
  for (int i = 0; i < 3; ++i) place(kDeadSkinPictures[i], kDeadSkin[i], 5, -1, &deadSkin_);
}

// --- Desk ---

bool ZOL_FootSpaScene::initTool() {
  const float W = size_.width;
  const float H = size_.height;
  const float s = sizeScale;
  const float stripH = deskStrip_ != nullptr ? deskStrip_->getContentSize().height : 0.f;

  // The soap rests in its dish.
  Sprite* dish = addHolder("foot_xzt_fz.png", Vec2(0.15f * W, 0.18f * H), 2, true);
  if (dish == nullptr) return false;
  ToolSetUp soap = makeToolSetUp("foot_tool_fz.png", nullptr, "tst_ts_31.png", Vec2(0.5f, 0.5f),
                                 pointIn(dish, Vec2(76 * s, 54 * s), getSubLayer(kDeskLayer)));
  soap.tinted = false;
  soap.holder = dish;
  soap.holderFullPicture = "foot_xzt_fz.png";
  soap.holderEmptyPicture = "foot_xzt_fz_2.png";
  soap.targets = &dirt_;

  ToolSetUp shower = makeShowerSetUp("foot_xzt_sg.png", "foot_tool_sg.png", "tst_ts_32.png",
                                     Vec2(39.0f / 116.0f, 419.0f / 441.0f), Vec2(0.32f * W, stripH));

  ToolSetUp clipper = makeToolSetUp("foot_xzt_zjq.png", "foot_tool_zjq_3.png", "tst_ts_33.png",
                                    Vec2(0.5f, 153.0f / 166.0f), Vec2(0.5f * W, 0.24f * H));
  clipper.targets = &longNails_;
  clipper.arrowRotation = -45;

  Sprite* washHolder = addHolder("foot_xzt_xjy.png", Vec2(0.7f * W, 0.165f * H), 2, true);
  if (washHolder == nullptr) return false;
  const engine::Size holderSize = washHolder->getContentSize();
  ToolSetUp wash = makeToolSetUp(
      "foot_tool_xjy.png", nullptr, "tst_ts_34.png", Vec2(0.5f, 0.5f),
      pointIn(washHolder, Vec2(holderSize.width * 0.5f, holderSize.height * 0.5f), getSubLayer(kDeskLayer)));
  wash.tinted = false;
  wash.holder = washHolder;
  wash.holderFullPicture = "foot_xzt_xjy.png";
  wash.targets = &stains_;
  wash.arrowRotation = -45;

  ToolSetUp hangnail = makeToolSetUp("xzt_xzt_dc.png", "foot_tool_dc.png", "tst_ts_35.png",
                                     Vec2(1.0f / 3.0f, 205.0f / 214.0f), Vec2(0.87f * W, 0.245f * H));
  hangnail.targets = &hangnails_;
  hangnail.arrowRotation = -45;

  // The soak vessels rest at the right edge near the top, mostly outside the screen.
  auto vessel = [&](const char* picture, const char* tip, int page) {
    ToolSetUp v = makeToolSetUp(picture, nullptr, tip, Vec2(0.5f, 0.5f),
                                Vec2(W + 0.05f * pictureSize(picture).width, H - 120 * s));
    v.startPosition = Vec2(1.5f * W, 0.12f * H);
    v.restScale = kVesselRestScale;
    v.pulseHigh = 0.45f;
    v.pulseLow = 0.35f;
    v.page = page;
    v.arrowPrompts = false;
    return v;
  };
  ToolSetUp tank = vessel("foot_tool_sp.png", "tst_ts_36.png", 2);
  ToolSetUp bucket = vessel("foot_tool_mt.png", "tst_ts_37.png", 3);

  ToolSetUp towel = makeToolSetUp("foot_xzt_mj.png", "foot_tool_mj.png", "tst_ts_38.png",
                                  Vec2(5.0f / 17.0f, 125.0f / 133.0f), Vec2(0.5f * W, 0.18f * H));
  towel.startPosition = Vec2(1.5f * W, 0.18f * H);
  towel.page = 4;
  towel.arrowPrompts = false;

  for (const ToolSetUp* setUp : {&soap, &shower, &clipper, &wash, &hangnail, &tank, &bucket, &towel}) {
    if (addTool(*setUp) == nullptr) return false;
  }
  toolsSwitchedTogether_ = {kShower, kTowel, kSoap};
  auto addAtCentre = [](Node* parent, const char* picture, int z) -> Sprite* {
    Sprite* child = Sprite::create(picture);
    if (child == nullptr) return nullptr;
    child->setPosition(parent->getContentSize().width * 0.5f, parent->getContentSize().height * 0.5f);
    parent->addChild(child, z);
    return child;
  };
  addAtCentre(toolAt(kFishTank), "foot_tool_scs.png", 2);
  bucketWater_ = addAtCentre(toolAt(kBucket), "foot_tool_hbd_1.png", 1);
  addAtCentre(toolAt(kBucket), "foot_tool_hbs_2.png", 3);
  addAtCentre(toolAt(kBucket), "foot_tool_mts.png", 2);
  setLockedTool(kTowel, kUnlockKey);

  dropMarker_ = Sprite::create("tool_tip.png");
  if (dropMarker_ == nullptr) {
    engine::logError("ZOL_FootSpaScene: no drop marker picture");
    return false;
  }
  dropMarker_->setPosition(0, 0);
  dropMarker_->setVisible(false);
  dropMarker_->setScale(0.5f);
  getSubLayer(kDeskLayer)->addChild(dropMarker_, 5);

  toolAt(kSoap)->setTouchEnabled(true);
  setToolStatus(true, toolAt(kSoap));
  return true;
}

void ZOL_FootSpaScene::initFish() {
  TreatmentFishTank::fill(
      toolAt(kFishTank), [this](Node* fish) { fishScaleTo1Callback(fish); },
      [this](Node* fish) { fishScaleTo2Callback(fish); });
}

void ZOL_FootSpaScene::fishScaleTo1Callback(Node* fish) {
  if (fish != nullptr) fish->setScaleX(1);
}

void ZOL_FootSpaScene::fishScaleTo2Callback(Node* fish) {
  if (fish != nullptr) fish->setScaleX(-1);
}

void ZOL_FootSpaScene::secondPageToolsMoveToDeskCallBack() {
  initFish();
  DeskReturnTreatmentScene::secondPageToolsMoveToDeskCallBack();
}

// --- The frame's hooks, through each step's part ---

const ZOL_FootSpaScene::StepPart& ZOL_FootSpaScene::stepPart(int step) {
  using F = ZOL_FootSpaScene;
  static const StepPart kParts[kStepCount] = {
      // move, pick-up, prompts, work, release, desk check
      {nullptr, nullptr, nullptr, &F::soapWork, nullptr, nullptr},
      {&F::moveShower, &F::showerPickedUp, nullptr, nullptr, &F::showerReleased, nullptr},
      {&F::clipperMove, nullptr, nullptr, &F::clipperWork, &F::clipperReleased, nullptr},
      {nullptr, &F::nailWashPickedUp, nullptr, &F::nailWashWork, nullptr, nullptr},
      {nullptr, nullptr, nullptr, &F::hangnailWork, nullptr, nullptr},
      {&F::moveFishTank, nullptr, &F::fishTankPrompts, nullptr, nullptr, nullptr},
      {&F::moveBucket, nullptr, &F::bucketPrompts, nullptr, nullptr, nullptr},
      {&F::wipeDrops, nullptr, nullptr, nullptr, nullptr, &F::towelDeskCheck},
  };
  static const StepPart kNone{};
  return step >= 0 && step < kStepCount ? kParts[step] : kNone;
}

void ZOL_FootSpaScene::moveTool(int step, VQTouchableSprite* tool) {
  if (auto move = stepPart(step).move) {
    (this->*move)(tool);
    return;
  }
  DeskReturnTreatmentScene::moveTool(step, tool);
}

void ZOL_FootSpaScene::onPickedUp(int step, VQTouchableSprite* tool) {
  if (auto pickedUp = stepPart(step).pickedUp) (this->*pickedUp)(tool);
}

void ZOL_FootSpaScene::addStepPrompts(int step) {
  if (auto prompts = stepPart(step).prompts) (this->*prompts)();
}

void ZOL_FootSpaScene::runWorkAnimation(int step, Node* target) {
  VQTouchableSprite* tool = toolAt(step);
  if (tool == nullptr || target == nullptr || target->getParent() == nullptr) return;
  if (auto work = stepPart(step).work) {
    (this->*work)(tool, target);
    return;
  }
  DeskReturnTreatmentScene::runWorkAnimation(step, target);
}

void ZOL_FootSpaScene::releaseTool(int step, VQTouchableSprite* tool) {
  if (auto released = stepPart(step).released) {
    (this->*released)(tool);
    return;
  }
  DeskReturnTreatmentScene::releaseTool(step, tool);
}

DeskReturnTreatmentScene::DeskCheck ZOL_FootSpaScene::deskCheck(int step) const {
  if (auto check = stepPart(step).deskCheck) return (this->*check)();
  return DeskReturnTreatmentScene::deskCheck(step);
}

// --- Step 0, the soap (xiangZao): foam on each dirt patch ---

void ZOL_FootSpaScene::soapWork(VQTouchableSprite* tool, Node* target) {
  using namespace engine;
  const float s = sizeScale;
  Node* desk = tool->getParent();
  tool->runAction(Sequence::create(
      MoveTo::create(0.1f, pointIn(target->getParent(), target->getPosition(), desk)),
      MoveBy::create(0.3f, Vec2(0, 50 * s)), MoveBy::create(0.3f, Vec2(0, -100 * s)),
      MoveBy::create(0.3f, Vec2(0, 100 * s)), MoveBy::create(0.3f, Vec2(0, -50 * s)),
      CallFuncN::create([this, target](Node* soap) { xiangZaoAnimationEndCallback(soap, target); }),
      nullptr));
}

void ZOL_FootSpaScene::xiangZaoAnimationEndCallback(Node* soap, void* patchPtr) {
  auto* patch = static_cast<Node*>(patchPtr);
  if (patch != nullptr && patch->getParent() != nullptr) {
    water().addFoamAround(pointIn(patch->getParent(), patch->getPosition(), bodyNode_));
  }
  toolBusy_ = false;
  if (soap != nullptr) soap->setRotation(0);
  sendHome(kSoap, 0.5f, true);
}

// --- Step 1, the shower: rinses the foam and the soaped dirt, drops on release ---

void ZOL_FootSpaScene::moveShower(VQTouchableSprite* shower) {
  using namespace engine;
  // The bottom of the shower picture never rises above the bottom edge of the screen.
  const float limit = shower->getContentSize().height * shower->getAnchorPoint().y;
  if (shower->getPositionY() > limit) shower->setPositionY(limit);
  if (!isStepPending(kShower)) return;
  const Vec2 world = worldOf(shower);
  water().rinseFoamAt(world, [this, shower](Node* b) { afterMovetooTarget(b, shower); });

  std::vector<Node*> washed;
  for (Node* patch : dirt_) {
    if (patch->getOpacity() >= kHit && boxHolds(patch, world)) washed.push_back(patch);
  }
  for (Node* patch : washed) {
    patch->setOpacity(kHitAgain);
    patch->runAction(FadeOut::create(0.3f));
    dirt_.eraseObject(patch);
  }
}

void ZOL_FootSpaScene::showerPickedUp(VQTouchableSprite* /*shower*/) { dropsDisAppear(); }

void ZOL_FootSpaScene::showerReleased(VQTouchableSprite* shower) {
  DeskReturnTreatmentScene::releaseTool(kShower, shower);
  // With no foam left the shower's pass is over for good.
  if (water().foam().empty()) shower->setTouchEnabled(false);
}

void ZOL_FootSpaScene::dropsAppears(bool fadeAway) { water().putDrops(kDropTagBase, fadeAway); }

void ZOL_FootSpaScene::dropsDisAppear() { water().fadeDrops(kDropTagBase); }

// --- Step 2, the nail clipper (zhiJiaDao): cuts each long nail ---

void ZOL_FootSpaScene::clipperMove(VQTouchableSprite* clipper) {
  if (toolBusy_) return;
  DeskReturnTreatmentScene::moveTool(kClipper, clipper);
}

void ZOL_FootSpaScene::clipperWork(VQTouchableSprite* tool, Node* target) {
  using namespace engine;
  const float s = sizeScale;
  Node* desk = tool->getParent();
  const int k = target->getTag() - kNailTagBase;
  const Spot cut = k >= 1 && k <= 10 ? kCuttingPoints[k - 1] : Spot{0, 0};
  const Vec2 there = pointIn(target, Vec2(cut.x * s, cut.y * s), desk);
  tool->runAction(Sequence::create(
      MoveTo::create(0.2f, there),
      CallFuncN::create([this, target](Node* clipper) { zhiJiaDaoMoveToTargetCallback(clipper, target); }),
      nullptr));
}

void ZOL_FootSpaScene::zhiJiaDaoMoveToTargetCallback(Node* clipper, void* nailPtr) {
  using namespace engine;
  auto* nail = static_cast<Node*>(nailPtr);
  const int k = nail != nullptr ? nail->getTag() - kNailTagBase : 0;
  const float s = sizeScale;
  const Vec2 d = k == 1   ? Vec2(8 * s, 2 * s)
                 : k <= 5 ? Vec2(2 * s, 0)
                 : k == 6 ? Vec2(15 * s, 2 * s)
                          : Vec2(2 * s, 2 * s);
  Animation* snip = TreatmentPictures::animation(
      {"foot_tool_zjq_3.png", "foot_tool_zjq_2.png", "foot_tool_zjq_3.png"}, 0.2f);
  auto a = [snip]() -> FiniteTimeAction* {
    return snip != nullptr ? static_cast<FiniteTimeAction*>(Animate::create(snip)) : DelayTime::create(0.6f);
  };
  auto t = [d]() { return Spawn::create(RotateBy::create(0.2f, -10), MoveBy::create(0.2f, d), nullptr); };
  clipper->runAction(Sequence::create(
      a(), t(), a(), t(), a(), CallFuncN::create([this, nail](Node* c) { jianZhiJiaEndCallback(c, nail); }),
      nullptr));
}

void ZOL_FootSpaScene::jianZhiJiaEndCallback(Node* /*clipper*/, void* nailPtr) {
  auto* nail = dynamic_cast<Sprite*>(static_cast<Node*>(nailPtr));
  if (nail != nullptr) {
    const int k = nail->getTag() - kNailTagBase;
    if (k >= 1 && k <= 10) setToolPicture(nail, nailPicture(k, false).c_str());
  }
  sendHome(kClipper, 0.3f, true);
}

void ZOL_FootSpaScene::clipperReleased(VQTouchableSprite* clipper) {
  changePrompt();
  removeIconPicture();
  setToolPicture(clipper, setUpAt(kClipper)->deskPicture);
  sendHome(kClipper, 0.3f, false);
}

// --- Step 3, the nail wash (xiJia): rubs each stain away ---

void ZOL_FootSpaScene::nailWashPickedUp(VQTouchableSprite* tool) {
  const float s = sizeScale;
  tool->setPosition(tool->getPosition() + Vec2(-10 * s, 40 * s));
}

void ZOL_FootSpaScene::nailWashWork(VQTouchableSprite* tool, Node* target) {
  using namespace engine;
  Node* desk = tool->getParent();
  const float h = target->getContentSize().height;
  tool->runAction(
      TreatmentMoves::rubOver(pointIn(target->getParent(), target->getPosition(), desk), h,
                              CallFuncN::create(this, &ZOL_FootSpaScene::xiJiaAnimationEndCallback)));
  target->runAction(Sequence::create(DelayTime::create(0.3f), FadeOut::create(1.0f), nullptr));
}

void ZOL_FootSpaScene::xiJiaAnimationEndCallback(Node* /*tool*/) { sendHome(kNailWash, 0.3f, true); }

// --- Step 4, the hangnail tool (tiRouCi): each hangnail (rouCi) jumps off ---

void ZOL_FootSpaScene::hangnailWork(VQTouchableSprite* tool, Node* target) {
  TreatmentMoves::pullUp(tool, target, engine::CallFuncN::create([this, target](Node* t) {
                           tiRouCiAnimationEndCallback(t, target);
                         }));
}

void ZOL_FootSpaScene::tiRouCiAnimationEndCallback(Node* /*tool*/, void* hangnailPtr) {
  using namespace engine;
  TreatmentMoves::jumpAway(static_cast<Node*>(hangnailPtr), [this](Node* h) { rouCiFadeOutCallBack(h); });
  sendHome(kHangnail, 0.3f, true);
}

void ZOL_FootSpaScene::rouCiFadeOutCallBack(Node* hangnail) {
  // The sequence's RemoveSelf takes it off the desk next.
  hangnails_.eraseObject(hangnail);
}

// --- Steps 5 and 6, the fish tank (yuGang) and the bucket (shuiTong): a soak each ---

void ZOL_FootSpaScene::moveFishTank(VQTouchableSprite* tank) { moveVessel(kFishTank, tank); }

void ZOL_FootSpaScene::moveBucket(VQTouchableSprite* bucket) { moveVessel(kBucket, bucket); }

void ZOL_FootSpaScene::moveVessel(int step, VQTouchableSprite* vessel) {
  if (!isStepPending(step) || dropMarker_ == nullptr) return;
  if (TreatmentMoves::withinReach(dropMarker_, vessel)) vesselHit(step, vessel);
}

void ZOL_FootSpaScene::vesselHit(int step, VQTouchableSprite* vessel) {
  using namespace engine;
  vessel->setTouchEnabled(false);
  removeIconPicture();
  changePrompt();
  const float s = sizeScale;
  const Vec2 there =
      pointIn(foot_, Vec2(319 * s, foot_->getContentSize().height - 520 * s), vessel->getParent());
  vessel->runAction(Sequence::create(MoveTo::create(0.3f, there),
                                     CallFuncN::create(this, &ZOL_FootSpaScene::toolMoveToTargetCallback),
                                     nullptr));
  const float lift = 0.8f * vessel->getContentSize().height;
  const bool tank = step == kFishTank;
  foot_->runAction(
      Sequence::create(MoveBy::create(0.3f, Vec2(0, lift)),
                       tank ? CallFuncN::create(this, &ZOL_FootSpaScene::footTaiQiEndCallback)
                            : CallFuncN::create(this, &ZOL_FootSpaScene::footTaiQiUseShuiTongEndCallback),
                       DelayTime::create(0.5f), MoveBy::create(0.5f, Vec2(0, -lift)),
                       tank ? CallFuncN::create(this, &ZOL_FootSpaScene::footResetEndCallback)
                            : CallFuncN::create(this, &ZOL_FootSpaScene::footResetUseShuiTongEndCallback),
                       nullptr));
  if (carpet_ != nullptr) carpet_->runAction(MoveBy::create(0.3f, Vec2(-1.2f * size_.width, 0)));
}

void ZOL_FootSpaScene::fishTankPrompts() { vesselPrompts(kFishTank); }

void ZOL_FootSpaScene::bucketPrompts() { vesselPrompts(kBucket); }

void ZOL_FootSpaScene::vesselPrompts(int step) {
  VQTouchableSprite* vessel = toolAt(step);
  if (vessel == nullptr || dropMarker_ == nullptr) return;
  Node* desk = getSubLayer(kDeskLayer);
  dropMarker_->setPosition(pointIn(foot_, Vec2(foot_->getContentSize().width * 0.5f, 282 * sizeScale), desk));
  Vec2 from;
  Vec2 to;
  TreatmentMoves::fingerPath(vessel, desk, dropMarker_->getPosition(), &from, &to);
  showPromptFinger(from, to);
}

void ZOL_FootSpaScene::toolMoveToTargetCallback(Node* /*vessel*/) {
  changePrompt();
  removeIconPicture();
}

void ZOL_FootSpaScene::footTaiQiEndCallback(Node* /*foot*/) {
  VQTouchableSprite* tank = toolAt(kFishTank);
  tank->setOpacity(0);  // its water and the fish stay in front of the foot
  if (Sprite* basin = Sprite::create("foot_tool_sp.png")) {
    basin->setPosition(pointIn(tank->getParent(), tank->getPosition(), bodyNode_));
    bodyNode_->addChild(basin, foot_->getLocalZOrder() - 1, kBasinTag);
  }
}

void ZOL_FootSpaScene::footResetEndCallback(Node* /*foot*/) {
  initTime(toolAt(kFishTank));
  for (Node* patch : deadSkin_) patch->runAction(engine::FadeOut::create(3.0f));
}

void ZOL_FootSpaScene::yuGangFinishfootResetEndCallback(Node* /*foot*/) {
  afterMovetooTarget(nullptr, toolAt(kFishTank));
}

void ZOL_FootSpaScene::footTaiQiUseShuiTongEndCallback(Node* /*foot*/) {
  VQTouchableSprite* bucket = toolAt(kBucket);
  bucket->setOpacity(0);
  if (bucketWater_ != nullptr) bucketWater_->setOpacity(0);
  if (Sprite* basin = Sprite::create("foot_tool_mt.png")) {
    if (Sprite* water = Sprite::create("foot_tool_hbd_1.png")) {
      water->setPosition(basin->getContentSize().width * 0.5f, basin->getContentSize().height * 0.5f);
      basin->addChild(water, 1);
    }
    basin->setPosition(pointIn(bucket->getParent(), bucket->getPosition(), bodyNode_));
    bodyNode_->addChild(basin, foot_->getLocalZOrder() - 1, kBasinTag);
  }
}

void ZOL_FootSpaScene::footResetUseShuiTongEndCallback(Node* /*foot*/) { initTime(toolAt(kBucket)); }

void ZOL_FootSpaScene::shuiTongFinishfootResetEndCallback(Node* /*foot*/) {
  afterMovetooTarget(nullptr, toolAt(kBucket));
}

void ZOL_FootSpaScene::initTime(Node* vessel) {
  soakClock_.show(getSubLayer(kTopLayer), 0.4f * size_.height,
                  [this, vessel](Node* h) { timeEndCallBack(h, vessel); });
}

void ZOL_FootSpaScene::timeEndCallBack(Node* /*hand*/, void* vesselPtr) {
  using namespace engine;
  auto* vessel = static_cast<VQTouchableSprite*>(vesselPtr);
  soakClock_.slideOut([this, vessel](Node* clock) { toolMoveOutRemoveCallback(clock, vessel); });
  if (vessel == toolAt(kBucket)) dropsAppears(false);
  endSoak(vessel);
}

void ZOL_FootSpaScene::endSoak(VQTouchableSprite* vessel) {
  using namespace engine;
  if (vessel == nullptr) return;
  const float W = size_.width;
  const float H = size_.height;
  const float lift = 0.8f * vessel->getContentSize().height;
  vessel->runAction(Sequence::create(
      DelayTime::create(0.5f),
      MoveTo::create(0.3f, Vec2(-vessel->getContentSize().width, vessel->getPositionY())),
      CallFuncN::create([this, vessel](Node* n) { toolMoveOutRemoveCallback(n, vessel); }), nullptr));
  if (carpet_ != nullptr) {
    carpet_->runAction(
        Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.3f, Vec2(0.5f * W, 0.55f * H)), nullptr));
  }
  const bool tank = vessel == toolAt(kFishTank);
  foot_->runAction(Sequence::create(
      MoveBy::create(0.3f, Vec2(0, lift)), DelayTime::create(0.5f), MoveBy::create(0.5f, Vec2(0, -lift)),
      tank ? CallFuncN::create(this, &ZOL_FootSpaScene::yuGangFinishfootResetEndCallback)
           : CallFuncN::create(this, &ZOL_FootSpaScene::shuiTongFinishfootResetEndCallback),
      nullptr));
}

void ZOL_FootSpaScene::toolMoveOutRemoveCallback(Node* node, void* vesselPtr) {
  auto* vessel = static_cast<VQTouchableSprite*>(vesselPtr);
  if (node != nullptr && node == vessel) {
    vessel->removeFromParentAndCleanup(true);
    return;
  }
  if (vessel != nullptr) {
    vessel->setOpacity(255);
    if (vessel == toolAt(kBucket) && bucketWater_ != nullptr) bucketWater_->setOpacity(255);
  }
  bodyNode_->removeChildByTag(kBasinTag, true);
  soakClock_.remove();
}

// --- Step 7, the towel (maoJin): wipes the drops ---

void ZOL_FootSpaScene::wipeDrops(VQTouchableSprite* towel) {
  const Vec2 at = worldOf(towel);
  water().fadeDrops(kDropTagBase, &at, [this](Node* drop) { dropsFadeOutCallBack(drop); });
}

DeskReturnTreatmentScene::DeskCheck ZOL_FootSpaScene::towelDeskCheck() const {
  return anyDropShown() ? DeskCheck::kFamilyWaits : DeskCheck::kFamilyTreated;
}

bool ZOL_FootSpaScene::anyDropShown() const { return water().anyDropShown(kDropTagBase); }

void ZOL_FootSpaScene::moveMaoJin(VQTouchableSprite* towel) {
  if (isStepPending(kTowel)) wipeDrops(towel);
}

void ZOL_FootSpaScene::dropsFadeOutCallBack(Node* /*drop*/) {
  if (!anyDropShown() && isStepPending(kTowel)) afterMovetooTarget(nullptr, toolAt(kTowel));
}

// --- Members no step calls ---

void ZOL_FootSpaScene::removeSp(Sprite* sprite) {
  if (sprite == nullptr) return;
  if (sprite == toolAt(kTowel)) {
    toolBusy_ = false;
    removeIconPicture();
    afterMovetooTarget(nullptr, sprite);
    sprite->removeFromParentAndCleanup(true);
    if (!isTouchEnabled()) setTouchEnabled(true);
    return;
  }
  sprite->removeFromParentAndCleanup(true);
}

void ZOL_FootSpaScene::onToolBarClickSkipCoins() {
  DeskReturnTreatmentScene::onToolBarClickSkipCoins();
  skipFlag_ = false;
}
