/*
 * Runs a hand treatment of nine steps, each with its own tool, on top of a base scene that handles
 * the desk, the dragging and the progress. A table of member pointers gives each step its own
 * move, prompt, work, release and desk-check parts. A drag reaches the step's move part, a hit
 * takes the tool out of the player's hand and starts an action sequence, and the sequence's
 * callbacks send the tool home or complete the step. The target lists, one drop marker and the
 * counters for soap and lotion are shared between these callbacks. bodySprite_ must exist before
 * tools are used.
 */
#include "treatments/hand/ZOL_HandSpaScene.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "app/toolkit/QZUtilities.h"
#include "app/toolkit/ZOL_Element.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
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
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/ParticleSystem.h"
#include "treatments/frame/TreatmentFishTank.h"
#include "treatments/frame/TreatmentMoves.h"
#include "treatments/frame/TreatmentPictures.h"

using engine::Node;
using engine::Sprite;
using engine::Vec2;

namespace {

constexpr float kBowlRestScale = 0.4f;
constexpr int kLongNailLimit = 4;

std::string format(const char* pattern, int n) { return TreatmentPictures::numbered(pattern, n); }

engine::Size pictureSize(const char* picture) { return TreatmentPictures::sizeOf(picture); }

struct Spot {
  float x, y;
};

// Nail index i: its position from the top of the hand picture, and whether old polish covers it.
struct NailSpot {
  Spot at;
  bool oldPolish;
};
// The table order is the nail index used for picture names, tags and the painted flags. Six nails,
// indexes 1, 3, 4, 6, 7 and 9, start with old polish over them.
const NailSpot kNails[] = {{{120, 608}, false}, {{176, 664}, true},  {{220, 678}, false}, {{278, 664}, true},
                           {{332, 496}, true},  {{364, 486}, false}, {{456, 634}, true},  {{516, 636}, true},
                           {{556, 612}, false}, {{598, 544}, true}};
const Spot kHangnails[] = {{130, 596}, {286, 638}, {380, 466}, {460, 612}, {592, 524}};
// Where the blades meet nail n (1..10), in the nail's own space.
const Spot kCutPoints[] = {{18, 12}, {18, 10}, {15, 12}, {16, 14}, {14, 14},
                           {6, 18},  {14, 12}, {11, 12}, {9, 10},  {10, 11}};
// The soap's three drop points, in the dirt overlay's own space.
const Spot kSoapDrops[] = {{44, 50}, {66, 176}, {442, 196}};
// The milk stains, from the top of the hand picture.
const Spot kStains[] = {{554, 392}, {168, 448}, {460, 332}, {224, 348}, {104, 508}};
// The lotion's two drop points, from the bottom of the hand picture.
const Spot kLotionDrops[] = {{180, 318}, {488, 368}};
const Spot kMilkAim = {348, 428};  // where the bowl goes under the hand, from its top

// Nail index i (0..9) in its picture role: 1 long, 2 short, 3 painted, 4 old polish.
std::string nailPicture(int i, int role) {
  char buffer[64];
  // The ten nails come from two series of five pictures, each counted from 1: index 2 in role 1
  // gives hand_problem_zszj3_1.png, index 7 in role 3 gives hand_problem_yszj3_3.png.
  if (i < 5) {
    std::snprintf(buffer, sizeof buffer, "hand_problem_zszj%d_%d.png", i + 1, role);
  } else {
    std::snprintf(buffer, sizeof buffer, "hand_problem_yszj%d_%d.png", i - 4, role);
  }
  return buffer;
}

// Compares by pointer and answers -1 when the node is not listed, so callers test the result
// before they use it as an array index.
int indexOf(const engine::RefVector<Node>& list, const Node* node) {
  int i = 0;
  for (const Node* item : list) {
    if (item == node) return i;
    ++i;
  }
  return -1;
}

// The gift button the base scene put into the button layer's menu, or null.
engine::MenuItem* giftItemIn(Node* buttonLayer) {
  // Looks exactly two levels down and takes the first menu item in child order; the layer itself
  // must not be null.
  for (Node* menu : buttonLayer->getChildren()) {
    for (Node* child : menu->getChildren()) {
      if (auto* item = dynamic_cast<engine::MenuItem*>(child)) return item;
    }
  }
  return nullptr;
}

}  // namespace

ZOL_HandSpaScene* ZOL_HandSpaScene::create() { return engine::createAutoreleased<ZOL_HandSpaScene>(); }

engine::Scene* ZOL_HandSpaScene::scene() {
  ZOL_HandSpaScene* layer = create();
  engine::Scene* built = assembleScene(layer, "ui_bg_5.jpg");
  if (built != nullptr) layer->scheduleOnce(&ZOL_HandSpaScene::bookInit, 0.01f);
  return built;
}

ZOL_HandSpaScene::~ZOL_HandSpaScene() = default;

void ZOL_HandSpaScene::bookInit(float /*dt*/) {}

// Scales a point measured from the lower left of the hand picture into the body sprite's space:
// with sizeScale 0.5, (180, 318) becomes (90, 159).
Vec2 ZOL_HandSpaScene::handPoint(float x, float y) const { return Vec2(x * sizeScale, y * sizeScale); }

// --- Body and problems ---

bool ZOL_HandSpaScene::initBody() {
  const float W = size_.width;
  const float H = size_.height;
  if (!makeBodyNode()) return false;
  const int client = pictureClient();
  // The hand pictures are numbered apart from the clients: client 2 takes picture 2, client 4
  // takes picture 3, and every other client takes picture 1.
  const int p = client == 2 ? 2 : client == 4 ? 3 : 1;
  bodySprite_ = Sprite::create(format("hand_body_hand_%d.png", p));
  if (bodySprite_ == nullptr) {
    engine::logError("ZOL_HandSpaScene: no hand picture for client %d", peopleIndex_);
    return false;
  }
  bodySprite_->setAnchorPoint(Vec2(0.5f, 0.50070f));
  bodySprite_->setPosition(W * 0.5f, H * 0.62f);
  bodyNode_->addChild(bodySprite_, 1);
  TreatmentMoves::addUpperPicture(bodySprite_, format("hand_body_hand_%d_1.png", p));
  // Comes after the body sprite is in place because everything it adds becomes a child of that
  // sprite.
  initZangDongXi();
  return true;
}

// Hangs the dirt, the nails, the old polish and the hangnails on the body sprite, so they rise and
// sink with the hand during the milk step. The lists filled here are the ones the clipper,
// remover, brush and hangnail tool take their targets from.
void ZOL_HandSpaScene::initZangDongXi() {
  auto place = [&](const std::string& picture, const Spot& fromTop, int z, int tag) {
    return TreatmentMoves::placeFromTop(bodySprite_, picture, fromTop.x, fromTop.y, z, tag);
  };
  handDirt_ = place("hand_problem_zdx.png", {332, 366}, 4, -1);

  for (int i = 0; i < 10; ++i) {
    // Nail 2 is always long; the draw is made only while the limit is not reached.
    bool isLong = false;
    // At most two nails can be long before index 2 is reached, so the limit of four never keeps
    // nail 2 short. The other draws succeed for remainders 0 to 3 of ten, and the hand ends with
    // one to four long nails when their pictures load.
    if (static_cast<int>(longNails_.size()) < kLongNailLimit) isLong = i == 2 || engine::random() % 10 < 4;
    const NailSpot& spot = kNails[i];
    if (spot.oldPolish) {
      // The overlay lies at z 5, above its nail at z 4, and is a separate node, so the remover can
      // fade it without touching the nail.
      if (ZOL_Element* polish = place(nailPicture(i, 4), spot.at, 5, kPolishTagBase + i))
        oldPolish_.pushBack(polish);
    }
    // The tag is one more than the index, so subtracting kNailTagBase gives 1 to 10, the number
    // clipperWork uses to find the cut point.
    if (ZOL_Element* nail = place(nailPicture(i, isLong ? 1 : 2), spot.at, 4, kNailTagBase + 1 + i)) {
      if (isLong) longNails_.pushBack(nail);
      // A long nail stands in both lists as the same node. Cutting swaps only its picture, so the
      // brush later finds it here unchanged.
      nails_.pushBack(nail);
    }
  }
  for (int j = 0; j < 5; ++j) {
    if (ZOL_Element* hangnail = place(format("hand_problem_rc_%d.png", j + 1), kHangnails[j], 5, -1)) {
      hangnails_.pushBack(hangnail);
    }
  }
}

// --- Desk ---

bool ZOL_HandSpaScene::initTool() {
  const float W = size_.width;
  const float H = size_.height;
  const float s = sizeScale;
  Node* desk = getSubLayer(kDeskLayer);

  ToolSetUp soap = makeToolSetUp("hand_xzl_xsy.png", "hand_tool_xsy_2.png", "tst_ts_39.png",
                                 Vec2(0.07558f, 0.89583f), Vec2(0.05f * W, 0.21f * H));
  // The soap's arrow comes from soapPrompts, which moves it to a new drop point after each use.
  soap.arrowPrompts = false;

  ToolSetUp shower = makeShowerSetUp("face_xzt_sg.png", "hand_tool_pt.png", "tst_ts_40.png",
                                     Vec2(0.66129f, 0.05789f), Vec2(0.39f * W, 34 * s));

  ToolSetUp milk = makeToolSetUp("hand_tool_milk_1.png", nullptr, "tst_ts_41.png", Vec2(0.5f, 0.5f),
                                 Vec2(W + 0.1f * pictureSize("hand_tool_milk_1.png").width, H - 100));
  milk.startPosition = Vec2(1.5f * W, 0.12f * H);
  milk.restScale = kBowlRestScale;
  // The pulse swings 0.05 to either side of the rest scale of 0.4; change the three values
  // together.
  milk.pulseHigh = 0.45f;
  milk.pulseLow = 0.35f;
  milk.page = 2;
  milk.movesWithPage = false;  // it slides in on its own and leaves after its soak
  milk.arrowPrompts = false;

  ToolSetUp towel = makeToolSetUp("hand_xzl_mj.png", "hand_tool_mj.png", "tst_ts_42.png",
                                  Vec2(0.22872f, 0.92813f), Vec2(0.56f * W, 0.21f * H));
  towel.arrowPrompts = false;

  ToolSetUp clipper = makeToolSetUp("hand_xzl_zjd.png", "hand_tool_zjd_1.png", "tst_ts_43.png",
                                    Vec2(0.65625f, 0.91975f), Vec2(0.85f * W, 0.22f * H));
  // The set-up holds the list's address, not a copy, so the list must stay in place as long as the
  // tool does.
  clipper.targets = &longNails_;
  clipper.arrowRotation = -45;

  // The bottles stand for the pad and the brush; their desk points are taken where the bottles
  // will stand, then both wait off-screen right with the bottles.
  const Vec2 removerAt(0.15f * W, 0.155f * H);
  const Vec2 polishAt(0.38f * W, 0.155f * H);
  const Vec2 offDesk(1.2f * W, 0.155f * H);
  removerBottle_ = addHolder("hand_xzl_xjy.png", removerAt, 2, true);
  polishBottle_ = addHolder("hand_xzl_zjy.png", polishAt, 2, true);
  if (removerBottle_ == nullptr || polishBottle_ == nullptr) return false;
  const engine::Size rb = removerBottle_->getContentSize();
  const engine::Size pb = polishBottle_->getContentSize();
  const Vec2 padPoint(0.2f * rb.width, rb.height);
  const Vec2 brushPoint(0.5f * pb.width, 0.1f * pb.height);
  // pointIn works from where the bottle stands now. These two calls must run before the bottles
  // are moved off the desk; the same calls further down then give the off-screen start points, and
  // pad and brush keep their place relative to their bottles.
  const Vec2 padHome = pointIn(removerBottle_, padPoint, desk);
  const Vec2 brushHome = pointIn(polishBottle_, brushPoint, desk);
  removerBottle_->setPosition(offDesk);
  polishBottle_->setPosition(offDesk);

  ToolSetUp remover =
      makeToolSetUp("hand_tool_xjy.png", nullptr, "tst_ts_44.png", Vec2(0.10204f, 0.90196f), padHome);
  remover.startPosition = pointIn(removerBottle_, padPoint, desk);
  remover.holder = removerBottle_;
  remover.holderDeskPosition = removerAt;
  remover.targets = &oldPolish_;
  remover.arrowRotation = -45;
  remover.page = 3;

  ToolSetUp polish =
      makeToolSetUp("hand_tool_zjy.png", nullptr, "tst_ts_45.png", Vec2(0.5f, 0.06977f), brushHome);
  polish.startPosition = pointIn(polishBottle_, brushPoint, desk);
  polish.holder = polishBottle_;
  polish.holderFullPicture = "hand_xzl_zjy.png";
  polish.holderEmptyPicture = "hand_tool_pz.png";
  polish.holderDeskPosition = polishAt;
  polish.targets = &nails_;
  polish.arrowRotation = -45;
  polish.page = 3;

  ToolSetUp hangnail = makeToolSetUp("hand_xzl_qcrc.png", "hand_tool_qcrc.png", "tst_ts_45_1.png",
                                     Vec2(0.33333f, 0.95794f), Vec2(0.55f * W, 0.25f * H));
  hangnail.startPosition = Vec2(1.2f * W, 0.245f * H);
  hangnail.targets = &hangnails_;
  hangnail.arrowRotation = -45;
  hangnail.page = 3;

  ToolSetUp lotion = makeToolSetUp("hand_xzl_rfl.png", "hand_tool_rfl_1.png", "tst_ts_46.png",
                                   Vec2(0.52941f, 0.97260f), Vec2(0.8f * W, 0.24f * H));
  lotion.startPosition = Vec2(W + 0.8f * W, 0.24f * H);
  lotion.arrowPrompts = false;
  lotion.page = 3;

  for (const ToolSetUp* setUp :
       {&soap, &shower, &milk, &towel, &clipper, &remover, &polish, &hangnail, &lotion}) {
    // One tool that cannot be made ends the set-up with false, so the code after the loop may use
    // toolAt without a null test.
    if (addTool(*setUp) == nullptr) return false;
  }
  toolAt(kTowel)->setScale(0.8f);  // until its first pick-up
  // This picture only lies on top of the bowl; when it is missing, the bowl still works.
  if (Sprite* milkPicture = Sprite::create("hand_tool_milk_2.png")) {
    VQTouchableSprite* bowl = toolAt(kMilk);
    milkPicture->setPosition(bowl->getContentSize().width * 0.5f, bowl->getContentSize().height * 0.5f);
    bowl->addChild(milkPicture, 2);
  }
  toolsSwitchedTogether_ = {kShower, kTowel, kSoap};
  setLockedTool(kLotion, kUnlockKey);

  // One marker serves the soap, the milk bowl and the lotion. The prompts move it to the current
  // goal, and the move parts test the tool against it.
  dropMarker_ = Sprite::create("tool_tip.png");
  if (dropMarker_ != nullptr) {
    using namespace engine;
    dropMarker_->setPosition(0, 0);
    desk->addChild(dropMarker_, 5);
    // A Spawn lasts as long as its longest part, so the first half takes 0.7 s although the
    // growing ends after 0.3 s; with the second half one beat lasts 1 s.
    dropMarker_->runAction(RepeatForever::create(Sequence::create(
        Spawn::create(ScaleTo::create(0.3f, 1.0f), FadeIn::create(0.7f), nullptr),
        Spawn::create(ScaleTo::create(0.3f, 0.5f), FadeTo::create(0.3f, 100), nullptr), nullptr)));
    dropMarker_->setVisible(false);
    // Half size is also where each beat ends, so the first beat starts like the later ones.
    dropMarker_->setScale(0.5f);
  } else {
    engine::logError("ZOL_HandSpaScene: no drop marker picture; the drops cannot be aimed");
  }
  toolUsed_.assign(kStepCount, false);
  // The soap is switched on last, when the tools and the marker it is aimed at exist.
  setToolStatus(true, toolAt(kSoap));
  return true;
}

// --- Active tool, lock, pages ---

void ZOL_HandSpaScene::setToolStatus(bool on, VQTouchableSprite* tool) {
  DeskReturnTreatmentScene::setToolStatus(on, tool);
  // The lotion is the tool behind the lock, so this extra prompt is given only once it is
  // unlocked.
  if (on && tool != nullptr && tool == toolAt(kLotion) && isUnlocked()) showPrompt(tool);
}

void ZOL_HandSpaScene::afterPlayVideo(engine::Ref* object) {
  // The question is asked before the base call, so the prompt depends on the state at entry even
  // if the base call moves it on.
  const bool turnCame = isLockedStepCurrent();
  DeskReturnTreatmentScene::afterPlayVideo(object);
  if (turnCame) showPrompt(toolAt(kLotion));
}

void ZOL_HandSpaScene::onToolPurchaseSucceeded(int tool) {
  DeskReturnTreatmentScene::onToolPurchaseSucceeded(tool);
  // Unlike in afterPlayVideo, the question is asked after the base has handled the purchase. A
  // purchase made during another step brings no prompt here.
  if (isLockedStepCurrent()) {
    lock().showDoneButton(false);
    showPrompt(toolAt(kLotion));
  }
}

void ZOL_HandSpaScene::secondPageToolsMoveIn() {
  VQTouchableSprite* bowl = toolAt(kMilk);
  if (bowl == nullptr) return;
  // The bowl is left out of the page movement by its set-up, so it slides to its stored desk
  // position here, and the page's callback runs only once it has arrived.
  bowl->runAction(engine::Sequence::create(
      engine::MoveTo::create(0.3f, deskPositions_[kMilk]),
      engine::CallFunc::create(this, &DeskReturnTreatmentScene::secondPageToolsMoveToDeskCallBack), nullptr));
}

void ZOL_HandSpaScene::thirdPageToolsMoveIn() {
  movePageIn(3, true, &DeskReturnTreatmentScene::thirdPageToolsMoveToDeskCallBack);
}

// The remover is the first tool used on page 3 and is switched on only after the slide, so it
// cannot be dragged while still moving in.
void ZOL_HandSpaScene::thirdPageToolsMoveToDeskCallBack() { setToolStatus(true, toolAt(kRemover)); }

void ZOL_HandSpaScene::fourthPageToolsMoveIn() {
  VQTouchableSprite* towel = toolAt(kTowel);
  if (towel == nullptr) return;
  // The towel comes back alone to its old desk place to wipe the milk stains; it is switched on in
  // the callback below, after the 0.3 s slide.
  towel->runAction(engine::Sequence::create(
      engine::MoveTo::create(0.3f, deskPositions_[kTowel]),
      engine::CallFunc::create(this, &DeskReturnTreatmentScene::fourthPageToolsMoveToDeskCallBack), nullptr));
}

void ZOL_HandSpaScene::fourthPageToolsMoveToDeskCallBack() { setToolStatus(true, toolAt(kTowel)); }

// --- The frame's hooks, through each step's part ---

const ZOL_HandSpaScene::StepPart& ZOL_HandSpaScene::stepPart(int step) {
  using H = ZOL_HandSpaScene;
  // The step number is the row index, so the rows must keep the order of the step constants. A
  // null work, release or desk-check entry falls back to the base scene; a null entry in the other
  // columns means that nothing extra happens.
  static const StepPart kParts[kStepCount] = {
      // move, pick-up, prompts, on the drop point, work, release, desk check, back home
      {&H::moveXiShouYe, &H::soapPickedUp, &H::soapPrompts, &H::soapArrived, nullptr, nullptr,
       &H::soapDeskCheck, nullptr},
      {&H::movePenTou, &H::showerPickedUp, nullptr, nullptr, nullptr, &H::showerReleased, nullptr, nullptr},
      {&H::moveMilk, nullptr, &H::milkPrompts, nullptr, nullptr, nullptr, nullptr, nullptr},
      {&H::wipenaiZi, nullptr, nullptr, nullptr, nullptr, nullptr, &H::towelDeskCheck, nullptr},
      {&H::moveZhiJiaDao, nullptr, nullptr, nullptr, &H::clipperWork, &H::clipperReleased, nullptr, nullptr},
      {&H::moveXiJia, nullptr, nullptr, nullptr, &H::removerWork, nullptr, nullptr, nullptr},
      {&H::moveZhiJiaYou, &H::polishPickedUp, nullptr, nullptr, &H::polishWork, nullptr, &H::polishDeskCheck,
       nullptr},
      {&H::moveTiRouCi, nullptr, nullptr, nullptr, &H::hangnailWork, nullptr, nullptr, nullptr},
      {&H::moveRuiFuRu, nullptr, &H::lotionPrompts, &H::placeLotionBlob, nullptr, nullptr, nullptr,
       &H::lotionReturned},
  };
  static const StepPart kNone{};
  // A step outside the table gets the empty part, so callers need only test the member pointer
  // they are about to use.
  return step >= 0 && step < kStepCount ? kParts[step] : kNone;
}

void ZOL_HandSpaScene::moveTool(int step, VQTouchableSprite* tool) {
  // There is no fallback to the base here. The clipper, remover and hangnail parts call the base
  // version by its qualified name, which keeps the call from coming back through this table.
  if (auto move = stepPart(step).move) (this->*move)(tool);
}

void ZOL_HandSpaScene::onPickedUp(int step, VQTouchableSprite* tool) {
  if (auto pickedUp = stepPart(step).pickedUp) (this->*pickedUp)(tool);
}

void ZOL_HandSpaScene::addStepPrompts(int step) {
  if (auto prompts = stepPart(step).prompts) (this->*prompts)();
}

// The soap and the lotion at their drop point (the milk bowl's call-back comes here too).
void ZOL_HandSpaScene::toolMoveToTargetCallback(Node* tool) {
  // The soap goes on to soapArrived and the lotion to placeLotionBlob. The bowl has no arrival
  // part, so for it only the prompts are cleared; the rest of its step hangs on the hand's own
  // sequence.
  changePrompt();
  removeIconPicture();
  const int step = stepOf(tool);
  if (auto arrived = stepPart(step).arrived) (this->*arrived)(toolAt(step));
}

// Gathers what each work part needs: the tool, its target, the tool's parent, and the target's
// position in that parent's space. A target that has left the scene is refused because its
// position could not be converted. Steps without a work part use the base animation.
void ZOL_HandSpaScene::runWorkAnimation(int step, Node* target) {
  VQTouchableSprite* tool = toolAt(step);
  if (tool == nullptr || target == nullptr || target->getParent() == nullptr) return;
  auto work = stepPart(step).work;
  if (work == nullptr) {
    DeskReturnTreatmentScene::runWorkAnimation(step, target);
    return;
  }
  Node* desk = tool->getParent();
  const WorkPlace place{tool, target, desk, pointIn(target->getParent(), target->getPosition(), desk),
                        target->getContentSize().height};
  (this->*work)(place);
}

void ZOL_HandSpaScene::releaseTool(int step, VQTouchableSprite* tool) {
  // A release part replaces the base release entirely. showerReleased therefore calls the base
  // itself, while clipperReleased does the whole job alone.
  if (auto released = stepPart(step).released) {
    (this->*released)(tool);
    return;
  }
  DeskReturnTreatmentScene::releaseTool(step, tool);
}

DeskReturnTreatmentScene::DeskCheck ZOL_HandSpaScene::deskCheck(int step) const {
  if (auto check = stepPart(step).deskCheck) return (this->*check)();
  return DeskReturnTreatmentScene::deskCheck(step);
}

void ZOL_HandSpaScene::toolMoveToDeskCallback(Node* tool) {
  // The base runs first, so lotionReturned has the last word on whether the lotion can be touched.
  DeskReturnTreatmentScene::toolMoveToDeskCallback(tool);
  if (tool == nullptr) return;
  if (auto returned = stepPart(stepOf(tool)).returned) (this->*returned)();
}

// --- Step 0, the soap (xiShouYe): three drops on the dirt, foam each time ---

void ZOL_HandSpaScene::moveXiShouYe(VQTouchableSprite* soap) {
  if (!isStepPending(kSoap) || dropMarker_ == nullptr) return;
  if (!boxHolds(dropMarker_, worldOf(soap))) return;
  using namespace engine;
  // Switching touch off ends the drag, so further finger movement cannot start a second sequence
  // for the same drop.
  soap->setTouchEnabled(false);
  removeIconPicture();
  changePrompt();
  const Vec2 m = pointIn(dropMarker_->getParent(), dropMarker_->getPosition(), soap->getParent());
  // The marker's position is converted into the soap's parent space, and the soap stops 30 scaled
  // units above it. The callback at the end counts the drop and makes the foam, so neither happens
  // before the squirt has been shown.
  soap->runAction(
      Sequence::create(MoveTo::create(0.1f, Vec2(m.x, m.y + 30 * sizeScale)), RotateBy::create(0.2f, -45),
                       TreatmentPictures::playOrWait({"hand_tool_xsy_1.png", "hand_tool_xsy_2.png"}, 0.3f),
                       CallFuncN::create(this, &ZOL_HandSpaScene::toolMoveToTargetCallback), nullptr));
}

// Drops whatever action the soap is still running, so only the finger moves it.
void ZOL_HandSpaScene::soapPickedUp(VQTouchableSprite* tool) { tool->stopAllActions(); }

Vec2 ZOL_HandSpaScene::tipPicturePosition(int step, Sprite* tip) const {
  Vec2 at = DeskReturnTreatmentScene::tipPicturePosition(step, tip);
  // Half the tip's own width puts its left edge at 0 when the anchor is centred; the height stays
  // as the base chose it.
  if (step == kSoap) at.x = tip->getContentSize().width * 0.5f;
  return at;
}

void ZOL_HandSpaScene::soapPrompts() {
  const float s = sizeScale;
  // The count of drops already given is also the index of the next point. After one drop at
  // sizeScale 0.5 the next point is (33, 88) in the dirt's space. After three drops there is no
  // next point, and the test keeps the index inside the table.
  if (soapUseCount_ < 3 && handDirt_ != nullptr) {
    const Spot& p = kSoapDrops[soapUseCount_];
    const Vec2 local(p.x * s, p.y * s);
    if (dropMarker_ != nullptr) dropMarker_->setPosition(pointIn(handDirt_, local, getSubLayer(kDeskLayer)));
    addPromptArrowAt(handDirt_, local, 0);
  }
}

void ZOL_HandSpaScene::soapArrived(VQTouchableSprite* soap) {
  // Counted on arrival, before the soap goes home, so the desk check and the next prompt already
  // see the new number.
  ++soapUseCount_;
  xiFaShuiEndCallback(nullptr, static_cast<Node*>(soap));
}

void ZOL_HandSpaScene::xiFaShuiEndCallback(Node* /*node*/, void* soapPtr) {
  auto* soap = static_cast<Node*>(soapPtr);
  if (soap == nullptr) return;
  // The foam is added to the body node, so the soap's position must be converted into that node's
  // space first.
  water().addFoamAround(pointIn(soap->getParent(), soap->getPosition(), bodyNode_),
                        TreatmentWater::FoamSpread::kBelow);
  // Takes back the tilt of -45 degrees from moveXiShouYe before the soap glides home.
  soap->setRotation(0);
  soap->runAction(
      engine::Sequence::create(engine::DelayTime::create(0.5f), glideHomeAction(kSoap, 0.3f), nullptr));
}

DeskReturnTreatmentScene::DeskCheck ZOL_HandSpaScene::soapDeskCheck() const {
  // After drops one and two the answer keeps the step waiting; the third finishes it.
  return soapUseCount_ >= 3 ? DeskCheck::kFamilyTreated : DeskCheck::kFamilyWaits;
}

// --- Step 1, the shower (penTou): rinses the foam, the dirt fades when it is done ---

void ZOL_HandSpaScene::movePenTou(VQTouchableSprite* shower) {
  // The shower's far end always lies a tenth of its width beyond the right edge.
  const float w = shower->getContentSize().width;
  // Example with the held anchor x of 0.147343, a screen 1000 wide and a shower 400 wide: the
  // limit is about 699, which puts the far end at 1040, 40 beyond the edge.
  const float limit = size_.width - w * ((1 - shower->getAnchorPoint().x) - 0.1f);
  if (shower->getPositionX() < limit) shower->setPositionX(limit);
  // The limit above holds for every drag, but foam is rinsed only while the shower's step is open.
  if (!isStepPending(kShower)) return;
  const float s = sizeScale;
  // With null as the goal space the point comes out in world space, which is what rinseFoamAt
  // tests the bubbles against.
  water().rinseFoamAt(pointIn(shower, Vec2(60 * s, 545 * s), nullptr));
}

void ZOL_HandSpaScene::pickUpLook(int step, VQTouchableSprite* tool) {
  DeskReturnTreatmentScene::pickUpLook(step, tool);
  // Set after the base look and taken back in restoreDeskLook. The two must stay a pair, since the
  // anchor decides where the picture lies around its position.
  if (step == kShower) tool->setAnchorPoint(Vec2(0.147343f, 0.63666666f));
}

void ZOL_HandSpaScene::showerPickedUp(VQTouchableSprite* /*shower*/) { dropsDisAppear(); }

Vec2 ZOL_HandSpaScene::waterPoint(const VQTouchableSprite* /*shower*/) const {
  return Vec2(74 * sizeScale, 550 * sizeScale);
}

void ZOL_HandSpaScene::soundLinYuSchedule(float /*dt*/) { water().playSound(); }

void ZOL_HandSpaScene::showerReleased(VQTouchableSprite* shower) {
  DeskReturnTreatmentScene::releaseTool(kShower, shower);
  // Bubbles leave the list when they are hit, so an empty list completes the step even if the last
  // ones are still shrinking. If foam is left, the step stays open for another pick-up.
  if (water().foam().empty()) afterMovetooTarget(nullptr, shower);
}

void ZOL_HandSpaScene::dropsAppears(bool fadeAway) { water().putDrops(kDropTagBase, fadeAway); }

void ZOL_HandSpaScene::dropsDisAppear() { water().fadeDrops(kDropTagBase); }

void ZOL_HandSpaScene::restoreDeskLook(int step) {
  DeskReturnTreatmentScene::restoreDeskLook(step);
  if (step == kShower) toolAt(kShower)->setAnchorPoint(setUpAt(kShower)->anchor);
}

void ZOL_HandSpaScene::continueAfterStep(int step) {
  // The dirt goes when the shower's step is completed, not while the foam is being rinsed.
  if (step == kShower && handDirt_ != nullptr) handDirt_->runAction(engine::FadeOut::create(0.3f));
  DeskReturnTreatmentScene::continueAfterStep(step);
}

// --- Step 2, the milk bowl: the hand dips in, the soak clock runs, milk stains stay ---

void ZOL_HandSpaScene::moveMilk(VQTouchableSprite* bowl) {
  if (!isStepPending(kMilk)) return;
  moveToMarker(kMilk, bowl);
}

// The milk bowl and the lotion count within 1.5 marker widths of the marker on both axes.
void ZOL_HandSpaScene::moveToMarker(int step, VQTouchableSprite* tool) {
  if (!TreatmentMoves::withinReach(dropMarker_, tool)) return;
  // Any step other than kMilk counts as the lotion here; the two callers pass only kMilk and
  // kLotion.
  if (step == kMilk) {
    milkHit(tool);
  } else {
    lotionHit(tool);
  }
}

void ZOL_HandSpaScene::milkHit(VQTouchableSprite* bowl) {
  using namespace engine;
  bowl->setTouchEnabled(false);
  removeIconPicture();
  changePrompt();
  const float s = sizeScale;
  // kMilkAim is measured from the top while node space starts at the bottom, hence the
  // subtraction: a picture 800 high at sizeScale 1 gives y = 800 - 428 = 372. The point is taken
  // now, before the hand starts to rise.
  const Vec2 there =
      pointIn(bodySprite_, Vec2(kMilkAim.x * s, bodySprite_->getContentSize().height - kMilkAim.y * s),
              bowl->getParent());
  bowl->runAction(Sequence::create(MoveTo::create(0.3f, there),
                                   CallFuncN::create(this, &ZOL_HandSpaScene::toolMoveToTargetCallback),
                                   nullptr));
  const float lift = 0.8f * bowl->getContentSize().height;
  // The hand rises in the same 0.3 s in which the bowl arrives, waits 0.5 s and sinks for 0.5 s,
  // so the soak clock starts 1.3 s after the hit. Going down by the same lift brings the hand back
  // to its old place.
  bodySprite_->runAction(Sequence::create(
      MoveBy::create(0.3f, Vec2(0, lift)), CallFuncN::create(this, &ZOL_HandSpaScene::footTaiQiEndCallback),
      DelayTime::create(0.5f), MoveBy::create(0.5f, Vec2(0, -lift)),
      CallFuncN::create(this, &ZOL_HandSpaScene::footResetEndCallback), nullptr));
}

void ZOL_HandSpaScene::milkPrompts() {
  const float s = sizeScale;
  // The player is led to a point 282 scaled units above the bottom of the hand picture. That is
  // not kMilkAim, where milkHit then puts the bowl by itself.
  showGlideFinger(toolAt(kMilk), Vec2(0.5f * bodySprite_->getContentSize().width, 282 * s));
}

void ZOL_HandSpaScene::footTaiQiEndCallback(Node* /*hand*/) {
  VQTouchableSprite* bowl = toolAt(kMilk);
  // The bowl is only made invisible, not removed, because the later callbacks still move it. A
  // copy takes its place in the body node.
  bowl->setOpacity(0);
  if (Sprite* copy = Sprite::create("hand_tool_milk_1.png")) {
    copy->setPosition(pointIn(bowl->getParent(), bowl->getPosition(), bodyNode_));
    // One z below the hand, so the hand is drawn in front of the bowl it dips into. The tag is how
    // toolMoveOutRemoveCallback finds the copy again.
    bodyNode_->addChild(copy, bodySprite_->getLocalZOrder() - 1, kBowlCopyTag);
  }
}

void ZOL_HandSpaScene::footResetEndCallback(Node* /*hand*/) { initTime(toolAt(kMilk)); }

void ZOL_HandSpaScene::initTime(Node* vessel) {
  // The vessel travels inside the callback, so one clock can serve different vessels. When the
  // clock has no picture, the callback runs before this call returns.
  soakClock_.show(getSubLayer(kTopLayer), 0.4f * size_.height,
                  [this, vessel](Node* h) { timeEndCallBack(h, vessel); });
}

void ZOL_HandSpaScene::timeEndCallBack(Node* /*hand*/, void* vesselPtr) {
  using namespace engine;
  auto* vessel = static_cast<Node*>(vesselPtr);
  // Clock and vessel end in the same callback, which tells them apart by the node. The clock is
  // out after 0.2 s and the real bowl is made visible again; the bowl starts to leave at 0.5 s and
  // is gone at 0.8 s.
  soakClock_.slideOut([this, vessel](Node* clock) { toolMoveOutRemoveCallback(clock, vessel); });
  if (vessel != nullptr) {
    vessel->runAction(Sequence::create(
        DelayTime::create(0.5f),
        MoveTo::create(0.3f, Vec2(-vessel->getContentSize().width, vessel->getPositionY())),
        CallFuncN::create([this, vessel](Node* n) { toolMoveOutRemoveCallback(n, vessel); }), nullptr));
  }
  naiZiAppears(false);
  const float lift = 0.8f * pictureSize("hand_tool_milk_1.png").height;
  // The hand is up after 0.3 s and starts down at 0.8 s, just when the bowl has left. The step is
  // completed after 1.3 s, when the hand is back in place.
  bodySprite_->runAction(Sequence::create(
      MoveBy::create(0.3f, Vec2(0, lift)), DelayTime::create(0.5f), MoveBy::create(0.5f, Vec2(0, -lift)),
      CallFuncN::create(this, &ZOL_HandSpaScene::yuGangFinishfootResetEndCallback), nullptr));
}

void ZOL_HandSpaScene::toolMoveOutRemoveCallback(Node* node, void* vesselPtr) {
  auto* vessel = static_cast<Node*>(vesselPtr);
  // The null test matters: with no clock shown, slideOut calls at once with a null node, and that
  // call must take the clean-up path below even if the vessel is null too.
  if (node != nullptr && node == vessel) {
    // Off the scene; the frame still holds it, so the step's completion may switch it off.
    vessel->removeFromParentAndCleanup(true);
    return;
  }
  if (vessel != nullptr) vessel->setOpacity(255);
  if (Node* parent = bodySprite_->getParent()) parent->removeChildByTag(kBowlCopyTag, true);
  soakClock_.remove();
}

// Lays a fresh set of five stains, tagged so that stainAt can find them. Heights are counted from
// the top of the picture: stain 0 on a hand 800 high at sizeScale 1 starts at y = 800 - 392 = 408
// and drifts down by 3.
void ZOL_HandSpaScene::naiZiAppears(bool /*unused*/) {
  using namespace engine;
  const float s = sizeScale;
  const float h = bodySprite_->getContentSize().height;
  for (int i = 0; i < 5; ++i) bodySprite_->removeChildByTag(kStainTagBase + i, true);
  for (int i = 0; i < 5; ++i) {
    ZOL_Element* stain = ZOL_Element::spriteWithFileName(format("hand_tool_nz_%d.png", i + 1).c_str());
    if (stain == nullptr) continue;
    stain->setPosition(kStains[i].x * s, h - kStains[i].y * s);
    bodySprite_->addChild(stain, 6, kStainTagBase + i);
    stain->runAction(Spawn::create(FadeIn::create(0.8f), MoveBy::create(0.8f, Vec2(0, -3 * s)), nullptr));
  }
}

void ZOL_HandSpaScene::yuGangFinishfootResetEndCallback(Node* /*hand*/) {
  afterMovetooTarget(nullptr, toolAt(kMilk));
}

// --- Step 3, the towel: wipes the milk stains (naiZi) ---

void ZOL_HandSpaScene::wipenaiZi(VQTouchableSprite* towel) {
  const Vec2 at = worldOf(towel);
  for (int i = 0; i < 5; ++i) {
    auto* stain = dynamic_cast<ZOL_Element*>(stainAt(i));
    // The flag goes off at the first touch, so a stain is wiped once although the towel passes
    // over it many times. The step itself is decided later by towelDeskCheck.
    if (stain == nullptr || !stain->getShow() || !boxHolds(stain, at)) continue;
    stain->setShow(false);
    stain->stopAllActions();
    stain->runAction(engine::FadeOut::create(0.3f));
  }
}

DeskReturnTreatmentScene::DeskCheck ZOL_HandSpaScene::towelDeskCheck() const {
  return anyStainShown() ? DeskCheck::kFamilyWaits : DeskCheck::kFamilyTreated;
}

Sprite* ZOL_HandSpaScene::stainAt(int i) const {
  return dynamic_cast<Sprite*>(bodySprite_->getChildByTag(kStainTagBase + i));
}

bool ZOL_HandSpaScene::anyStainShown() const {
  // A stain that was never made counts as wiped, so a missing picture cannot hold the step open.
  for (int i = 0; i < 5; ++i) {
    auto* stain = dynamic_cast<ZOL_Element*>(stainAt(i));
    if (stain != nullptr && stain->getShow()) return true;
  }
  return false;
}

// --- Step 4, the nail clipper (zhiJiaDao): cuts each long nail ---

void ZOL_HandSpaScene::moveZhiJiaDao(VQTouchableSprite* /*clipper*/) {
  DeskReturnTreatmentScene::moveTool(kClipper, toolAt(kClipper));
}

void ZOL_HandSpaScene::clipperWork(const WorkPlace& at) {
  using namespace engine;
  Node* target = at.target;
  const float s = sizeScale;
  // Nail index 2 has the tag kNailTagBase + 3, so n is 3 and the cut point is {15, 12}. A tag
  // outside 1 to 10 falls back to the nail's origin instead of reading past the table.
  const int n = target->getTag() - kNailTagBase;
  const Spot cut = n >= 1 && n <= 10 ? kCutPoints[n - 1] : Spot{0, 0};
  at.tool->runAction(Sequence::create(
      MoveTo::create(0.2f, pointIn(target, Vec2(cut.x * s, cut.y * s), at.desk)),
      CallFuncN::create([this, target](Node* clipper) { zhiJiaDaoMoveToTargetCallback(clipper, target); }),
      nullptr));
}

void ZOL_HandSpaScene::zhiJiaDaoMoveToTargetCallback(Node* clipper, void* nailPtr) {
  using namespace engine;
  auto* nail = static_cast<Node*>(nailPtr);
  const int n = nail != nullptr ? nail->getTag() - kNailTagBase : 0;
  // The blades advance by d twice: 6 scaled units per turn for nails 1 to 6 and 8 for the others.
  // At sizeScale 0.5 nail 3 is crossed in two moves of 3.
  const float d = (n <= 6 ? 6.0f : 8.0f) * sizeScale;
  // Each call builds new action objects, since one object holds the progress of a single run and
  // cannot stand at several places in the sequence.
  auto clip = []() {
    return TreatmentPictures::playOrWait(
        {"hand_tool_zjd_1.png", "hand_tool_zjd_2.png", "hand_tool_zjd_1.png"}, 0.2f);
  };
  auto turn = [d]() {
    return Spawn::create(RotateBy::create(0.2f, -10), MoveBy::create(0.2f, Vec2(d, 0)), nullptr);
  };
  clipper->runAction(Sequence::create(
      clip(), turn(), clip(), turn(), clip(),
      CallFuncN::create([this, nail](Node* c) { jianZhiJiaEndCallback(c, nail); }), nullptr));
}

void ZOL_HandSpaScene::jianZhiJiaEndCallback(Node* /*clipper*/, void* nailPtr) {
  // Role 2 is the short picture. The node stays the same, so its place in nails_ and its tag
  // remain valid for the polish step.
  swapNailPicture(static_cast<Node*>(nailPtr), 2);
  sendHome(kClipper, 0.3f, true);
}

void ZOL_HandSpaScene::swapNailPicture(Node* node, int role) {
  auto* nail = dynamic_cast<Sprite*>(node);
  const int i = indexOf(nails_, node);
  // The position in nails_ chooses the file name, so a node that is not in that list keeps its
  // picture.
  if (nail != nullptr && i >= 0) setToolPicture(nail, nailPicture(i, role).c_str());
}

void ZOL_HandSpaScene::clipperReleased(VQTouchableSprite* clipper) {
  changePrompt();
  removeIconPicture();
  // A clipper let go without a hit gets its desk picture back at once, before it glides home.
  setToolPicture(clipper, setUpAt(kClipper)->deskPicture);
  sendHome(kClipper, 0.3f, false);
}

// --- Step 5, the polish remover (xiJia): rubs the old polish off ---

void ZOL_HandSpaScene::moveXiJia(VQTouchableSprite* /*pad*/) {
  DeskReturnTreatmentScene::moveTool(kRemover, toolAt(kRemover));
}

void ZOL_HandSpaScene::removerWork(const WorkPlace& at) {
  using namespace engine;
  Node* target = at.target;
  at.tool->runAction(TreatmentMoves::rubOver(
      at.onTarget, at.height,
      CallFuncN::create([this, target](Node* pad) { xiJiaAnimationEndCallback(pad, target); })));
  // The old polish waits 0.3 s for the pad and has faded after 1.3 s. The overlay is faded, not
  // removed, and the nail below it comes into view.
  target->runAction(Sequence::create(DelayTime::create(0.3f), FadeOut::create(1.0f), nullptr));
}

void ZOL_HandSpaScene::xiJiaAnimationEndCallback(Node* /*pad*/, void* /*overlay*/) {
  sendHome(kRemover, 0.3f, true);
}

// --- Step 6, the nail polish (zhiJiaYou): paints every nail once ---

bool ZOL_HandSpaScene::targetWaits(int step, Node* target) const {
  if (step != kPolish) return DeskReturnTreatmentScene::targetWaits(step, target);
  // Every nail is painted once, whatever its opacity says.
  const int i = indexOf(nails_, target);
  // A node that is not a nail never waits. The index test comes first because -1 must not reach
  // the flag array.
  return i >= 0 && !nailPainted_[static_cast<std::size_t>(i)];
}

void ZOL_HandSpaScene::moveZhiJiaYou(VQTouchableSprite* brush) {
  if (!isStepPending(kPolish)) return;
  Node* nail = findHitTarget(kPolish);
  if (nail == nullptr) return;
  const int i = indexOf(nails_, nail);
  // Marked at the hit, before the painting starts, so the same nail cannot be chosen again and the
  // desk check counts it when the brush is home.
  if (i >= 0) nailPainted_[static_cast<std::size_t>(i)] = true;
  nail->stopAllActions();
  brush->setTouchEnabled(false);  // ends the drag, no release
  removeIconPicture();
  changePrompt();
  runWorkAnimation(kPolish, nail);
}

void ZOL_HandSpaScene::polishPickedUp(VQTouchableSprite* brush) {
  brush->setRotation(180);
  // Turned by 180 degrees, the brush hangs below its anchor, which lies near the bottom of the
  // picture. Raising it by 0.9 of its height, 180 for a brush 200 high, brings it back to nearly
  // the place it covered before.
  brush->setPosition(brush->getPosition() + Vec2(0, 0.9f * brush->getContentSize().height));
}

void ZOL_HandSpaScene::polishWork(const WorkPlace& at) {
  using namespace engine;
  Node* target = at.target;
  const float h = at.height;
  const int i = indexOf(nails_, target);
  // The paint is a child of the nail, so it follows the hand. A missing picture leaves the nail
  // looking bare, but it still counts as painted.
  if (Sprite* paint = i >= 0 ? Sprite::create(nailPicture(i, 3)) : nullptr) {
    paint->setOpacity(0);
    paint->setPosition(target->getContentSize().width * 0.5f, h * 0.5f);
    target->addChild(paint);
    paint->runAction(Sequence::create(DelayTime::create(0.3f), FadeIn::create(0.6f), nullptr));
  }
  // The strokes start and end on the nail's centre: for a nail 50 high they go up 20, down 40 and
  // up 20. The brush is at the top after 0.3 s, when the paint begins to fade in, and back at the
  // centre after 0.9 s, when the paint is full.
  at.tool->runAction(
      Sequence::create(MoveTo::create(0.1f, at.onTarget), MoveBy::create(0.2f, Vec2(0, 0.4f * h)),
                       MoveBy::create(0.4f, Vec2(0, -0.8f * h)), MoveBy::create(0.2f, Vec2(0, 0.4f * h)),
                       glideHomeAction(kPolish, 0.3f), nullptr));
}

DeskReturnTreatmentScene::DeskCheck ZOL_HandSpaScene::polishDeskCheck() const {
  // Relies on the flags alone, so the step ends only when all of them have been set by
  // moveZhiJiaYou.
  for (bool painted : nailPainted_) {
    if (!painted) return DeskCheck::kFamilyWaits;
  }
  return DeskCheck::kFamilyTreated;
}

// --- Step 7, the hangnail remover (tiRouCi): each hangnail (rouCi) jumps off ---

void ZOL_HandSpaScene::moveTiRouCi(VQTouchableSprite* /*tool*/) {
  DeskReturnTreatmentScene::moveTool(kHangnail, toolAt(kHangnail));
}

void ZOL_HandSpaScene::hangnailWork(const WorkPlace& at) {
  Node* target = at.target;
  TreatmentMoves::pullUp(at.tool, target, engine::CallFuncN::create([this, target](Node* t) {
                           tiRouCiAnimationEndCallback(t, target);
                         }));
}

void ZOL_HandSpaScene::tiRouCiAnimationEndCallback(Node* /*tool*/, void* hangnailPtr) {
  using namespace engine;
  // The hangnail's jump and the tool's way home run at the same time; neither waits for the other.
  TreatmentMoves::jumpAway(static_cast<Node*>(hangnailPtr), [this](Node* h) { rouCiFadeOutCallBack(h); });
  sendHome(kHangnail, 0.3f, true);
}

// The hangnail tool's targets are this same list, so erasing here also ends the hangnail as
// something the tool can hit.
void ZOL_HandSpaScene::rouCiFadeOutCallBack(Node* hangnail) {
  // The sequence's RemoveSelf takes it off the desk next.
  hangnails_.eraseObject(hangnail);
}

// --- Step 8, the lotion (ruiFuRu): two blobs placed, then smeared by the finger ---

void ZOL_HandSpaScene::moveRuiFuRu(VQTouchableSprite* lotion) {
  if (!isStepPending(kLotion)) return;
  moveToMarker(kLotion, lotion);
}

void ZOL_HandSpaScene::lotionHit(VQTouchableSprite* lotion) {
  using namespace engine;
  lotion->setTouchEnabled(false);
  // Stays on from the hit until lotionReturned, which covers the whole way to the marker and back.
  lotionAtWork_ = true;
  removeIconPicture();
  changePrompt();
  const Vec2 m = pointIn(dropMarker_->getParent(), dropMarker_->getPosition(), lotion->getParent());
  // The bottle stops 40 scaled units left of the marker, because placeLotionBlob puts the blob to
  // its right and then draws the bottle across it.
  lotion->runAction(
      Sequence::create(MoveTo::create(0.3f, Vec2(m.x - 40 * sizeScale, m.y)), RotateBy::create(0.2f, -135),
                       CallFuncN::create(this, &ZOL_HandSpaScene::toolMoveToTargetCallback), nullptr));
}

void ZOL_HandSpaScene::lotionPrompts() {
  // lotionStage_ carries the step: 0 and 1 wait for the first and second blob, 2 and 3 for the
  // smearing of the first and second, and 4 means both are smeared. Both halves use the same two
  // points, so stage 3 reads point 1 again.
  if (lotionStage_ < 2) {
    const Spot& p = kLotionDrops[lotionStage_];
    showGlideFinger(toolAt(kLotion), handPoint(p.x, p.y));
  } else if (lotionStage_ < 4) {
    const Spot& p = kLotionDrops[lotionStage_ - 2];
    showSmearFinger(handPoint(p.x, p.y));
  }
}

void ZOL_HandSpaScene::placeLotionBlob(VQTouchableSprite* lotion) {
  using namespace engine;
  ++lotionStage_;
  const Vec2 p = pointIn(lotion->getParent(), lotion->getPosition(), bodySprite_);
  // Taken from the picture file, not from the blob, so the bottle's move below has its length even
  // when the blob cannot be made.
  const float bw = pictureSize("hand_tool_rfl_3.png").width;
  if (lotionStage_ == 1 || lotionStage_ == 2) {
    Sprite* blob = Sprite::create("hand_tool_rfl_3.png");
    if (blob != nullptr) {
      blob->setPosition(p.x + bw / 2, p.y);
      blob->setScale(0.5f);
      blob->setOpacity(0);
      bodySprite_->addChild(blob, 1);
      blob->runAction(Spawn::create(FadeIn::create(0.3f), ScaleTo::create(0.3f, 1.0f), nullptr));
    } else {
      logError("ZOL_HandSpaScene: no lotion blob picture");
    }
    // Null is stored as well; onTouchMoved and smear both handle a blob that is missing. Stage 1
    // fills slot 0 and stage 2 fills slot 1.
    lotionBlobs_[static_cast<std::size_t>(lotionStage_ - 1)] = blob;
  }
  lotion->runAction(
      Sequence::create(MoveBy::create(0.3f, Vec2(bw, 0)), glideHomeAction(kLotion, 0.3f), nullptr));
}

void ZOL_HandSpaScene::lotionReturned() {
  lotionAtWork_ = false;
  // After the first blob the bottle is needed once more. After the second it is switched off,
  // because the finger does the rest, and the prompt asks for the smearing.
  if (lotionStage_ == 1) {
    toolAt(kLotion)->setTouchEnabled(true);
    showPrompt(toolAt(kLotion));
  } else if (lotionStage_ == 2) {
    toolAt(kLotion)->setTouchEnabled(false);
    showPrompt(toolAt(kLotion));
  }
}

void ZOL_HandSpaScene::onTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
  // Stage 2 smears blob 0 and stage 3 blob 1, so the blobs are taken in the order they were
  // placed. The flag below also makes a touch count only while the smear prompt is up.
  if (lotionStage_ != 2 && lotionStage_ != 3) return;
  if (!smearShown_) return;
  const int blob = lotionStage_ - 2;
  Sprite* waiting = lotionBlobs_[static_cast<std::size_t>(blob)];
  if (waiting == nullptr) {
    // A blob that could not be made can be smeared anywhere, or the level would never end.
    smear(blob);
    return;
  }
  // The box is given in the parent's space, so the touch must be converted into the body sprite's
  // space before the test.
  if (!waiting->getBoundingBox().containsPoint(QZUtilities::getPointInParentNode(touch, bodySprite_))) return;
  smear(blob);
}

void ZOL_HandSpaScene::smear(int blob) {
  using namespace engine;
  // The stage moves on first, so the next touch event cannot smear the same blob again.
  lotionStage_ = blob == 0 ? 3 : 4;
  if (promptFinger_ != nullptr) {
    promptFinger_->stopAllActions();
    promptFinger_->removeFromParentAndCleanup(true);
    promptFinger_ = nullptr;
  }
  // Lowered before the next prompt is asked for, since showSmearFinger raises it again; in the
  // other order the second blob could not be smeared.
  smearShown_ = false;
  if (blob == 0) showPrompt(toolAt(kLotion));
  Sprite* waiting = lotionBlobs_[static_cast<std::size_t>(blob)];
  const Vec2 at =
      waiting != nullptr ? waiting->getPosition() : handPoint(kLotionDrops[blob].x, kLotionDrops[blob].y);
  const Vec2 anchor = waiting != nullptr ? waiting->getAnchorPoint() : Vec2(0.5f, 0.5f);
  Sprite* first = Sprite::create("hand_tool_rfl_4.png");
  Sprite* second = Sprite::create("hand_tool_rfl_5.png");
  for (Sprite* smeared : {first, second}) {
    if (smeared == nullptr) continue;
    smeared->setPosition(at);
    smeared->setAnchorPoint(anchor);
    smeared->setOpacity(0);
    // Drawn at z 0 below the blob at z 1, so the blob fades away over the smear that grows beneath
    // it.
    bodySprite_->addChild(smeared, 0);
  }
  if (waiting != nullptr) waiting->runAction(FadeOut::create(0.5f));
  auto grow = []() { return Spawn::create(FadeIn::create(0.5f), ScaleTo::create(0.5f, 1.6f), nullptr); };
  if (first != nullptr)
    first->runAction(Sequence::create(DelayTime::create(0.2f), grow(), FadeOut::create(0.5f), nullptr));
  // Only the second smear completes the step. The first gets an empty delay, so both can use the
  // same sequence.
  FiniteTimeAction* last = blob == 1 ? static_cast<FiniteTimeAction*>(CallFunc::create(
                                           [this]() { afterMovetooTarget(nullptr, toolAt(kLotion)); }))
                                     : DelayTime::create(0);
  // The level's end hangs on this sequence, so it runs on the hand when the picture is missing.
  Node* runner = second != nullptr ? static_cast<Node*>(second) : bodySprite_;
  if (second != nullptr) {
    runner->runAction(Sequence::create(DelayTime::create(0.7f), grow(), DelayTime::create(0.5f),
                                       FadeOut::create(0.5f), last, nullptr));
  } else {
    runner->runAction(Sequence::create(DelayTime::create(2.2f), last, nullptr));
  }
}

void ZOL_HandSpaScene::showSmearFinger(const Vec2& handAt) {
  using namespace engine;
  Node* desk = getSubLayer(kDeskLayer);
  const Vec2 d = pointIn(bodySprite_, handAt, desk);
  if (dropMarker_ != nullptr) dropMarker_->setPosition(d);
  smearShown_ = true;  // without its picture the smear still waits for the finger
  Sprite* finger = Sprite::create("ui_shouzhi.png");
  if (finger == nullptr) {
    logError("ZOL_HandSpaScene: no prompt finger picture; the smear is not shown");
    return;
  }
  finger->setRotation(0);
  finger->setAnchorPoint(Vec2(0.141509f, 0.852632f));
  const float s = sizeScale;
  // Starts 60 scaled units left of the point and sweeps 120, so the movement is centred on it: at
  // sizeScale 0.5 it runs from 30 left to 30 right.
  finger->setPosition(d.x - 60 * s, d.y);
  desk->addChild(finger, 10);
  finger->runAction(RepeatForever::create(Sequence::create(
      MoveBy::create(0.5f, Vec2(120 * s, 0)), MoveBy::create(0.5f, Vec2(-120 * s, 0)), nullptr)));
  // Kept so that smear can stop and remove the finger; smear sets it back to null afterwards.
  promptFinger_ = finger;
}

// --- Prompts the steps share ---

void ZOL_HandSpaScene::showGlideFinger(VQTouchableSprite* tool, const Vec2& handAt) {
  if (tool == nullptr || dropMarker_ == nullptr) return;
  Node* desk = getSubLayer(kDeskLayer);
  // The marker is moved first because fingerPath takes its goal from the marker's position.
  dropMarker_->setPosition(pointIn(bodySprite_, handAt, desk));
  Vec2 from;
  Vec2 to;
  TreatmentMoves::fingerPath(tool, desk, dropMarker_->getPosition(), &from, &to);
  showPromptFinger(from, to);
}

void ZOL_HandSpaScene::changePrompt() {
  DeskReturnTreatmentScene::changePrompt();
  // Without the prompt no touch may smear, so the flag falls whenever the prompts are cleared.
  smearShown_ = false;
}

// --- Members no flow of the game calls ---

bool ZOL_HandSpaScene::checkToolUsedFinish() const {
  // The flags come from bookPlayAnimation, not from the base scene's own progress. An empty list
  // answers true.
  for (bool used : toolUsed_) {
    if (!used) return false;
  }
  return true;
}

void ZOL_HandSpaScene::removeSp(Sprite* sprite) {
  if (sprite == nullptr) return;
  if (sprite == toolAt(kTowel)) {
    removeIconPicture();
    // The step is completed while the towel is still on its parent; the removal follows.
    afterMovetooTarget(nullptr, sprite);
    sprite->removeFromParentAndCleanup(true);
    if (!isTouchEnabled()) setTouchEnabled(true);
    return;
  }
  sprite->removeFromParentAndCleanup(true);
}

void ZOL_HandSpaScene::delegentDiAnimation(Node* node) {
  if (node != nullptr && !node->isVisible()) node->setVisible(true);
}

void ZOL_HandSpaScene::xiShouYeAnimationEndCallback(Node* /*node*/, void* soapPtr) {
  auto* soap = static_cast<Node*>(soapPtr);
  if (soap == nullptr || soap->getParent() == nullptr) return;
  // Without a spread argument the foam goes both up and down, while xiFaShuiEndCallback lets it
  // fall below the soap.
  water().addFoamAround(pointIn(soap->getParent(), soap->getPosition(), bodyNode_));
  sendHome(kSoap, 0.5f, true);
}

void ZOL_HandSpaScene::naiZiDisAppear() {
  for (int i = 0; i < 5; ++i) {
    auto* stain = dynamic_cast<ZOL_Element*>(stainAt(i));
    // Works like wipenaiZi without the position test, so every shown stain goes at once.
    if (stain == nullptr || !stain->getShow()) continue;
    stain->setShow(false);
    stain->stopAllActions();
    stain->runAction(engine::FadeOut::create(0.3f));
  }
}

void ZOL_HandSpaScene::naiZiFadeOutCallBack(Node* /*stain*/) {
  // Runs once per faded stain, so the pending test keeps a late callback from completing the step
  // a second time.
  if (!anyStainShown() && isStepPending(kTowel)) afterMovetooTarget(nullptr, toolAt(kTowel));
}

void ZOL_HandSpaScene::dropsFadeOutCallBack(Node* /*drop*/) {
  if (!water().anyDropShown(kDropTagBase) && isStepPending(kTowel))
    afterMovetooTarget(nullptr, toolAt(kTowel));
}

void ZOL_HandSpaScene::wipeDrops(VQTouchableSprite* towel) {
  if (towel == nullptr) return;
  const Vec2 at = worldOf(towel);
  // The address of a local is fine here because fadeDrops reads the point only during the call;
  // the callbacks that run later do not use it.
  water().fadeDrops(kDropTagBase, &at, [this](Node* drop) { dropsFadeOutCallBack(drop); });
}

void ZOL_HandSpaScene::moveMaoJin(VQTouchableSprite* towel) {
  if (isStepPending(kTowel)) wipeDrops(towel);
}

void ZOL_HandSpaScene::footTaiQiUseShuiTongEndCallback(Node* /*hand*/) {
  VQTouchableSprite* lotion = toolAt(kLotion);
  if (lotion == nullptr || lotion->getParent() == nullptr) return;
  lotion->setOpacity(0);
  if (Sprite* copy = Sprite::create("foot_tool_mt.png")) {
    copy->setPosition(pointIn(lotion->getParent(), lotion->getPosition(), bodyNode_));
    // The copy has the same tag as the milk bowl's copy, so toolMoveOutRemoveCallback removes
    // either one.
    bodyNode_->addChild(copy, bodySprite_->getLocalZOrder() - 1, kBowlCopyTag);
  }
}

void ZOL_HandSpaScene::footResetUseShuiTongEndCallback(Node* /*hand*/) { initTime(toolAt(kLotion)); }

void ZOL_HandSpaScene::shuiTongFinishfootResetEndCallback(Node* /*hand*/) {
  afterMovetooTarget(nullptr, toolAt(kLotion));
}

void ZOL_HandSpaScene::initFish() {
  VQTouchableSprite* bowl = toolAt(kMilk);
  if (bowl == nullptr || bowl->getParent() == nullptr) {
    engine::logError("ZOL_HandSpaScene: no milk bowl on the desk for the fish");
    return;
  }
  // The two callbacks mirror a fish by the sign of its x scale, one for each direction.
  TreatmentFishTank::fill(
      bowl, [this](Node* fish) { fishScaleTo1Callback(fish); },
      [this](Node* fish) { fishScaleTo2Callback(fish); });
}

void ZOL_HandSpaScene::fishScaleTo1Callback(Node* fish) {
  if (fish != nullptr) fish->setScaleX(1);
}

void ZOL_HandSpaScene::fishScaleTo2Callback(Node* fish) {
  if (fish != nullptr) fish->setScaleX(-1);
}

void ZOL_HandSpaScene::playBoyZhaYanAnimation(float /*dt*/) {
  if (babyFace_ == nullptr) return;
  const int c = pictureClient();
  babyFace_->stopAllActions();
  const std::string a = format("baby%d_zc1.png", c);
  const std::string b = format("baby%d_zc2.png", c);
  // The sequence ends on the picture it began with, so the face rests with its normal look until
  // the next call.
  babyFace_->runAction(TreatmentPictures::playOrWait({a.c_str(), b.c_str(), a.c_str()}, 0.2f));
}

void ZOL_HandSpaScene::playBoySmile() {
  if (babyFace_ == nullptr) return;
  babyFace_->stopAllActions();
  // The blinking must stop, or its next turn would put the normal face over the smile.
  unschedule(&ZOL_HandSpaScene::playBoyZhaYanAnimation);
  setToolPicture(babyFace_, format("baby%d_gx.png", pictureClient()).c_str());
  boySmileSoundId_ = engine::AudioEngine::getInstance()->playEffect("babylaugh.mp3");
  // Repeats the laugh every 2 s; each play overwrites the stored id, which then stands for the
  // latest one.
  schedule(&ZOL_HandSpaScene::scheduleBoySmileSound, 2.0f);
}

void ZOL_HandSpaScene::boyupdateLook() {
  if (babyFace_ == nullptr) return;
  babyFace_->stopAllActions();
  setToolPicture(babyFace_, format("baby%d_zc1.png", pictureClient()).c_str());
  playBoyZhaYanAnimation(0);
  // The remainder 0 to 2 gives 2, 3 or 4 s. It is drawn once per call, so the interval stays the
  // same until this method runs again.
  schedule(&ZOL_HandSpaScene::playBoyZhaYanAnimation, static_cast<float>(engine::random() % 3 + 2));
}

void ZOL_HandSpaScene::boyOpenMouth() {
  if (babyFace_ == nullptr) return;
  babyFace_->stopAllActions();
  setToolPicture(babyFace_, "boy_face4_1.png");
  unschedule(&ZOL_HandSpaScene::playBoyZhaYanAnimation);
}

void ZOL_HandSpaScene::playBoyEatAnimation() {
  using namespace engine;
  if (babyFace_ == nullptr) return;
  babyFace_->stopAllActions();
  // When the eating pictures are done, boyupdateLook puts the normal face back and starts the
  // blinking again.
  babyFace_->runAction(
      Sequence::create(TreatmentPictures::playOrWait({"boy_face4_2.png", "boy_face4_3.png"}, 0.2f, 3),
                       CallFunc::create([this]() { boyupdateLook(); }), nullptr));
}

void ZOL_HandSpaScene::boyCloseEye() {
  if (babyFace_ == nullptr) return;
  babyFace_->stopAllActions();
  setToolPicture(babyFace_, format("baby%d_zc2.png", pictureClient()).c_str());
  unschedule(&ZOL_HandSpaScene::playBoyZhaYanAnimation);
}

void ZOL_HandSpaScene::scheduleBoySmileSound(float /*dt*/) {
  boySmileSoundId_ = engine::AudioEngine::getInstance()->playEffect("babylaugh.mp3");
}

void ZOL_HandSpaScene::scheduleGirlSmileSound(float /*dt*/) {
  girlSmileSoundId_ = engine::AudioEngine::getInstance()->playEffect("babylaugh.mp3");
}

void ZOL_HandSpaScene::playCrySound() {
  crySoundId_ = engine::AudioEngine::getInstance()->playEffect("babycry.mp3");
}

void ZOL_HandSpaScene::bookItemClickCallback(Node* /*sender*/) {
  using namespace engine;
  if (notebookButton_ == nullptr || notebookPanel_ == nullptr || notebookButton_->getParent() == nullptr) {
    logError("ZOL_HandSpaScene: no tool notebook in this scene");
    return;
  }
  if (MenuItem* gift = giftItemIn(getSubLayer(kButtonLayer))) gift->setEnabled(false);
  // With null as the exception no tool is left out, so nothing on the desk can be dragged while
  // the notebook is open.
  setAllToolsTouchEnableWithOut(false, nullptr);
  // The goal is given in this layer's space, but the button moves in its parent's space, so the
  // point goes through world space.
  const Vec2 world = convertToWorldSpace(Vec2(0.5f * size_.width, 0.43f * size_.height));
  notebookButton_->setEnabled(false);
  notebookButton_->runAction(
      Spawn::create(MoveTo::create(0.2f, notebookButton_->getParent()->convertToNodeSpace(world)),
                    ScaleTo::create(0.2f, 1.0f), nullptr));
  notebookPanel_->setVisible(true);
}

void ZOL_HandSpaScene::bookActionCallback(Node* /*sender*/) {
  if (notebookButton_ != nullptr) notebookButton_->setEnabled(true);
  if (notebookPanel_ != nullptr) notebookPanel_->setVisible(false);
}

void ZOL_HandSpaScene::bookPlayAnimation(int step) {
  using namespace engine;
  if (step < 0 || step >= static_cast<int>(toolUsed_.size())) {
    logError("ZOL_HandSpaScene: no notebook entry for step %d", step);
    return;
  }
  const auto i = static_cast<std::size_t>(step);
  // The tick is added only while the flag is still off. The flag is set afterwards, so a second
  // call for the same step shakes the button again without a second tick.
  if (!toolUsed_[i] && notebookEntries_ != nullptr && i < notebookEntries_->size()) {
    Node* entry = notebookEntries_->at(i);
    if (Sprite* tick = Sprite::create("note/duigou.png")) {
      tick->setAnchorPoint(Vec2(0, 0));
      tick->setPosition(0.6f * entry->getContentSize().width, 0);
      entry->addChild(tick);
    }
  }
  toolUsed_[i] = true;
  if (notebookButton_ != nullptr) {
    notebookButton_->stopAllActions();
    // Stopping a shake halfway leaves the button tilted, so it is set upright before the new one
    // starts.
    notebookButton_->setRotation(0);
    FiniteTimeAction* shake = Sequence::create(RotateTo::create(0.1f, 20), RotateTo::create(0.2f, -20),
                                               RotateTo::create(0.1f, 0), nullptr);
    notebookButton_->runAction(Repeat::create(shake, 2));
  }
  if (ParticleSystem* burst = ParticleSystem::create("jilu_ok.plist")) {
    burst->setPosition(0.1f * size_.width, 0.75f * size_.height);
    burst->setAutoRemoveOnFinish(true);
    getSubLayer(kSpareLayer)->addChild(burst, 11);
  }
}
