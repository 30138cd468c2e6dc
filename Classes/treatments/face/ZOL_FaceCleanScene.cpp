/*
 * Runs the face treatment: the client's face is built as one picture with problems, mask pieces,
 * foam and drops as its children, and eleven tools work on it in a fixed order. While a tool is
 * dragged, its move method tests it against those children; a hit usually runs an action to the
 * after-use part, then the glide home to the return part, which switches the tool on again or asks
 * for the step check. One table of member pointers holds each step's parts. The steps share the
 * use counts, the prompt slots, the target arrows and the mask lists, and the shower comes back
 * after the cleanser and after each mask. Positions are tested in the picture's space, while tools
 * move in the desk layer's space.
 */
#include "treatments/face/ZOL_FaceCleanScene.h"

#include "app/GameSizes.h"
#include "app/toolkit/QZUtilities.h"
#include "app/toolkit/ZOL_Element.h"
#include "app/toolkit/ZOL_PromptSp.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/Random.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/ParticleSystem.h"
#include "state/GameSharedService.h"
#include "state/StoreKeys.h"
#include "treatments/frame/TreatmentPictures.h"

namespace {

using engine::Vec2;

long r() { return engine::random(); }

// The edges count as inside. The box and the point have to be in the same space, so callers
// convert the tool's position with onFace first.
bool holds(const engine::Rect& box, const Vec2& p) {
  return p.x >= box.getMinX() && p.x <= box.getMaxX() && p.y >= box.getMinY() && p.y <= box.getMaxY();
}

// Unscaled places counted from the picture's left and top edges, one for each piece. Both masks
// use them, so piece k of the second mask lies just where piece k of the first did.
const Vec2 kMaskPlaces[5] = {{283, 227}, {206, 343}, {351, 341}, {280, 320}, {281, 436}};

}  // namespace

ZOL_FaceCleanScene* ZOL_FaceCleanScene::create() { return engine::createAutoreleased<ZOL_FaceCleanScene>(); }

engine::Scene* ZOL_FaceCleanScene::scene() { return assembleScene(create(), "ui_bg_3.jpg"); }

const TreatmentScene::Layout& ZOL_FaceCleanScene::layout() const {
  // Built once, at the first call, and shared by later scenes, so nothing that differs between
  // clients or runs can go in here.
  static const Layout kLayout = [] {
    Layout l;
    l.sceneLayerZ = 0;
    l.add(kBodyLayer, 0);
    l.add(kDeskLayer, 0);
    l.add(kButtonLayer, 0);
    l.add(kSpareLayer, 14);
    l.add(kTopLayer, 0);
    l.doneButtonLayer = kTopLayer;
    l.balloonsOnRunningScene = true;
    l.balloonZ = 160;
    l.watchesVideoWholeLife = true;
    return l;
  }();
  return kLayout;
}

// Null both for a step without a set-up and for a tool that rests on the desk without a box or
// bowl.
engine::Sprite* ZOL_FaceCleanScene::getHolder(int step) const {
  const ToolSetUp* setUp = setUpAt(step);
  return setUp != nullptr ? setUp->holder : nullptr;
}

// Both ends can be drawn: for 2 and 5 the span is 4, so 0 to 3 is added to 2. An empty or reversed
// range gives min, which also keeps the span from reaching zero in the remainder.
int ZOL_FaceCleanScene::getRandom(int min, int max) {
  if (max <= min) return min;
  const long span = static_cast<long>(max) - min + 1;
  return static_cast<int>(min + r() % span);
}

// --- Body, eyes and problems ---

std::string ZOL_FaceCleanScene::facePicture(int offset) const {
  // Each client has a block of nine pictures, with clients counted from 1: client 1 with offset 1
  // gives picture 1, client 2 with offset 3 gives picture 12.
  return TreatmentPictures::numbered("body_bq_%d.png", 9 * (pictureClient() - 1) + offset);
}

bool ZOL_FaceCleanScene::initBody() {
  using namespace engine;
  // The holder has to exist first, because the picture's place is worked out in the holder's space
  // and bodyNode_ is read on the next line.
  if (!makeBodyNode()) return false;
  Node* holder = bodyNode_;
  bodySprite_ = Sprite::create(TreatmentPictures::numbered("body_body_%d.png", pictureClient()));
  if (bodySprite_ == nullptr) return false;
  // Anchored at the middle of its top edge, so the height of 810 below places the top of the
  // picture, whatever its size.
  bodySprite_->setAnchorPoint(Vec2(0.5f, 1));
  bodySprite_->setPosition(holder->convertToNodeSpace(
      getSubLayer(kBodyLayer)->convertToWorldSpace(Vec2(0.5f * size_.width, 810 * sizeScale))));
  holder->addChild(bodySprite_, 1);
  bodyNode_ = bodySprite_;  // the picture itself goes to the result scene; its holder stays
  const float s = sizeScale, h = bodySprite_->getContentSize().height;
  // Places are given from the picture's upper left corner and turned over here, since y grows
  // upwards. A picture that cannot be loaded gives null and is skipped; faceSprite_ may then be
  // null, which is why the eye methods test it.
  auto add = [&](const std::string& picture, float x, float y) {
    Sprite* sp = Sprite::create(picture);
    if (sp == nullptr) return sp;
    sp->setPosition(x * s, h - y * s);
    bodySprite_->addChild(sp, 1);
    return sp;
  };
  add("body_yj.png", 278, 706);
  faceSprite_ = add(facePicture(1), 280, 338);
  add("body_tj.png", 282, 172);
  return true;
}

// The place is measured from the picture's upper left corner: with a scale of 1 and a height of
// 900, a yFromTop of 238 becomes y 662. The result is null when the picture cannot be made, and a
// tag of -1 is used for pieces that are found through a list instead.
ZOL_Element* ZOL_FaceCleanScene::addProblem(const char* picture, float x, float yFromTop, int z, int tag) {
  ZOL_Element* e = ZOL_Element::spriteWithFileName(picture);
  if (e == nullptr) return nullptr;
  e->setPosition(x * sizeScale, bodySprite_->getContentSize().height - yFromTop * sizeScale);
  bodySprite_->addChild(e, z, tag);
  return e;
}

// Related problems get consecutive tags from a base, and the move methods, the arrows and the step
// tests find them again as base + index. Changing a count or a base here means changing those
// loops too.
void ZOL_FaceCleanScene::initIll() {
  const Vec2 spots[] = {{220, 238}, {214, 402}, {317, 435}, {367, 373}};
  for (int i = 0; i < 4; ++i) addProblem("face_problem_d.png", spots[i].x, spots[i].y, 3, kSpotTag + i);
  addProblem("face_problem_hyq_1.png", 214, 335, 3, kCircleTag);
  addProblem("face_problem_hyq_2.png", 343, 335, 3, kCircleTag + 1);
  addProblem("face_problem_ht.png", 279, 355, 3, kBlackheadTag);
  addProblem("face_problem_zang.png", 279, 335, 3, kDirtTag);
  // All ten mask pieces are laid out at the start, unseen, so a brush stroke only has to fade one
  // in. For m = 2 and i = 0 the name is face_tool_mml_2_1.png.
  for (int m = 1; m <= 2; ++m) {
    for (int i = 0; i < 5; ++i) {
      char name[40];
      std::snprintf(name, sizeof name, "face_tool_mml_%d_%d.png", m, i + 1);
      if (ZOL_Element* e = addProblem(name, kMaskPlaces[i].x, kMaskPlaces[i].y, 3, -1)) {
        // The shower's test reads opacity, so a piece nobody has painted must start at 0 to count
        // as gone.
        e->setOpacity(0);
        (m == 1 ? mask1_ : mask2_).pushBack(e);
      }
    }
  }
}

void ZOL_FaceCleanScene::setUpAfterTools() {
  initIll();
  // Called once by hand because the schedule below first fires after a full interval.
  playZhaYanAnimation(0);
  blinking_ = true;
  // The interval is drawn once, 2, 3 or 4 seconds, and then stays the same for every blink of this
  // scene.
  schedule(&ZOL_FaceCleanScene::playZhaYanAnimation, static_cast<float>(r() % 3 + 2));
}

void ZOL_FaceCleanScene::playZhaYanAnimation(float /*dt*/) {
  if (faceSprite_ == nullptr) return;
  // The action is given bare character pointers, so the strings are kept in locals that outlive
  // the call. The order 1, 2, 3, 2, 1 closes the eyes and opens them again, ending on the open
  // picture.
  const std::string p1 = facePicture(1), p2 = facePicture(2), p3 = facePicture(3);
  faceSprite_->runAction(
      TreatmentPictures::playOrWait({p1.c_str(), p2.c_str(), p3.c_str(), p2.c_str(), p1.c_str()}, 0.1f));
}

// Closes the eyes and keeps them closed. A blink under way is stopped and the schedule removed
// before the picture is set, otherwise either one would put the open eyes back. The cleanser calls
// this at each placement, and a repeat changes nothing.
void ZOL_FaceCleanScene::playBoyBiYan() {
  if (faceSprite_ == nullptr) return;
  faceSprite_->stopAllActions();
  unschedule(&ZOL_FaceCleanScene::playZhaYanAnimation);
  blinking_ = false;
  setToolPicture(faceSprite_, facePicture(3).c_str());
}

// Opens the eyes without scheduling the blink again, so they stay open from here on.
void ZOL_FaceCleanScene::playZhengYan() {
  if (faceSprite_ == nullptr) return;
  faceSprite_->stopAllActions();
  setToolPicture(faceSprite_, facePicture(1).c_str());
}

// --- Tool desk ---

bool ZOL_FaceCleanScene::initTool() {
  const float W = size_.width, H = size_.height;
  if (deskStrip_ != nullptr) {
    deskStrip_->setAnchorPoint(Vec2(0.5f, 0.5f));
    deskStrip_->setPosition(0.5f * W, 0.4f * deskStrip_->getContentSize().height);
  }
  auto desk = [](const char* deskPicture, const char* handPicture, const char* tip, const Vec2& anchor,
                 const Vec2& at) {
    ToolSetUp t = makeToolSetUp(deskPicture, handPicture, tip, anchor, at);
    t.z = 3;
    return t;
  };
  // Most tools are anchored close to their upper edge. The position that onFace converts is
  // therefore the working tip and not the middle of the picture, and changing an anchor shifts
  // where the tool hits.
  ToolSetUp cleanser = desk("face_xzt_xmn.png", "face_xmn_1.png", "tst_ts_19.png", Vec2(0.5f, 0.9811321f),
                            Vec2(0.12f * W, 0.2f * H));
  cleanser.tinted = false;
  ToolSetUp shower = makeShowerSetUp("face_tool_sg.png", nullptr, "tst_ts_20.png", Vec2(0.16025642f, 0.984f),
                                     Vec2(0.78f * W, 0.57f * H));
  shower.z = 3;
  // Waits half a screen beyond the right edge until moveInPenTou brings it in, and keeps out of
  // the page turn because it is needed on both pages.
  shower.startPosition = Vec2(1.5f * W, 0.57f * H);
  shower.movesWithPage = false;
  ToolSetUp towel = desk("face_xzt_mj.png", "face_tool_mj.png", "tst_ts_21.png", Vec2(0.275f, 0.9847328f),
                         Vec2(0.27f * W, 0.22f * H));
  ToolSetUp needle = desk("face_xzt_qdz.png", "face_tool_qdz.png", "tst_ts_22.png", Vec2(0.5f, 0.9787234f),
                          Vec2(0.5f * W, 0.2f * H));
  ToolSetUp swab =
      desk("face_xzt_mb.png", "face_tool_mb.png", "tst_ts_23.png", Vec2(0.5f, 1), Vec2(0.65f * W, 0.2f * H));
  ToolSetUp pen = desk("face_xzt_jgb.png", "face_tool_jgb.png", "tst_ts_24.png", Vec2(0.5f, 0.98165137f),
                       Vec2(0.8f * W, 0.2f * H));
  // addTool is given no step number, so the order of the calls has to follow the order of the
  // steps: these six, then the nose strip, the two mask brushes, the lotion and the toner.
  // Swapping two would pair a tool with another step's methods.
  for (const ToolSetUp* t : {&cleanser, &shower, &towel, &needle, &swab, &pen}) {
    if (addTool(*t) == nullptr) return false;
  }

  // Tools of the second page start beyond the right edge at their resting height, so only x
  // changes when the page comes in.
  auto pageTwo = [&](ToolSetUp& t, float y) {
    t.page = 2;
    t.startPosition = Vec2(1.5f * W, y);
  };
  // The box is made before the strip because the strip's set-up stores a pointer to it. Both share
  // the same start and desk heights, so they arrive together.
  noseStripBox_ = addHolder("face_xzt_htt.png", Vec2(1.5f * W, 0.13f * H), 3, true);
  ToolSetUp strip = desk("face_tool_htt_1.png", nullptr, "tst_ts_25.png", Vec2(0.46938777f, 0.36842105f),
                         Vec2(0.12f * W, 0.13f * H));
  pageTwo(strip, 0.13f * H);
  strip.tinted = false;
  strip.holder = noseStripBox_;
  strip.holderDeskPosition = Vec2(0.12f * W, 0.13f * H);
  if (addTool(strip) == nullptr) return false;

  struct Brush {
    // Points at the member itself, so the loop can store each new bowl in maskBowl1_ or
    // maskBowl2_.
    engine::Sprite** bowl;
    const char* rest;
    const char* held;
    const char* tip;
    float x;
    float rectLeft, rectWidth;  // in brush widths
  };
  const Brush brushes[] = {
      {&maskBowl1_, "face_xzt_mm_3.png", "face_xzt_mm_1.png", "tst_ts_26.png", 0.3f, -2, 2.5f},
      {&maskBowl2_, "face_xzt_mm_4.png", "face_xzt_mm_2.png", "tst_ts_27.png", 0.55f, -1, 2}};
  for (const Brush& b : brushes) {
    *b.bowl = addHolder(b.rest, Vec2(1.5f * W, 0.13f * H), 3, true);
    ToolSetUp brush = desk("face_tool_mmb.png", nullptr, b.tip, Vec2(0.5f, 0.9f), Vec2(b.x * W, 0.13f * H));
    pageTwo(brush, 0.13f * H);
    // maskBrushReturned sets this same 0.6 by hand when the brush comes home; change both
    // together.
    brush.restScale = 0.6f;
    brush.restRotation = -150;
    brush.restOffset = Vec2(0, -0.02f * H);
    brush.holder = *b.bowl;
    brush.holderFullPicture = b.rest;
    brush.holderEmptyPicture = b.held;
    brush.holderDeskPosition = Vec2(b.x * W, 0.13f * H);
    VQTouchableSprite* tool = addTool(brush);
    if (tool == nullptr) return false;
    const engine::Size m = tool->getContentSize();
    // The rectangle is wider and taller than the brush. For the first brush it runs from 2 widths
    // left to half a width right, for the second from 1 width left to 1 right; in height both go
    // from half a height below to 1.5 heights up.
    tool->setRect(engine::Rect(b.rectLeft * m.width, -0.5f * m.height, b.rectWidth * m.width, 2 * m.height));
  }

  ToolSetUp lotion = desk("face_xzt_rfl.png", "face_rfl.png", "tst_ts_29.png", Vec2(0.5f, 0.9811321f),
                          Vec2(0.73f * W, 0.23f * H));
  pageTwo(lotion, 0.23f * H);
  ToolSetUp toner = desk("face_xzt_sfs.png", "face_tool_sfs.png", "tst_ts_30.png",
                         Vec2(0.5840708f, 0.8333333f), Vec2(0.9f * W, 0.2f * H));
  pageTwo(toner, 0.2f * H);
  for (const ToolSetUp* t : {&lotion, &toner}) {
    if (addTool(*t) == nullptr) return false;
  }

  // Comes after the last addTool, since the toner has to exist before it can be locked.
  addLock(toolAt(kToner), StoreKeys::kFaceUnlock);
  initStepState(13);
  // Just the cleanser is switched on here; the later tools get their turn through the follow-up
  // rows and the return methods.
  toolAt(kCleanser)->setTouchEnabled(true);
  playToolAnimation(toolAt(kCleanser));
  return true;
}

// The point is a fraction of a 576 by 936 picture, so it holds at any size: at 288 by 468 it lies
// at 2, 443.5.
engine::Vec2 ZOL_FaceCleanScene::waterPoint(const VQTouchableSprite* shower) const {
  const engine::Size sz = shower->getContentSize();
  return Vec2(sz.width * 4.f / 576.f, sz.height * 887.f / 936.f);
}

// Only switching on has an effect here; a call with on false, or without a tool, is ignored. The
// nose strip is handled apart from the frame because its box has to change colour with it.
void ZOL_FaceCleanScene::setToolStatus(bool on, VQTouchableSprite* tool) {
  if (!on || tool == nullptr) return;
  if (tool != toolAt(kNoseStrip)) {
    AfterUseTreatmentScene::setToolStatus(on, tool);
    return;
  }
  // The box shows the strip's turn by its colour alone.
  const engine::Color3B white(255, 255, 255);
  tool->setTouchEnabled(true);
  tool->setColor(white);
  if (noseStripBox_ != nullptr) noseStripBox_->setColor(white);
}

// --- Points ---

engine::Vec2 ZOL_FaceCleanScene::onFace(const engine::Node* tool) const {
  // A tool's position counts in its parent's space, while the problems, drops and arrows are
  // tested in the picture's space.
  return pointIn(tool->getParent(), tool->getPosition(), bodySprite_);
}

// The way back from onFace: actions move a tool in the desk layer's space, so each target found on
// the face goes through here first.
engine::Vec2 ZOL_FaceCleanScene::faceToDesk(const engine::Vec2& face) const {
  return pointIn(bodySprite_, face, getSubLayer(kDeskLayer));
}

// --- Prompts the steps share ---

void ZOL_FaceCleanScene::addArrow(int slot, engine::Node* parent, const engine::Vec2& at, float scale,
                                  int tag) {
  // A slot that is taken keeps its arrow, so a prompt can be asked for again without stacking a
  // second arrow on the first.
  if (parent == nullptr || promptSlots_[slot] != nullptr) return;
  ZOL_PromptSp* arrow = ZOL_PromptSp::spriteWithFileName("ui_jt.png");
  if (arrow == nullptr) return;
  arrow->setAnchorPoint(Vec2(0, 0));
  arrow->setPosition(at);
  arrow->setScale(scale);
  parent->addChild(arrow, 30, tag);
  arrow->promptPlayBlinkAnimation();
  promptSlots_[slot] = arrow;
}

// In the node's own space, as its children need it, and so independent of where the node stands.
engine::Vec2 ZOL_FaceCleanScene::centreOf(engine::Node* n) {
  const engine::Size sz = n->getContentSize();
  return Vec2(sz.width * 0.5f, sz.height * 0.5f);
}

// The arrow for tag base + k goes into slot k and hangs on that child. A missing child leaves its
// slot empty and does not shift the others.
void ZOL_FaceCleanScene::arrowsOnTags(int base, int count, float scale) {
  for (int k = 0; k < count; ++k) {
    if (engine::Node* t = bodySprite_->getChildByTag(base + k))
      addArrow(k, t, centreOf(t), scale, kPromptTag);
  }
}

// These arrows are the targets themselves: the cleanser and the lotion hit-test the arrows' boxes,
// not anything drawn on the face. Places count from the picture's lower left corner, unlike those
// of addProblem.
void ZOL_FaceCleanScene::placeArrows(const Vec2* at, int count, float scale) {
  const float s = sizeScale;
  for (int k = 0; k < count; ++k) {
    if (promptSlots_[k] != nullptr) continue;
    addArrow(k, bodySprite_, at[k] * s, scale);
    // addArrow can fail to make the sprite, so the slot is read again before the arrow joins the
    // targets.
    if (promptSlots_[k] != nullptr) targetArrows_.pushBack(promptSlots_[k]);
  }
}

void ZOL_FaceCleanScene::showStepPrompt(int step) {
  if (step == kTowel) return;
  // The cleanser and the lotion share this list. It is emptied before the lotion's own arrows go
  // in, so that nothing left from the cleanser can be hit as a place for lotion.
  if (step == kLotion) targetArrows_.clear();
  showPrompt(step);
}

// --- The frame's hooks, through each step's part ---

const ZOL_FaceCleanScene::StepPart& ZOL_FaceCleanScene::stepPart(int step) {
  using K = ZOL_FaceCleanScene;
  // Row i belongs to step i, so the rows must stay in the order of the enum. A null entry is
  // skipped, except in the last column, where null means that the step is complete as soon as the
  // check is asked for.
  static const StepPart kParts[kStepCount] = {
      // move, prompt, pick-up, release, after use, return, completes
      {&K::moveXiMianNai, &K::cleanserPrompt, nullptr, &K::homeAgainReleased, &K::cleanserAfterUse,
       &K::cleanserReturned, &K::cleanserCompletes},
      {&K::moveSpawer, nullptr, nullptr, nullptr, nullptr, nullptr, &K::showerCompletes},
      {&K::moveMaoJin, nullptr, nullptr, &K::homeAgainReleased, nullptr, nullptr, &K::towelCompletes},
      {&K::moveChuDouQi, &K::needlePrompt, nullptr, &K::homeAgainReleased, nullptr, nullptr,
       &K::needleCompletes},
      {&K::moveMianQian, &K::swabPrompt, nullptr, nullptr, &K::swabOrPenAfterUse, &K::swabReturned, nullptr},
      {&K::moveQuHenYanQuan, &K::penPrompt, nullptr, nullptr, &K::swabOrPenAfterUse, &K::penReturned,
       nullptr},
      {&K::moveBiTie, &K::noseStripPrompt, nullptr, nullptr, &K::noseStripAfterUse, nullptr, nullptr},
      {&K::moveShuaZi, &K::maskBrushPrompt, &K::maskBrushPickedUp, &K::maskBrushReleased,
       &K::maskBrushAfterUse, &K::maskBrushReturned, nullptr},
      {&K::moveShuaZi, &K::maskBrushPrompt, &K::maskBrushPickedUp, &K::maskBrushReleased,
       &K::maskBrushAfterUse, &K::maskBrushReturned, nullptr},
      {&K::moveRuiFuLu, &K::lotionPrompt, nullptr, nullptr, &K::lotionAfterUse, &K::lotionReturned, nullptr},
      {&K::moveShuangFuShui, &K::tonerPrompt, nullptr, nullptr, &K::tonerAfterUse, &K::tonerReturned,
       nullptr},
  };
  // A step out of range, such as the -1 for a node that is no tool, gets a part made of nulls, so
  // the methods that call through the table need no range test of their own.
  static const StepPart kNone{};
  return step >= 0 && step < kStepCount ? kParts[step] : kNone;
}

void ZOL_FaceCleanScene::moveTool(int step, VQTouchableSprite* tool) {
  if (auto move = stepPart(step).move) (this->*move)(tool);
}

void ZOL_FaceCleanScene::showPrompt(int step) {
  if (auto prompt = stepPart(step).prompt) (this->*prompt)(step);
}

void ZOL_FaceCleanScene::onPickedUp(int step, VQTouchableSprite* tool) {
  if (auto pickedUp = stepPart(step).pickedUp) (this->*pickedUp)(step, tool);
}

void ZOL_FaceCleanScene::releaseTool(int step, VQTouchableSprite* tool) {
  // The frame's release goes first. homeAgainReleased then stops all the tool's actions and starts
  // its own glide, which would be lost if the order were turned round.
  AfterUseTreatmentScene::releaseTool(step, tool);
  if (auto released = stepPart(step).released) (this->*released)(step, tool);
}

// The after-use call-back; every tool but the nose strip then glides home to
// aftereMoveToTargetCallBack.
void ZOL_FaceCleanScene::afterMoveToTarget(engine::Node* node, engine::Node* target) {
  // The step is found from the node that ran the action. The target is the mask piece for the
  // brushes and the arrow for the lotion, and null for the other tools.
  const int step = stepOf(node);
  if (step < 0) return;
  if (auto afterUse = stepPart(step).afterUse) (this->*afterUse)(step, toolAt(step), target);
}

// Gives back the action without running it, so callers can run it alone or append it after a
// pause. It has to run on the tool itself, because the call-back at its end works out the step
// from the node.
engine::FiniteTimeAction* ZOL_FaceCleanScene::homeAction(int step) {
  using namespace engine;
  return Sequence::create(MoveTo::create(0.3f, restPoint(step)),
                          CallFuncN::create(this, &ZOL_FaceCleanScene::aftereMoveToTargetCallBack), nullptr);
}

// The icon picture goes even when the node is no tool. The step's own return then decides between
// another use and the step check.
void ZOL_FaceCleanScene::aftereMoveToTargetCallBack(engine::Node* node) {
  removeIconPicture();
  const int step = stepOf(node);
  if (step < 0) return;
  if (auto returned = stepPart(step).returned) (this->*returned)(step, toolAt(step));
}

// Steps with a null test ask for the check only after their last use has been counted, so there is
// nothing left to test.
bool ZOL_FaceCleanScene::stepCompletes(int step) const {
  auto completes = stepPart(step).completes;
  return completes == nullptr || (this->*completes)();
}

// The lotion and the toner are already switched off by their own hits, and the needle is switched
// off by setSpriteTouchEnable when it reaches home with its step done.
bool ZOL_FaceCleanScene::switchesOffAtCompletion(int step) const {
  return step != kNeedle && step != kLotion && step != kToner;
}

void ZOL_FaceCleanScene::homeAgainReleased(int step, VQTouchableSprite* tool) {
  using namespace engine;
  // Clears whatever glide the frame's release may have started, so that two moves do not pull at
  // the tool at once.
  tool->stopAllActions();
  tool->runAction(Sequence::create(MoveTo::create(0.3f, restPoint(step)),
                                   CallFuncN::create(this, &ZOL_FaceCleanScene::setSpriteTouchEnable),
                                   nullptr));
  // The towel is checked at the moment of release, not on arrival. By then the wiped drops have
  // their flags cleared, and that is all towelCompletes reads.
  if (step == kTowel && stepCompletes(kTowel)) {
    tool->setTouchEnabled(false);
    afterToolMoveToTarget(nullptr, tool);
  }
}

void ZOL_FaceCleanScene::setSpriteTouchEnable(engine::Node* node) {
  // The glide home can end after the step is done. Without this test the call-back would pass a
  // finished needle or towel on to be enabled again.
  const int step = stepOf(node);
  if ((step == kNeedle || step == kTowel) && isStepDone(step)) {
    toolAt(step)->setTouchEnabled(false);
    return;
  }
  AfterUseTreatmentScene::setSpriteTouchEnable(node);
}

// --- Step 0, the cleanser (xiMianNai): three places, foam on each ---

void ZOL_FaceCleanScene::moveXiMianNai(VQTouchableSprite* tool) {
  using namespace engine;
  // One placement at a time: the flag is set at the hit and cleared in cleanserReturned, so
  // movements in between place nothing.
  if (isStepBusy(kCleanser)) return;
  const Vec2 p = onFace(tool);
  // The list is changed inside this loop, which works only because the method returns straight
  // after the hit.
  for (Node* arrow : targetArrows_) {
    if (!holds(arrow->getBoundingBox(), p)) continue;
    tool->setTouchEnabled(false);
    setStepBusy(kCleanser, true);
    ++useCount_[kCleanser];
    playBoyBiYan();
    // Held through the erase and through changePrompt, since both can give up a reference while
    // the arrow's position and the pointer are still needed here.
    arrow->retain();
    targetArrows_.eraseObject(arrow);
    tool->runAction(Sequence::create(MoveTo::create(0.3f, faceToDesk(arrow->getPosition())),
                                     CallFuncN::create([this](Node* n) { afterMoveToTarget(n, nullptr); }),
                                     nullptr));
    changePrompt(0, arrow);
    arrow->release();
    return;
  }
}

void ZOL_FaceCleanScene::cleanserPrompt(int /*step*/) {
  const Vec2 at[] = {{276, 608}, {208, 460}, {354, 464}};
  placeArrows(at, 3, 0.6f);
}

// Lays 20 to 22 bubbles around the point and adds them to the list that the first shower pass
// rinses. One missing picture ends the whole batch.
void ZOL_FaceCleanScene::makeFoam(const engine::Vec2& q) {
  using namespace engine;
  const long n = r() % 3 + 20;
  for (long k = 0; k < n; ++k) {
    ZOL_Element* bubble = ZOL_Element::spriteWithFileName("face_tool_pp.png");
    if (bubble == nullptr) return;
    const Size sz = bubble->getContentSize();
    // One sign serves both offsets, so bubbles lie up and right or down and left of the point, at
    // most 0.7 of their size away. A bubble 100 wide with sign -1 and a draw of 7 sits 70 to the
    // left.
    const float d = r() % 2 == 0 ? -1.f : 1.f;
    const float dx = d * sz.width * static_cast<float>(r() % 8) * 0.1f;
    const float dy = d * sz.height * static_cast<float>(r() % 8) * 0.1f;
    bubble->setPosition(q.x + dx, q.y + dy);
    foamBubbles_.pushBack(bubble);
    bodySprite_->addChild(bubble, 3);
    bubble->setScale(0);
    // Delays of 0, 0.1 or 0.2 seconds and final scales from 0.6 to 0.89 keep the foam from growing
    // as one block.
    const float delay = static_cast<float>(r() % 3) * 0.1f;
    const float to = static_cast<float>(r() % 30) * 0.01f + 0.6f;
    bubble->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(0.3f, to), nullptr));
  }
}

void ZOL_FaceCleanScene::cleanserAfterUse(int /*step*/, VQTouchableSprite* tool, engine::Node* /*target*/) {
  using namespace engine;
  setToolPicture(tool, "face_xmn_2.png");
  // The tool has just finished gliding to the arrow, so its own position is the place for the foam
  // and no target has to be passed on.
  makeFoam(onFace(tool));
  tool->runAction(Sequence::create(DelayTime::create(0.3f), homeAction(kCleanser), nullptr));
}

void ZOL_FaceCleanScene::cleanserReturned(int /*step*/, VQTouchableSprite* tool) {
  using namespace engine;
  setToolPicture(tool, "face_xzt_xmn.png");
  tool->setScale(0.8f);
  tool->setRotation(0);
  setStepBusy(kCleanser, false);
  // The count went up at the hit. After placements 1 and 2 the tool is switched on again; after
  // the third it stays off and the shower comes in for the foam.
  if (useCountAt(kCleanser) < 3) {
    tool->setTouchEnabled(true);
  } else {
    moveInPenTou();
  }
}

bool ZOL_FaceCleanScene::cleanserCompletes() const {
  return false;  // it ends through its third return
}

// --- Step 1, the shower (spawer, penTou): three passes, the foam, then each mask ---

void ZOL_FaceCleanScene::moveSpawer(VQTouchableSprite* tool) {
  using namespace engine;
  // The height is limited before the point is taken, so the hit area matches where the shower is
  // seen.
  if (tool->getPositionY() > 0.68f * size_.height) tool->setPositionY(0.68f * size_.height);
  const Vec2 n = onFace(tool);
  const float s = sizeScale;
  // The area is 100 by 97 before scaling: 50 to each side of the tool's position, 85 below it and
  // 12 above.
  const Rect nozzle(n.x - 50 * s, n.y - 85 * s, 100 * s, 97 * s);
  if (!isStepDone(kShower)) {
    // The bubbles hit are gathered first and erased afterwards, because erasing from foamBubbles_
    // while looping over it would upset the loop.
    std::vector<Node*> rinsed;
    for (Node* b : foamBubbles_) {
      if (static_cast<ZOL_Element*>(b)->getShow() && b->getBoundingBox().intersectsRect(nozzle))
        rinsed.push_back(b);
    }
    for (Node* b : rinsed) {
      static_cast<ZOL_Element*>(b)->setShow(false);
      b->runAction(ScaleTo::create(0.3f, 0));
      // Leaving the list is what counts as rinsed. The bubble shrinks but keeps its opacity, so if
      // it stayed listed showerCompletes would never succeed; it remains a child of the picture
      // while it shrinks.
      foamBubbles_.eraseObject(b);
    }
  }
  auto* dirt = dynamic_cast<ZOL_Element*>(bodySprite_->getChildByTag(kDirtTag));
  // This method runs at each movement, so the flag is cleared with the hit and the fade starts
  // only once. The dirt is not in any pass list and does not hold a pass up.
  if (dirt != nullptr && dirt->getShow() && dirt->getBoundingBox().intersectsRect(nozzle)) {
    dirt->setShow(false);
    dirt->runAction(FadeOut::create(0.3f));
  }
  // Until the towel is done there is no mask to rinse, and the unseen pieces must not be taken out
  // of their lists.
  if (!isStepDone(kTowel)) return;
  engine::RefVector<Node>& list = isFirstMask_ ? mask1_ : mask2_;
  std::vector<Node*> pieces;
  for (Node* piece : list) {
    // Mask pieces are hit by the tool's position alone, not by the larger area used for foam and
    // dirt.
    if (holds(piece->getBoundingBox(), n)) pieces.push_back(piece);
  }
  for (Node* piece : pieces) {
    static_cast<ZOL_Element*>(piece)->setShow(false);
    piece->runAction(FadeOut::create(0.3f));
    changePrompt(0, piece->getChildByTag(kPromptTag));
    // As with the foam, an empty list ends the pass. The piece itself stays on the face, faded
    // out.
    list.eraseObject(piece);
  }
}

void ZOL_FaceCleanScene::moveInPenTou() {
  // A pass ends with the shower sending itself out again and again; the new pass stops that.
  if (VQTouchableSprite* shower = toolAt(kShower)) shower->stopAllActions();
  AfterUseTreatmentScene::moveInPenTou();
}

// Picks what the current pass has to clear by the shower's use count: the foam below 2, the first
// mask at 2, the second from 3 on.
const engine::RefVector<engine::Node>& ZOL_FaceCleanScene::passList() const {
  if (useCountAt(kShower) >= 3) return mask2_;
  if (useCountAt(kShower) == 2) return mask1_;
  return foamBubbles_;
}

bool ZOL_FaceCleanScene::showerCompletes() const {
  // moveSpawer takes rinsed items off the list, so an empty list completes the pass. Anything
  // still listed holds it open unless it is fully transparent.
  for (engine::Node* n : passList()) {
    if (n->getOpacity() != 0) return false;
  }
  return true;
}

// --- Step 2, the towel (maoJin): eight drops ---

void ZOL_FaceCleanScene::moveMaoJin(VQTouchableSprite* tool) {
  using namespace engine;
  if (isStepDone(kTowel)) return;
  const Vec2 p = onFace(tool);
  const float s = sizeScale;
  // The cloth reaches further right than left: 44 left, 80 right, 67 below and 5 above the tool's
  // position, before scaling.
  const Rect towel(p.x - 44 * s, p.y - 67 * s, 124 * s, 72 * s);
  for (int k = 0; k < 8; ++k) {
    ZOL_Element* d = dropAt(k);
    if (d == nullptr || !d->getShow() || !d->getBoundingBox().intersectsRect(towel)) continue;
    d->setShow(false);
    // A drop may still be fading in when it is wiped. That action is stopped first, or it would go
    // on raising the opacity against the fade-out.
    d->stopAllActions();
    d->runAction(FadeOut::create(0.3f));
  }
}

bool ZOL_FaceCleanScene::towelCompletes() const {
  for (int i = 0; i < 8; ++i) {
    ZOL_Element* d = dropAt(i);
    // By its flag, as the leg's towel: a drop wiped just before the release is still fading.
    if (d != nullptr && d->getShow()) return false;
  }
  return true;
}

ZOL_Element* ZOL_FaceCleanScene::dropAt(int i) const { return dropOnBody(dropTagBase_, i); }

void ZOL_FaceCleanScene::dropsAppears() {
  using namespace engine;
  const Size body = bodySprite_->getContentSize();
  const float kx = QZUtilities::isIpadShow() ? 0.32f : 0.18f;
  const Vec2 base(bodySprite_->getPositionX() - kx * body.width,
                  bodySprite_->getPositionY() - 0.4f * body.height);
  // A set uses eight tags from the base, so a step of ten keeps new drops apart from those of an
  // earlier pass still on the picture. dropAt therefore finds the latest set only.
  dropTagBase_ += 10;
  const float fx[8] = {0.6f, 0.8f, -0.1f, QZUtilities::isIpadShow() ? -0.04f : -0.27f,
                       0.9f, 3.2f, 2.5f,  1.85f};
  const float dy[8] = {50, 60, 20, -18, 20, 23, 40, 0};
  for (int i = 0; i < 8; ++i) {
    ZOL_Element* d = ZOL_Element::spriteWithFileName("face_tool_sd.png");
    if (d == nullptr) continue;
    // The product is cut to a whole number before doubling: 25 times 1.85 is 46.25, which becomes
    // 46 and then 92, and 25 times -0.27 becomes -6 and then -12.
    const float dx = static_cast<float>(static_cast<int>(25 * fx[i]) * 2);
    d->setPosition(base + Vec2(dx, dy[i] * 2));
    d->setOpacity(0);
    bodySprite_->addChild(d, 6, dropTagBase_ + i);
    d->runAction(Spawn::create(FadeIn::create(0.8f), MoveBy::create(0.8f, Vec2(0, -3)), nullptr));
  }
}

void ZOL_FaceCleanScene::dropsDisAppear() { fadeShownDrops(dropTagBase_, 8); }

// --- Step 3, the acne needle (chuDouQi): four spots (quDou) leave marks ---

void ZOL_FaceCleanScene::moveChuDouQi(VQTouchableSprite* tool) {
  using namespace engine;
  const Vec2 p = onFace(tool);
  for (int i = 0; i < 4; ++i) {
    // There is no busy flag and no early exit, so one movement can catch several spots. The
    // cleared flag keeps each spot from being taken twice.
    auto* spot = dynamic_cast<ZOL_Element*>(bodySprite_->getChildByTag(kSpotTag + i));
    if (spot == nullptr || !spot->getShow() || !holds(spot->getBoundingBox(), p)) continue;
    // arrowsOnTags put this spot's arrow in slot i, and changePrompt is given i + 1 for it. The
    // swab and the pen do the same.
    changePrompt(i + 1, nullptr);
    spot->setShow(false);
    spot->runAction(Sequence::create(FadeOut::create(0.3f),
                                     CallFuncN::create([this](Node* n) { afterQuDou(n); }), nullptr));
  }
}

void ZOL_FaceCleanScene::needlePrompt(int /*step*/) { arrowsOnTags(kSpotTag, 4, 0.6f); }

void ZOL_FaceCleanScene::afterQuDou(engine::Node* spot) {
  using namespace engine;
  ZOL_Element* mark = ZOL_Element::spriteWithFileName("face_problem_dh.png");
  // Without the mark's picture the step check is still asked for, so the needle's step does not
  // hang on the last spot.
  if (mark == nullptr) {
    afterToolMoveToTarget(nullptr, toolAt(kNeedle));
    return;
  }
  mark->setPosition(spot->getPosition());
  mark->setOpacity(0);
  // moveMianQian looks for the marks at kMarkTag + i, so kMarkTag has to equal kSpotTag + 50 for
  // the swab to find them.
  bodySprite_->addChild(mark, 5, spot->getTag() + 50);
  // The check is asked for after every spot, once its mark has appeared. This spot has then faded
  // to 0, and the check passes only when the other three have as well.
  mark->runAction(Sequence::create(
      FadeIn::create(0.2f), CallFunc::create([this]() { afterToolMoveToTarget(nullptr, toolAt(kNeedle)); }),
      nullptr));
}

bool ZOL_FaceCleanScene::needleCompletes() const {
  return allGone({kSpotTag, kSpotTag + 1, kSpotTag + 2, kSpotTag + 3});
}

// Reads opacity and not the flag, so a problem that is still fading counts as present. A tag with
// no child counts as gone.
bool ZOL_FaceCleanScene::allGone(std::initializer_list<int> tags) const {
  for (int tag : tags) {
    engine::Node* n = bodySprite_->getChildByTag(tag);
    if (n != nullptr && n->getOpacity() != 0) return false;
  }
  return true;
}

// --- Steps 4 and 5, the cotton swab (mianQian) and the dark-circle pen (quHenYanQuan) ---

void ZOL_FaceCleanScene::moveMianQian(VQTouchableSprite* tool) {
  using namespace engine;
  const Vec2 p = onFace(tool);
  const float s = sizeScale;
  for (int i = 0; i < 4; ++i) {
    auto* mark = dynamic_cast<ZOL_Element*>(bodySprite_->getChildByTag(kMarkTag + i));
    if (mark == nullptr || !mark->getShow() || !holds(mark->getBoundingBox(), p)) continue;
    changePrompt(i + 1, nullptr);
    mark->setShow(false);
    tool->setTouchEnabled(false);
    // Counted per mark and not per trip: if one movement catches two marks, both are counted
    // although the swab goes home once.
    ++useCount_[kSwab];
    mark->runAction(FadeOut::create(0.8f));
    const Vec2 t = faceToDesk(mark->getPosition());
    // One dab goes left, centre, right in 0.3 seconds, and two of them take 0.6. Each call builds
    // a new sequence, so the two in the chain are separate actions.
    auto dab = [&]() {
      return Sequence::create(MoveTo::create(0.1f, Vec2(t.x - 10 * s, t.y)), MoveTo::create(0.1f, t),
                              MoveTo::create(0.1f, Vec2(t.x + 10 * s, t.y)), nullptr);
    };
    // Drops the dabbing begun for an earlier mark in the same movement; the last mark caught
    // decides where the swab works and starts the single trip home.
    tool->stopAllActions();
    tool->runAction(Sequence::create(
        dab(), dab(), CallFuncN::create([this](Node* n) { afterMoveToTarget(n, nullptr); }), nullptr));
  }
}

void ZOL_FaceCleanScene::swabPrompt(int /*step*/) { arrowsOnTags(kMarkTag, 4, 0.6f); }

void ZOL_FaceCleanScene::swabOrPenAfterUse(int step, VQTouchableSprite* tool, engine::Node* /*target*/) {
  using namespace engine;
  tool->runAction(homeAction(step));
}

void ZOL_FaceCleanScene::swabReturned(int /*step*/, VQTouchableSprite* tool) {
  using namespace engine;
  // The needle leaves up to four marks. After the fourth the swab stays off and asks for the step
  // check.
  if (useCountAt(kSwab) < 4) {
    tool->setTouchEnabled(true);
  } else {
    afterToolMoveToTarget(nullptr, tool);
  }
  setToolPicture(tool, "face_xzt_mb.png");
}

void ZOL_FaceCleanScene::moveQuHenYanQuan(VQTouchableSprite* tool) {
  using namespace engine;
  const Vec2 p = onFace(tool);
  const float s = sizeScale;
  for (int i = 0; i < 2; ++i) {
    auto* circle = dynamic_cast<ZOL_Element*>(bodySprite_->getChildByTag(kCircleTag + i));
    if (circle == nullptr || !circle->getShow() || !holds(circle->getBoundingBox(), p)) continue;
    tool->setTouchEnabled(false);
    circle->setShow(false);
    ++useCount_[kPen];
    const Vec2 t = faceToDesk(circle->getPosition());
    auto rub = [&]() {
      return Sequence::create(MoveTo::create(0.1f, Vec2(t.x - 30 * s, t.y)), MoveTo::create(0.1f, t),
                              MoveTo::create(0.1f, Vec2(t.x + 30 * s, t.y)), nullptr);
    };
    tool->stopAllActions();
    // Three rubs of 0.3 seconds take 0.9, just under the circle's fade of 1 second, so the circle
    // pales while the pen works on it.
    tool->runAction(Sequence::create(
        rub(), rub(), rub(), CallFuncN::create([this](Node* n) { afterMoveToTarget(n, nullptr); }), nullptr));
    circle->runAction(FadeOut::create(1.0f));
    changePrompt(i + 1, nullptr);
  }
}

void ZOL_FaceCleanScene::penPrompt(int /*step*/) {
  arrowsOnTags(kCircleTag, 2, 1.0f);
  // The arrow's anchor is its lower left corner, set on the circle's centre. Half a turn about
  // that point lays the first circle's arrow on the opposite side from the second's.
  if (promptSlots_[0] != nullptr) promptSlots_[0]->setRotation(-180);
}

void ZOL_FaceCleanScene::penReturned(int /*step*/, VQTouchableSprite* tool) {
  using namespace engine;
  // One trip for each of the two circles; the count went up at the hit, so after the second the
  // pen stays off.
  if (useCountAt(kPen) < 2) {
    tool->setTouchEnabled(true);
  } else {
    afterToolMoveToTarget(nullptr, tool);
  }
}

// --- Step 6, the nose strip (biTie): peels the blackheads off ---

void ZOL_FaceCleanScene::moveBiTie(VQTouchableSprite* tool) {
  using namespace engine;
  Node* blackheads = bodySprite_->getChildByTag(kBlackheadTag);
  if (blackheads == nullptr || !holds(blackheads->getBoundingBox(), onFace(tool))) return;
  changePrompt(1, nullptr);
  tool->setTouchEnabled(false);
  tool->runAction(Sequence::create(MoveTo::create(0.3f, faceToDesk(blackheads->getPosition())),
                                   CallFuncN::create([this](Node* n) { afterMoveToTarget(n, nullptr); }),
                                   nullptr));
}

void ZOL_FaceCleanScene::noseStripPrompt(int /*step*/) { arrowsOnTags(kBlackheadTag, 1, 0.8f); }

void ZOL_FaceCleanScene::noseStripAfterUse(int /*step*/, VQTouchableSprite* tool, engine::Node* /*target*/) {
  using namespace engine;
  // The strip does not glide home, so it never reaches aftereMoveToTargetCallBack, where the icon
  // picture is removed for the other tools.
  removeIconPicture();
  // The blackheads fade at once while the strip lies over them. After a second the three pictures
  // show it peeling, then it leaves past the right edge, and only then is the step checked.
  tool->runAction(Sequence::create(
      CallFunc::create([this]() { afterMoveBiTie(); }), DelayTime::create(1.0f),
      TreatmentPictures::playOrWait({"face_tool_htt_1.png", "face_tool_htt_2.png", "face_tool_htt_3.png"},
                                    0.3f),
      MoveTo::create(0.3f, Vec2(1.2f * size_.width, 0.4f * size_.height)),
      CallFuncN::create([this](Node* n) { afterToolMoveToTarget(n, toolAt(kNoseStrip)); }), nullptr));
}

void ZOL_FaceCleanScene::afterMoveBiTie() {
  auto* blackheads = dynamic_cast<ZOL_Element*>(bodySprite_->getChildByTag(kBlackheadTag));
  // The flag lets the fade start once, whatever number of times the call-back comes.
  if (blackheads == nullptr || !blackheads->getShow()) return;
  blackheads->setShow(false);
  blackheads->runAction(engine::FadeOut::create(0.3f));
}

// --- Steps 7 and 8, the two mask brushes (shuaZi) ---

void ZOL_FaceCleanScene::moveShuaZi(VQTouchableSprite* tool) {
  using namespace engine;
  const Vec2 p = onFace(tool);
  const engine::RefVector<Node>& list = isFirstMask_ ? mask1_ : mask2_;
  for (Node* n : list) {
    auto* piece = static_cast<ZOL_Element*>(n);
    if (!piece->getShow() || !holds(piece->getBoundingBox(), p)) continue;
    // Here a cleared flag means taken by the brush, not gone: the piece becomes visible after
    // this. The shower therefore goes by list and opacity for the masks and never reads this flag.
    piece->setShow(false);
    tool->setTouchEnabled(false);
    ++useCount_[isFirstMask_ ? kBrush1 : kBrush2];
    const float s = sizeScale;
    const Vec2 t = faceToDesk(piece->getPosition());
    auto dab = [&]() {
      return Sequence::create(MoveTo::create(0.1f, Vec2(t.x - 20 * s, t.y)), MoveTo::create(0.1f, t),
                              MoveTo::create(0.1f, Vec2(t.x + 20 * s, t.y)), nullptr);
    };
    // The piece travels with the call-back as the target, and maskBrushAfterUse fades it in once
    // the dabbing ends. It stays in its list until the shower takes it off.
    tool->runAction(Sequence::create(
        MoveTo::create(0.3f, t), DelayTime::create(0.1f), dab(), dab(),
        CallFuncN::create([this, piece](Node* b) { afterMoveToTarget(b, piece); }), nullptr));
    changePrompt(0, piece->getChildByTag(kPromptTag));
    return;
  }
}

void ZOL_FaceCleanScene::maskBrushPrompt(int step) {
  // Chosen by the step passed in and not by isFirstMask_, which changes only at a pick-up and may
  // still stand for the other brush.
  const engine::RefVector<engine::Node>& pieces = step == kBrush1 ? mask1_ : mask2_;
  for (int k = 0; k < 5 && k < static_cast<int>(pieces.size()); ++k) {
    engine::Node* p = pieces.at(static_cast<std::size_t>(k));
    addArrow(k, p, centreOf(p), 0.7f, kPromptTag);
  }
}

void ZOL_FaceCleanScene::maskBrushPickedUp(int step, VQTouchableSprite* tool) {
  using namespace engine;
  // The strokes and the later rinsing both read this flag. It keeps its value after the brush is
  // back, and that is how the shower knows which mask to take off.
  isFirstMask_ = step == kBrush1;
  // The paint is made at the first pick-up and kept as a child. Later pick-ups only bring back the
  // opacity that the release and the return set to 0.
  if (tool->getChildByTag(kPaintTag) == nullptr) {
    if (Sprite* paint = Sprite::create(step == kBrush1 ? "face_tool_mm_1.png" : "face_tool_mm_2.png")) {
      const Size sz = tool->getContentSize();
      paint->setPosition(0.5f * sz.width, 0.9f * sz.height);
      tool->addChild(paint, 1, kPaintTag);
    }
  }
  if (Node* paint = tool->getChildByTag(kPaintTag)) {
    if (paint->getOpacity() == 0) paint->setOpacity(255);
  }
}

void ZOL_FaceCleanScene::maskBrushReleased(int /*step*/, VQTouchableSprite* tool) {
  using namespace engine;
  if (Node* paint = tool->getChildByTag(kPaintTag)) paint->setOpacity(0);
}

void ZOL_FaceCleanScene::maskBrushAfterUse(int /*step*/, VQTouchableSprite* tool, engine::Node* target) {
  using namespace engine;
  // The piece appears in 0.3 seconds, within the half second the brush still waits, so it is fully
  // visible before the brush leaves.
  if (target != nullptr) target->runAction(FadeIn::create(0.3f));
  tool->runAction(
      Sequence::create(DelayTime::create(0.5f), homeAction(isFirstMask_ ? kBrush1 : kBrush2), nullptr));
}

void ZOL_FaceCleanScene::maskBrushReturned(int step, VQTouchableSprite* tool) {
  using namespace engine;
  // Five pieces make a mask. After the fifth the shower is brought in and the step checked, and
  // the brush stays off; no follow-up row does this for the brushes.
  if (useCountAt(step) == 5) {
    moveInPenTou();
    afterToolMoveToTarget(nullptr, tool);
  } else {
    tool->setTouchEnabled(true);
  }
  tool->setScale(0.6f);
  setStepBusy(step, false);
  setToolPicture(getHolder(step), setUpAt(step)->holderFullPicture);
  tool->setOpacity(0);
  // The paint's own opacity is what the next pick-up tests, so it is cleared separately from the
  // brush's.
  if (Node* paint = tool->getChildByTag(kPaintTag)) paint->setOpacity(0);
}

// --- Step 9, the lotion (ruiFuLu): five placements, each tapped away ---

void ZOL_FaceCleanScene::moveRuiFuLu(VQTouchableSprite* tool) {
  using namespace engine;
  if (isStepBusy(kLotion)) return;
  const Vec2 p = onFace(tool);
  for (Node* arrow : targetArrows_) {
    if (!holds(arrow->getBoundingBox(), p)) continue;
    tool->setTouchEnabled(false);
    setStepBusy(kLotion, true);
    ++useCount_[kLotion];
    // The arrow is not taken off the list here, as the cleanser does, because lotionAfterUse still
    // needs its position for the blob. The busy flag keeps it from being hit twice meanwhile.
    tool->runAction(Sequence::create(
        MoveTo::create(0.3f, faceToDesk(arrow->getPosition())),
        CallFuncN::create([this, arrow](Node* n) { afterMoveToTarget(n, arrow); }), nullptr));
    return;
  }
}

void ZOL_FaceCleanScene::lotionPrompt(int /*step*/) {
  const float s = sizeScale;
  // The state goes round for each placement: 0 a place is to be chosen, 1 a blob waits for the
  // tap, 2 the tapped blob is fading. State 0 shows the five arrows, state 1 a finger on the blob,
  // and slot 5 keeps that finger from being added twice.
  if (lotionTapState_ == 0) {
    const Vec2 at[] = {{276, 594}, {202, 462}, {356, 462}, {282, 510}, {284, 394}};
    placeArrows(at, 5, 0.8f);
  } else if (lotionTapState_ == 1 && !lotionBlobs_.empty() && promptSlots_[5] == nullptr) {
    engine::Node* blob = lotionBlobs_.at(0);
    ZOL_PromptSp* finger = ZOL_PromptSp::spriteWithFileName("ui_shouzhi1.png");
    if (finger == nullptr) return;
    finger->setAnchorPoint(Vec2(0, 1));
    finger->setScale(0.8f);
    const Vec2 at(0, 0.5f * blob->getContentSize().height);
    finger->setPosition(at);
    blob->addChild(finger, 30, kPromptTag);
    finger->promptPlayMoveAnimaton(at + Vec2(40 * s, 0), at - Vec2(20 * s, 0));
    promptSlots_[5] = finger;
  }
}

void ZOL_FaceCleanScene::lotionAfterUse(int /*step*/, VQTouchableSprite* tool, engine::Node* target) {
  using namespace engine;
  // The position is read before the arrow is taken away below. An arrow that has already left the
  // face gives the origin instead.
  const Vec2 q = target != nullptr && target->getParent() != nullptr ? target->getPosition() : Vec2();
  if (target != nullptr) {
    target->retain();
    targetArrows_.eraseObject(target);
    changePrompt(0, target);
    target->release();
  }
  if (ZOL_Element* blob = ZOL_Element::spriteWithFileName("face_tool_ms.png")) {
    // One above the arrows' 30, so the blob covers them. All blobs use the same tag, which works
    // because the lotion is switched on again only when the last one has been tapped away.
    bodySprite_->addChild(blob, 31, kBlobTag);
    lotionBlobs_.pushBack(blob);
    blob->setPosition(q);
    blob->setScale(0);
    blob->runAction(ScaleTo::create(0.3f, 1.0f));
  }
  tool->runAction(Sequence::create(DelayTime::create(0.5f), homeAction(kLotion), nullptr));
}

void ZOL_FaceCleanScene::lotionReturned(int /*step*/, VQTouchableSprite* tool) {
  using namespace engine;
  setStepBusy(kLotion, false);
  // The five placements all pass this test. The scene's touch is switched on for the tap, while
  // the lotion itself stays off until afterRuiFuLu.
  if (useCountAt(kLotion) < 6) {
    lotionTapState_ = 1;
    showPrompt(kLotion);
    setTouchEnabled(true);
  }
  setToolPicture(tool, "face_xzt_rfl.png");
}

bool ZOL_FaceCleanScene::onTouchBegan(engine::Touch* touch, engine::Event* event) {
  using namespace engine;
  const Vec2 p = QZUtilities::getPointInParentNode(touch, bodySprite_->getParent());
  // The touch point is taken in the holder's space and then carried over world space into the
  // picture's, where the blob's box is measured.
  const Vec2 onBody = bodySprite_->convertToNodeSpace(bodySprite_->getParent()->convertToWorldSpace(p));
  if (isStepDone(kBrush2) && lotionTapState_ == 1) {
    Node* blob = bodySprite_->getChildByTag(kBlobTag);
    if (blob != nullptr && holds(blob->getBoundingBox(), onBody) && !isStepDone(kLotion)) {
      // Set before the fade starts, so a second tap on the fading blob does nothing. The scene's
      // touch stays off until afterRuiFuLu.
      lotionTapState_ = 2;
      setTouchEnabled(false);
      changePrompt(0, blob->getChildByTag(kPromptTag));
      lotionBlobs_.eraseObject(blob);
      blob->runAction(Sequence::create(FadeOut::create(0.3f), DelayTime::create(0.3f),
                                       CallFuncN::create([this](Node* n) { afterRuiFuLu(n); }), nullptr));
    }
  }
  // The frame gets the touch in either case, since tools are picked up through it.
  return AfterUseTreatmentScene::onTouchBegan(touch, event);
}

void ZOL_FaceCleanScene::afterRuiFuLu(engine::Node* blob) {
  lotionTapState_ = 0;
  setTouchEnabled(true);
  // After placements 1 to 4 the lotion is switched on for the next place; after the fifth tap the
  // step is checked instead.
  if (useCountAt(kLotion) <= 4) {
    toolAt(kLotion)->setTouchEnabled(true);
  } else {
    afterToolMoveToTarget(nullptr, toolAt(kLotion));
  }
  blob->removeFromParentAndCleanup(true);
}

// --- Step 10, the toner (shuangFuShui): the locked tool, one spray (xiangShui) ---

void ZOL_FaceCleanScene::moveShuangFuShui(VQTouchableSprite* tool) {
  using namespace engine;
  if (isStepDone(kToner) || isStepBusy(kToner)) return;
  // The picture's box in its holder's space against a point in its own space: the hit area is
  // the picture's rectangle shifted by its lower-left corner's place in the holder.
  if (!holds(bodySprite_->getBoundingBox(), onFace(tool))) return;
  changePrompt(1, nullptr);
  tool->setTouchEnabled(false);
  setStepBusy(kToner, true);
  const float s = sizeScale;
  // The toner glides to a fixed point of the face, not to the place where it touched, so the spray
  // comes from the same spot each time.
  tool->runAction(Sequence::create(MoveTo::create(0.3f, faceToDesk(Vec2(447 * s, 440 * s))),
                                   CallFuncN::create([this](Node* n) { afterMoveToTarget(n, nullptr); }),
                                   nullptr));
}

void ZOL_FaceCleanScene::tonerPrompt(int /*step*/) {
  const float s = sizeScale;
  addArrow(0, bodySprite_, Vec2(360, 460) * s, 0.8f);
}

void ZOL_FaceCleanScene::tonerAfterUse(int /*step*/, VQTouchableSprite* tool, engine::Node* /*target*/) {
  using namespace engine;
  xiangShuiEffect();
  const Vec2 at = tool->getPosition();
  const float s = sizeScale;
  // Down 20 and back up takes 0.6 seconds and the way home 0.3. The spray sound runs through this
  // and is ended by tonerReturned.
  tool->runAction(Sequence::create(MoveTo::create(0.3f, Vec2(at.x, at.y - 20 * s)), MoveTo::create(0.3f, at),
                                   homeAction(kToner), nullptr));
}

void ZOL_FaceCleanScene::xiangShuiEffect() {
  VQTouchableSprite* toner = toolAt(kToner);
  if (engine::ParticleSystem* spray = engine::ParticleSystem::create("penwu.plist")) {
    const engine::Size sz = toner->getContentSize();
    spray->setPosition(0.3125f * sz.width, 0.9172932f * sz.height);
    spray->setAutoRemoveOnFinish(true);
    // As a child of the toner the spray follows its movement. Its place is a fraction of the
    // picture, so it holds at any size.
    toner->addChild(spray, -1);
    sprayParticle_ = spray;
  }
  // Played once by hand, because the schedule waits half a second before its first call.
  scheduleXiangshuiSound(0);
  schedule(&ZOL_FaceCleanScene::scheduleXiangshuiSound, 0.5f);
}

void ZOL_FaceCleanScene::scheduleXiangshuiSound(float /*dt*/) {
  // Just the latest sound's number is kept, so tonerReturned can stop only that one; earlier ones
  // have to run out by themselves.
  spraySoundId_ = engine::AudioEngine::getInstance()->playEffect("penwu.mp3");
  ++sprays_;
}

void ZOL_FaceCleanScene::tonerReturned(int /*step*/, VQTouchableSprite* tool) {
  using namespace engine;
  engine::AudioEngine::getInstance()->stopEffect(spraySoundId_);
  // Without this the sound would start again every half second after the toner is home.
  unschedule(&ZOL_FaceCleanScene::scheduleXiangshuiSound);
  setToolPicture(tool, "face_xzt_sfs.png");
  afterToolMoveToTarget(nullptr, tool);
  setStepBusy(kToner, false);
}

// --- Follow-up, end ---

const std::vector<AfterUseTreatmentScene::FollowUp>& ZOL_FaceCleanScene::followUps() const {
  // The cleanser and the two mask brushes go on from their returns.
  static const std::vector<FollowUp> kRows = {
      {kShower, 0, FollowUp::kNextTool, kTowel, true},
      {kShower, 2, FollowUp::kNextTool, kBrush2},
      {kShower, 3, FollowUp::kNextTool, kLotion},
      {kTowel, 0, FollowUp::kNextTool, kNeedle},
      {kNeedle, 0, FollowUp::kNextTool, kSwab},
      {kSwab, 0, FollowUp::kNextTool, kPen},
      {kPen, 0, FollowUp::kPageTwo, kNoseStrip},
      {kNoseStrip, 0, FollowUp::kNextTool, kBrush1},
      {kLotion, 0, FollowUp::kNextTool, kToner, false, true},
      {kToner, 0, FollowUp::kBalloons},
  };
  // The shower's three rows are told apart by their second number, in step with passList: after
  // the foam comes the towel, after pass 2 the second mask brush, after pass 3 the lotion.
  return kRows;
}

void ZOL_FaceCleanScene::CheerfulBalloonActionEnd() {
  // The eyes have been closed since the first cleanser placement. They are opened before the
  // frame's ending runs, because this same picture is handed on to the result scene.
  playZhengYan();
  AfterUseTreatmentScene::CheerfulBalloonActionEnd();
}

// --- The dialogs' answers ---

void ZOL_FaceCleanScene::onAllToolsHavedUsed() { changePrompt(0, nullptr); }

void ZOL_FaceCleanScene::onToolPurchaseSucceeded(int /*tool*/) {
  // Stored before the notification goes out, so a listener that reads the state finds the new
  // value.
  GameSharedService::getGameInstance()->setUnlocked(StoreKeys::kFacePurchase);
  engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_COINS_NUM_CHANGE");
}
