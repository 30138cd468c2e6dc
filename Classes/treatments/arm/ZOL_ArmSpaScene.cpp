/*
 * Runs the arm treatment, in which the player drags one desk tool after another over marks on the
 * arm, from the soap (step 0) to the perfume (step 8). The base class's hooks look up the current
 * step in the table of stepPart, which names the method for each event. A target's opacity doubles
 * as its state: a move method finds a target that still waits, changes its opacity to the next
 * mark and then runs the tool's animation. The smell wisps serve both soap and perfume, and the
 * mask pieces both brush and second shower, so a later step relies on the marks left by an earlier
 * one. Foam, water drops and the mask flags carry the remaining progress between tools.
 */
#include "treatments/arm/ZOL_ArmSpaScene.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "app/toolkit/ZOL_Element.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Random.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/ParticleSystem.h"

using namespace engine;

namespace {

// The pattern must hold exactly one int conversion: "arm_body_rw_%d.png" with 2 gives
// "arm_body_rw_2.png". A result longer than 63 characters is cut short and does not overrun the
// buffer.
std::string numbered(const char* pattern, int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, n);
  return buf;
}

int randomInt() { return engine::rand(); }  // >= 0, from the session's seeded source

const Vec2 kNozzle(32, 682);  // the showers' hit point, in their own space (times s)

// Body space point (x, down y): y measured from the picture's top.
Vec2 fromTop(float x, float yDown, float bodyHeight) {
  // Turns a distance down from the top edge into a height above the bottom. bodyHeight is a
  // content size and is not multiplied again: at sizeScale 1 and a height of 900, yDown 379
  // becomes y 521.
  return Vec2(x * sizeScale, bodyHeight - yDown * sizeScale);
}

}  // namespace

ZOL_ArmSpaScene* ZOL_ArmSpaScene::create() { return engine::createAutoreleased<ZOL_ArmSpaScene>(); }

engine::Scene* ZOL_ArmSpaScene::scene() { return assembleScene(create(), "ui_bg_6.jpg"); }

ZOL_ArmSpaScene::~ZOL_ArmSpaScene() {
  wispList_.clear();
  hairList_.clear();
  pimpleList_.clear();
  deadSkinList_.clear();
  maskList_.clear();
}

// --- Body ---

bool ZOL_ArmSpaScene::initBody() {
  // The body picture is added to this node below, so nothing can go on without it.
  if (!makeBodyNode()) return false;
  // Read once and kept, because the body, the face and the mask positions must all belong to the
  // same client.
  pictureClient_ = pictureClient();
  const int c = pictureClient_;
  bodySprite_ = Sprite::create(numbered("arm_body_rw_%d.png", c));
  if (bodySprite_ == nullptr) {
    logError("ZOL_ArmSpaScene: no body picture for client %d", c);
    return false;
  }
  // Anchored at the middle of its bottom edge, so the picture stands on y 0 and is centred across
  // the width.
  bodySprite_->setAnchorPoint(Vec2(0.5f, 0));
  bodySprite_->setPosition(size_.width * 0.5f, 0);
  bodyNode_->addChild(bodySprite_, 1);
  // The height of the lower picture alone. Positions given from the top are measured from this
  // edge, not from the top of the second picture stacked on it.
  const float bh = bodySprite_->getContentSize().height;

  // The upper half is numbered four above the lower: client 2 uses pictures 2 and 6. Its bottom
  // left corner sits on the lower picture's top edge. When it is missing the body is still
  // accepted.
  if (Sprite* top = Sprite::create(numbered("arm_body_rw_%d.png", c + 4))) {
    top->setAnchorPoint(Vec2(0, 0));
    top->setPosition(0, bh);
    bodySprite_->addChild(top, 0);
  }
  // Face pictures come nine to a client: client 1 starts at 1, client 2 at 10, client 3 at 19. The
  // blink counts on from this number.
  faceBase_ = 9 * (c - 1) + 1;
  faceSprite_ = Sprite::create(numbered("body_bq_%d.png", faceBase_));
  // A missing face does not fail the scene, which is why the face methods further down test for
  // null first.
  if (faceSprite_ != nullptr) {
    faceSprite_->setPosition(fromTop(319, 379, bh));
    faceSprite_->setScale(0.78f);
    bodySprite_->addChild(faceSprite_, 0);
  }
  // Needs bodySprite_, as everything it makes is placed by that picture's height and becomes its
  // child.
  initZangDongXi();
  return true;
}

// Puts the things to be treated on the body and fills the lists that initTool hands to the tools
// as targets. The z values stack them: mask pieces 0, wisps 2, hair 4, pimples and dead skin 5,
// with the drops later at 6.
void ZOL_ArmSpaScene::initZangDongXi() {
  const float bh = bodySprite_->getContentSize().height;
  const int c = pictureClient_;
  // The mask pieces shift by a few points with the client's body picture: client 4 gets 149 and
  // 507, client 2 gets 148 and 508, the others 146 and 508.
  const float x1 = c == 4 ? 149 : (c == 2 ? 148 : 146);
  const float x2 = c == 4 ? 507 : 508;
  maskPiece1_ = Sprite::create("arm_tool_mm_1.png");
  maskPiece2_ = Sprite::create("arm_tool_mm_2.png");
  if (maskPiece1_ != nullptr) {
    maskPiece1_->setPosition(fromTop(x1, 399, bh));
    // Invisible until the brush fades it in. For this reason the brush has a waiting mark of its
    // own in targetWaits.
    maskPiece1_->setOpacity(0);
    bodySprite_->addChild(maskPiece1_, 0);
  }
  if (maskPiece2_ != nullptr) {
    maskPiece2_->setPosition(fromTop(x2, 355, bh));
    maskPiece2_->setOpacity(0);
    bodySprite_->addChild(maskPiece2_, 0);
  }
  maskList_.pushBack(maskPiece1_);
  maskList_.pushBack(maskPiece2_);

  struct Placed {
    std::string picture;
    float x, y;
  };
  // An element whose picture fails to load is left out of both the body and the list, so a list
  // can be shorter than its table and a step then asks for fewer hits.
  auto addFamily = [&](const std::vector<Placed>& items, int z, engine::RefVector<Node>& list) {
    for (const Placed& p : items) {
      ZOL_Element* e = ZOL_Element::spriteWithFileName(p.picture.c_str());
      if (e == nullptr) continue;  // logged by the element
      e->setPosition(fromTop(p.x, p.y, bh));
      bodySprite_->addChild(e, z);
      list.pushBack(e);
    }
  };
  addFamily({{"arm_problem_hm_1.png", 183, 587}, {"arm_problem_hm_2.png", 475, 583}}, 4, hairList_);
  addFamily(
      {{"arm_problem_d.png", 120, 404}, {"arm_problem_d.png", 198, 513}, {"arm_problem_d.png", 502, 484}}, 5,
      pimpleList_);
  addFamily({{"arm_problem_sp_1.png", 114, 342}, {"arm_problem_sp_2.png", 530, 386}}, 5, deadSkinList_);
  initChouQi();
}

void ZOL_ArmSpaScene::initChouQi() {
  // The three pictures are written twice so that a cycle can start at any of them without wrapping
  // the index: start 2 plays pictures 3, 1, 2.
  static const char* const kCycle[] = {"chouqi1.png", "chouqi2.png", "chouqi3.png",
                                       "chouqi1.png", "chouqi2.png", "chouqi3.png"};
  const Vec2 places[] = {Vec2(186, 385), Vec2(470, 396)};  // from the picture's bottom
  for (int i = 0; i < 2; ++i) {
    Sprite* wisp = Sprite::create("chouqi1.png");
    if (wisp == nullptr) {
      logError("ZOL_ArmSpaScene: no smell wisp picture");
      continue;
    }
    // These heights already count from the bottom, so they are only scaled and do not go through
    // fromTop.
    wisp->setPosition(places[i].x * sizeScale, places[i].y * sizeScale);
    // The first wisp carries kWispTag itself. moveXiangShui uses that to tell which side the
    // perfume comes from.
    bodySprite_->addChild(wisp, 2, kWispTag + i);
    wispList_.pushBack(wisp);
    wisp->setAnchorPoint(Vec2(0.620253f, 0.123810f));
    // A size between 0.60 and 1.00: a draw of 75 leaves 34 after the modulo, which gives 0.94.
    wisp->setScale(static_cast<float>(60 + randomInt() % 41) * 0.01f);
    // A random first picture keeps the two wisps from always moving in step.
    const int k = randomInt() % 3;
    Animation* cycle = Animation::create();
    for (int f = k; f < k + 3; ++f) cycle->addSpriteFrameWithFile(kCycle[f]);
    cycle->setDelayPerUnit(0.2f);
    wisp->runAction(RepeatForever::create(Animate::create(cycle)));
  }
}

// One blink, called directly and also by the scheduler, which is why it takes a time it does not
// use. Running face actions are stopped first so that two animations never change the picture
// against each other.
void ZOL_ArmSpaScene::playBoyZhaYanAnimation(float /*elapsed*/) {
  if (faceSprite_ == nullptr) return;
  faceSprite_->stopAllActions();
  Animation* blink = Animation::create();
  const int b = faceBase_;
  // Goes up two pictures and back, ending where it began: base 10 shows 10, 11, 12, 11, 10. At 0.2
  // s each that is one second, shorter than the pauses it is scheduled with.
  for (int k : {b, b + 1, b + 2, b + 1, b}) blink->addSpriteFrameWithFile(numbered("body_bq_%d.png", k));
  blink->setDelayPerUnit(0.2f);
  faceSprite_->runAction(Animate::create(blink));
}

void ZOL_ArmSpaScene::setUpAfterTools() {
  playBoyZhaYanAnimation(0);
  // Drawn once, 3, 4 or 5 seconds, and then used for every later blink of this schedule.
  blinkInterval_ = static_cast<float>(3 + randomInt() % 3);
  schedule(&ZOL_ArmSpaScene::playBoyZhaYanAnimation, blinkInterval_);
}

// --- Tool desk ---

bool ZOL_ArmSpaScene::initTool() {
  const float W = size_.width;
  const float H = size_.height;
  const float s = sizeScale;
  const float stripH = deskStrip_ != nullptr ? deskStrip_->getContentSize().height : 0.f;
  if (deskStrip_ == nullptr) logError("ZOL_ArmSpaScene: no desk strip; the showers rest at the bottom");

  // The dish stands on the first page at once, while the bowl starts beyond the right edge at 1.2
  // times the width. Both are required, because the soap and brush positions are derived from
  // them.
  soapDish_ = addHolder("arm_xzt_fz.png", Vec2(0.15f * W, 0.18f * H), 2, false);
  maskBowl_ = addHolder("arm_xzt_mm_1.png", Vec2(1.2f * W, 0.165f * H), 2, true);
  if (soapDish_ == nullptr || maskBowl_ == nullptr) return false;
  // Must be set before the points below are measured, since a new anchor shifts the picture around
  // its position.
  maskBowl_->setAnchorPoint(Vec2(0.512821f, 0.475f));
  const Vec2 bowlDesk(0.53f * W, 0.165f * H);
  Node* desk = getSubLayer(kDeskLayer);
  // The brush lies at a fixed point of the bowl, so its two positions are read off the bowl: here
  // where the bowl starts, and again after moving it to its desk place. At width 640 the bowl's x
  // goes from 768 to 339.2.
  const Vec2 brushStart = pointIn(maskBowl_, Vec2(80 * s, 76 * s), desk);
  maskBowl_->setPosition(bowlDesk);
  const Vec2 brushDesk = pointIn(maskBowl_, Vec2(80 * s, 76 * s), desk);
  // Back to the starting place, as the move was only made to measure the brush's desk position.
  maskBowl_->setPosition(1.2f * W, 0.165f * H);
  const Vec2 soapDesk = pointIn(soapDish_, Vec2(78 * s, 55 * s), desk);

  const Vec2 showerAnchor(0.368098f, 0.640921f);
  const Vec2 offRight(1.2f * W, stripH);

  // Filled in step order, soap first and perfume last. No step number is passed along, so this
  // order has to match the rows in stepPart.
  std::vector<ToolSetUp> tools;
  ToolSetUp soap = makeToolSetUp("arm_tool_fz.png", nullptr, "tst_ts_47.png", Vec2(0.5f, 0.5f), soapDesk);
  soap.tinted = false;
  soap.holder = soapDish_;
  soap.holderFullPicture = "arm_xzt_fz.png";
  soap.holderEmptyPicture = "arm_xzt_fz_2.png";
  // The address of the list is kept, not its contents, so wisps that the perfume later takes out
  // of the list are gone for the tools as well.
  soap.targets = &wispList_;
  tools.push_back(soap);

  ToolSetUp shower =
      makeShowerSetUp("arm_tool_sg.png", nullptr, "tst_ts_48.png", showerAnchor, Vec2(W, stripH));
  // Waits off-screen on the right until glideShowerIn brings it to its home at the right edge.
  shower.startPosition = offRight;
  shower.movesWithPage = false;
  tools.push_back(shower);

  tools.push_back(makeToolSetUp("arm_xzt_mj.png", "foot_tool_mj.png", "tst_ts_49.png",
                                Vec2(0.268293f, 0.941176f), Vec2(0.4f * W, 0.25f * H)));

  // The razor, the pimple tool and the dead-skin tool: a family each, arrows at -45.
  struct Picker {
    const char* desk;
    const char* hand;
    const char* tip;
    Vec2 anchor;
    Vec2 home;
    engine::RefVector<Node>* targets;
    int page;
  };
  const Picker pickers[] = {
      {"arm_xzt_gmd.png", "arm_tool_gmd.png", "tst_ts_50.png", Vec2(0.5f, 0.909639f),
       Vec2(0.67f * W, 0.24f * H), &hairList_, 1},
      {"arm_xzt_qd.png", "arm_tool_qdz.png", "tst_ts_51.png", Vec2(0.471429f, 0.895833f),
       Vec2(0.84f * W, 0.24f * H), &pimpleList_, 1},
      {"arm_xzt_wgc.png", "arm_tool_wgc.png", "tst_ts_52.png", Vec2(0.431818f, 0.559701f),
       Vec2(0.2f * W, 0.18f * H), &deadSkinList_, 2},
  };
  // The three tools differ only in the table's values. The dead-skin tool is the one on page 2.
  for (const Picker& p : pickers) {
    ToolSetUp picker = makeToolSetUp(p.desk, p.hand, p.tip, p.anchor, p.home);
    picker.targets = p.targets;
    picker.arrowRotation = -45;
    picker.page = p.page;
    if (p.page == 2) picker.startPosition = Vec2(1.2f * W, p.home.y);  // off-screen right until its page
    tools.push_back(picker);
  }

  ToolSetUp brush = makeToolSetUp("arm_tool_mms.png", nullptr, "tst_ts_53.png", Vec2(0.5f, 1), brushDesk);
  // Starts in the off-screen bowl and has its home in the bowl's desk place, so that brush and
  // bowl belong together in both positions.
  brush.startPosition = brushStart;
  brush.page = 2;
  brush.tinted = false;
  brush.restRotation = -135;
  brush.holder = maskBowl_;
  brush.holderFullPicture = "arm_xzt_mm_1.png";
  brush.holderEmptyPicture = "arm_xzt_mm.png";
  brush.holderDeskPosition = bowlDesk;
  brush.targets = &maskList_;
  brush.arrowRotation = -45;
  tools.push_back(brush);

  // Its arrows are the arm's own (showPrompt), on the mask pieces.
  ToolSetUp shower2 =
      makeShowerSetUp("arm_tool_sg.png", nullptr, "tst_ts_54.png", showerAnchor, Vec2(W, stripH));
  shower2.startPosition = offRight;
  shower2.page = 2;
  shower2.movesWithPage = false;
  // The same two pieces the brush has painted. They are told apart by opacity, not by separate
  // lists.
  shower2.targets = &maskList_;
  shower2.arrowRotation = -45;
  tools.push_back(shower2);

  ToolSetUp perfume = makeToolSetUp("arm_xzt_xs.png", "arm_tool_xs.png", "tst_ts_55.png",
                                    Vec2(0.157895f, 0.926471f), Vec2(0.8f * W, 0.22f * H));
  perfume.startPosition = Vec2(1.2f * W, 0.22f * H);
  perfume.page = 2;
  // Shared with the soap. By this step the wisps carry the soap's mark, which targetWaits accepts
  // for the perfume.
  perfume.targets = &wispList_;
  tools.push_back(perfume);
  // One tool that cannot be made fails the whole desk, so the code below can use toolAt without
  // testing for null.
  for (const ToolSetUp& setUp : tools) {
    if (addTool(setUp) == nullptr) {
      logError("ZOL_ArmSpaScene: the desk is incomplete");
      return false;
    }
  }
  toolsSwitchedTogether_ = {kShower, kTowel, kSoap};

  VQTouchableSprite* brushTool = toolAt(kBrush);
  const Size bs = brushTool->getContentSize();
  // The rectangle reaches 20 points past the picture at the bottom and at the top: a brush 100
  // high gets the range from -20 to 120.
  brushTool->setRect(Rect(0, -20, bs.width, bs.height + 40));
  // A child of the brush, so it moves and turns with it. It shows from the pick-up until the
  // strokes end.
  brushPaste_ = Sprite::create("arm_tool_mmg.png");
  if (brushPaste_ != nullptr) {
    brushPaste_->setPosition(27 * s, bs.height - 16 * s);
    brushPaste_->setOpacity(0);
    brushTool->addChild(brushPaste_, 1);
  }
  setLockedTool(kBrush, kUnlockKey, maskBowl_, 2);
  // The soap is step 0, so it is the tool to switch on when the desk is first built.
  setToolStatus(true, toolAt(kSoap));
  return true;
}

// --- The frame's hooks, through each step's part ---

const ZOL_ArmSpaScene::StepPart& ZOL_ArmSpaScene::stepPart(int step) {
  using K = ZOL_ArmSpaScene;
  // The row number is the step, so a new row must go in at its step's place. A null entry means no
  // action for move, pick-up and prompt, and the base class's behaviour for release, desk check
  // and family treated. The razor, for example, has its own release, while the pimple tool uses
  // the inherited one.
  static const StepPart kParts[kStepCount] = {
      // move, pick-up, prompt, release, desk check, family treated
      {&K::moveXiangZao, nullptr, &K::wispPrompt, nullptr, nullptr, &K::soapFamilyTreated},
      {&K::movePenTou, &K::showerPickedUp, nullptr, &K::showerReleased, &K::showerDeskCheck, nullptr},
      {&K::wipeDrops, nullptr, &K::towelPrompt, nullptr, &K::towelDeskCheck, nullptr},
      {&K::moveGuaMaoDao, nullptr, &K::familyPrompt, &K::razorReleased, nullptr, nullptr},
      {&K::moveQuDou, nullptr, &K::familyPrompt, nullptr, nullptr, nullptr},
      {&K::moveQuSiPi, nullptr, &K::familyPrompt, nullptr, nullptr, nullptr},
      {&K::moveMianMoShua, &K::brushPickedUp, &K::maskPrompt, nullptr, nullptr, &K::brushFamilyTreated},
      {&K::movePenTou1, nullptr, &K::maskPrompt, &K::showerReleased, &K::showerDeskCheck, nullptr},
      {&K::moveXiangShui, nullptr, &K::wispPrompt, nullptr, nullptr, nullptr},
  };
  // An all-null row for steps outside the table, such as -1, which lets callers use the result
  // without checking the range.
  static const StepPart kNone{};
  return step >= 0 && step < kStepCount ? kParts[step] : kNone;
}

void ZOL_ArmSpaScene::moveTool(int step, VQTouchableSprite* tool) {
  if (auto move = stepPart(step).move) (this->*move)(tool);
}

void ZOL_ArmSpaScene::onPickedUp(int step, VQTouchableSprite* /*tool*/) {
  if (auto pickedUp = stepPart(step).pickedUp) (this->*pickedUp)();
}

void ZOL_ArmSpaScene::showPrompt(VQTouchableSprite* tool) {
  // Callers have removed the old arrows already; removing again keeps none behind if one did not.
  changePrompt();
  const int step = stepOf(tool);
  if (auto prompt = stepPart(step).prompt) (this->*prompt)(step);  // the showers show none
}

// A step's own release replaces the inherited one completely, so it has to clear arrows and tip
// and send the tool home itself.
void ZOL_ArmSpaScene::releaseTool(int step, VQTouchableSprite* tool) {
  if (auto released = stepPart(step).released) {
    (this->*released)(step, tool);
    return;
  }
  TreatmentScene::releaseTool(step, tool);
}

DeskReturnTreatmentScene::DeskCheck ZOL_ArmSpaScene::deskCheck(int step) const {
  if (auto check = stepPart(step).deskCheck) return (this->*check)();
  return DeskReturnTreatmentScene::deskCheck(step);
}

// Soap and brush replace the inherited reaction: they call in a shower first, and their step is
// finished when it arrives.
void ZOL_ArmSpaScene::onFamilyTreated(int step) {
  if (auto treated = stepPart(step).familyTreated) {
    (this->*treated)();
    return;
  }
  DeskReturnTreatmentScene::onFamilyTreated(step);
}

bool ZOL_ArmSpaScene::targetWaits(int step, Node* target) const {
  // A null entry never waits. promptOnFamily relies on this test before it uses the target.
  if (target == nullptr) return false;
  switch (step) {
    case kBrush:
      return target->getOpacity() == kMaskWaiting;
    case kPerfume:
      // The soap has already lowered or changed these wisps to kHit, so the perfume looks for that
      // mark and upwards, not for kWaiting.
      return target->getOpacity() >= kHit;
    default:
      return target->getOpacity() == kWaiting;
  }
}

Vec2 ZOL_ArmSpaScene::hitPointWorld(int step) const {
  // A shower works where its water comes out, which is not the point the base class would use.
  if (step == kShower || step == kShower2) {
    if (VQTouchableSprite* shower = toolAt(step)) return nozzleWorld(shower);
  }
  return TreatmentScene::hitPointWorld(step);
}

Vec2 ZOL_ArmSpaScene::tipPicturePosition(int step, Sprite* tip) const {
  if (step == kBrush || step == kShower2) {
    const Size sz = tip->getContentSize();
    // Lifts the picture 200 scaled points above its usual middle: at sizeScale 1 a tip of 100 by
    // 60 is placed at (50, 230).
    return Vec2(sz.width * 0.5f, sz.height * 0.5f + 200 * sizeScale);
  }
  return TreatmentScene::tipPicturePosition(step, tip);
}

void ZOL_ArmSpaScene::restoreDeskLook(int step) {
  DeskReturnTreatmentScene::restoreDeskLook(step);
  // The pick-up shows the paste even if the brush then touches nothing, so it has to be hidden
  // again when the brush is back.
  if (step == kBrush && brushPaste_ != nullptr) brushPaste_->setOpacity(0);
}

void ZOL_ArmSpaScene::promptOnFamily(int step, const engine::RefVector<Node>& list, float rotation) {
  for (Node* t : list) {
    // The arrow is added to the target's parent because the target's position is given in that
    // parent's space.
    if (targetWaits(step, t)) addPromptArrowAt(t->getParent(), t->getPosition(), rotation);
  }
}

// The soap and the perfume: on the smell wisps.
void ZOL_ArmSpaScene::wispPrompt(int step) {
  if (isStepPending(step)) promptOnFamily(step, wispList_, 0);
}

// The razor, the pimple tool and the dead-skin tool: on their family.
void ZOL_ArmSpaScene::familyPrompt(int step) {
  // Reads the list from the tool's set-up, so one method serves three steps. Any step given this
  // prompt in the table must have targets set.
  if (isStepPending(step)) promptOnFamily(step, *setUpAt(step)->targets, -45);
}

// --- Step 0, the soap (xiangZao): the smell wisps, then the shower glides in ---

void ZOL_ArmSpaScene::moveXiangZao(VQTouchableSprite* soap) {
  // Each drag treats one wisp: the first hit ends the drag, and the soap must be picked up again
  // for the next.
  if (!isStepPending(kSoap)) return;
  Node* wisp = findHitTarget(kSoap);
  if (wisp == nullptr) return;
  // Marked before the animation starts, so that further move events cannot find the same wisp.
  wisp->setOpacity(kHit);  // it keeps its animation
  // Ends the drag, as the finger would otherwise pull against the actions that now move the soap.
  soap->setTouchEnabled(false);
  removeIconPicture();
  changePrompt();
  // The wisp is placed in the body's space and the soap in the desk's, so the point must be
  // converted before moving there.
  const Vec2 there = pointIn(wisp->getParent(), wisp->getPosition(), soap->getParent());
  const float s = sizeScale;
  // The rubbing goes up 50, down 100, up 100 and down 50, which adds up to zero and leaves the
  // soap on the wisp. With the approach it takes 0.1 + 4 x 0.3 = 1.3 s.
  soap->runAction(Sequence::create(
      MoveTo::create(0.1f, there), MoveBy::create(0.3f, Vec2(0, 50 * s)),
      MoveBy::create(0.3f, Vec2(0, -100 * s)), MoveBy::create(0.3f, Vec2(0, 100 * s)),
      MoveBy::create(0.3f, Vec2(0, -50 * s)),
      CallFunc::create([this, soap, wisp] { xiangZaoAnimationEndCallback(soap, wisp); }), nullptr));
}

void ZOL_ArmSpaScene::xiangZaoAnimationEndCallback(Node* soap, Node* wisp) {
  if (soap == nullptr || wisp == nullptr || wisp->getParent() == nullptr) return;
  // The foam left here is what the first shower has to rinse away: its release checks whether any
  // remains.
  water().addFoamAround(pointIn(wisp->getParent(), wisp->getPosition(), bodyNode_));
  toolBusy_ = false;
  soap->setRotation(0);
  sendHome(kSoap, 0.5f, true);
}

// Does not finish the soap step yet. penTouMoveToInitPtEndCallback does that once the shower is in
// place, so the next step never starts without its tool.
void ZOL_ArmSpaScene::soapFamilyTreated() { glideShowerIn(kShower); }

// --- Steps 1 and 7, the shower (penTou): its two passes, decided at the release ---

Vec2 ZOL_ArmSpaScene::nozzleWorld(const Node* shower) const {
  return shower->convertToWorldSpace(Vec2(kNozzle.x * sizeScale, kNozzle.y * sizeScale));
}

// The same nozzle point as in nozzleWorld, but left in the shower's own space.
Vec2 ZOL_ArmSpaScene::waterPoint(const VQTouchableSprite* /*shower*/) const {
  return Vec2(kNozzle.x * sizeScale, kNozzle.y * sizeScale);
}

void ZOL_ArmSpaScene::movePenTou(VQTouchableSprite* shower) {
  // Keeps the shower from being dragged above 442 scaled points. It comes before the nozzle is
  // read, so rinsing follows the corrected position: at sizeScale 1 a drag to 500 counts as 442.
  if (shower->getPositionY() > 442 * sizeScale) shower->setPositionY(442 * sizeScale);
  if (!isStepPending(kShower)) return;
  water().rinseFoamAt(nozzleWorld(shower));
}

// Drops from an earlier release fade when the shower is taken up again, as a new set follows at
// the next release.
void ZOL_ArmSpaScene::showerPickedUp() { dropsDisAppear(); }

void ZOL_ArmSpaScene::showerReleased(int step, VQTouchableSprite* tool) {
  changePrompt();
  removeIconPicture();
  // Stopped before the outcome is decided, so no water runs while the shower leaves or goes home.
  water().stopShower(tool);
  // The first shower leaves drops at every release, even with foam remaining. They are the towel's
  // work in the next step.
  if (step == kShower) dropsAppears(false);
  // The first pass is done when no foam is left, the second when both mask pieces are rinsed.
  // Otherwise the shower goes home and can be picked up to continue.
  const bool done = step == kShower ? water().foam().empty() : maskRinsed_[0] && maskRinsed_[1];
  if (done) {
    leaveDesk(step);
    afterMovetooTarget(nullptr, tool);
  } else {
    sendHome(step, 0.3f, true);
  }
}

DeskReturnTreatmentScene::DeskCheck ZOL_ArmSpaScene::showerDeskCheck() const {
  return DeskCheck::kCompletesElsewhere;  // decided at the release
}

void ZOL_ArmSpaScene::leaveDesk(int step) {
  VQTouchableSprite* shower = toolAt(step);
  // Off first, so the shower cannot be caught while it slides out past the right edge.
  shower->setTouchEnabled(false);
  shower->runAction(MoveTo::create(0.3f, Vec2(1.2f * size_.width, 0.2f * size_.height)));
}

void ZOL_ArmSpaScene::glideShowerIn(int step) {
  VQTouchableSprite* shower = toolAt(step);
  shower->runAction(Sequence::create(glideHomeAction(step, 0.3f, false),
                                     CallFuncN::create(this, &ZOL_ArmSpaScene::penTouMoveToInitPtEndCallback),
                                     nullptr));
}

// The arriving shower tells which step to finish: the first one completes the soap, the second the
// brush. The tool handed on is therefore the previous step's, not the shower.
void ZOL_ArmSpaScene::penTouMoveToInitPtEndCallback(Node* shower) {
  if (shower == toolAt(kShower)) {
    afterMovetooTarget(nullptr, toolAt(kSoap));
  } else if (shower == toolAt(kShower2)) {
    afterMovetooTarget(nullptr, toolAt(kBrush));
  }
}

// Applies to the second shower alone, which also needs the foam to be gone. Other steps pass
// straight through.
bool ZOL_ArmSpaScene::stepMayComplete(int step) const { return step != kShower2 || water().foam().empty(); }

void ZOL_ArmSpaScene::movePenTou1(VQTouchableSprite* shower) {
  if (shower->getPositionY() > 442 * sizeScale) shower->setPositionY(442 * sizeScale);
  if (!isStepPending(kShower2)) return;
  const Vec2 nozzle = nozzleWorld(shower);
  // Only a piece at the waiting mark can be rinsed, and at most one per move event, with piece 1
  // tested first.
  if (maskPiece1_ != nullptr && maskPiece1_->getOpacity() == kWaiting && boxHolds(maskPiece1_, nozzle)) {
    rinseMask(1);
  } else if (maskPiece2_ != nullptr && maskPiece2_->getOpacity() == kWaiting &&
             boxHolds(maskPiece2_, nozzle)) {
    rinseMask(2);
  }
}

// i counts from 1 while the flags count from 0, so piece 2 sets maskRinsed_[1].
void ZOL_ArmSpaScene::rinseMask(int i) {
  Sprite* piece = getMaskPiece(i);
  piece->setOpacity(kHit);
  removeIconPicture();
  changePrompt();
  // The fade below keeps changing the opacity, so this flag, and not the opacity, is the lasting
  // record that showerReleased reads.
  maskRinsed_[i - 1] = true;
  piece->runAction(FadeOut::create(0.7f));
}

// Replaces any earlier set with three new drops. The old ones are removed first, since the new set
// reuses their tags and a lookup by tag could find the wrong drop.
void ZOL_ArmSpaScene::dropsAppears(bool fadeAway) {
  if (bodySprite_ == nullptr) return;
  // Before the first set there are no drops: tags 0..2 would name other children.
  if (dropTagBase_ != 0) {
    for (int i = 0; i < 3; ++i) bodySprite_->removeChildByTag(dropTagBase_ + i, true);
  }
  dropTagBase_ = kDropTagBase;
  const float s = sizeScale;
  const Vec2 base[] = {Vec2(192 * s, 386 * s), Vec2(310 * s, 390 * s), Vec2(454 * s, 385 * s)};
  for (int i = 0; i < 3; ++i) {
    ZOL_Element* drop =
        ZOL_Element::spriteWithFileName(numbered("foot_tool_sz_%d.png", 1 + randomInt() % 3).c_str());
    // The tag of a drop that could not be made stays unused, so code that fetches drops by tag
    // must expect null.
    if (drop == nullptr) continue;
    float dx = 0;
    float dy = 0;
    // Each drop is scattered around its own base point. At sizeScale 1, draws of 7 and 4 put drop
    // 0 at (192 + 17, 386 + 4) = (209, 390). The second shifts down by 30 to 39, and the third
    // goes 30 to the left.
    switch (i) {
      case 0:
        dx = 10 * s + static_cast<float>(randomInt() % 10) * s;
        dy = static_cast<float>(randomInt() % 6) * s;
        break;
      case 1:
        dx = static_cast<float>(randomInt() % 10) * s;
        dy = -30 * s - static_cast<float>(randomInt() % 10) * s;
        break;
      default:
        dx = -30 * s;
        dy = -static_cast<float>(randomInt() % 10) * s;
        break;
    }
    // The casts drop the fraction towards zero, so an offset of -31.5 becomes -31.
    drop->setPosition(base[i].x + static_cast<float>(static_cast<int>(dx)),
                      base[i].y + static_cast<float>(static_cast<int>(dy)));
    // One of 1.0, 1.1, 1.2 or 1.3.
    drop->setScale(1.0f + 0.1f * static_cast<float>(randomInt() % 4));
    drop->setOpacity(0);
    bodySprite_->addChild(drop, 6, kDropTagBase + i);
    FiniteTimeAction* in = Spawn::create(FadeIn::create(0.8f), MoveBy::create(0.8f, Vec2(0, -3)), nullptr);
    // With fadeAway the drops vanish by themselves after appearing. The shower passes false, so
    // they stay for the towel.
    if (fadeAway) {
      drop->runAction(Sequence::create(in, FadeOut::create(0.8f), nullptr));
    } else {
      drop->runAction(in);
    }
  }
}

void ZOL_ArmSpaScene::dropsDisAppear() {
  // Without a point, fadeDrops is asked for the whole set. The towel passes one to limit it to the
  // drops it touches.
  if (dropTagBase_ != 0) water().fadeDrops(dropTagBase_);
}

// --- Step 2, the towel: wipes the drops ---

void ZOL_ArmSpaScene::wipeDrops(VQTouchableSprite* towel) {
  if (dropTagBase_ == 0) return;  // no drops yet
  const Vec2 at = hitPointWorld(kTowel);
  // A count of zero means nothing was wiped, and the arrows can stay as they are. Otherwise they
  // are drawn again for the drops that remain.
  if (water().fadeDrops(dropTagBase_, &at) == 0) return;
  changePrompt();
  showPrompt(towel);
}

void ZOL_ArmSpaScene::towelPrompt(int /*step*/) {
  for (int i = 0; i < 3; ++i) {
    ZOL_Element* drop = dropAt(i);
    // An arrow goes only to a drop that exists and has not been wiped yet.
    if (drop != nullptr && drop->getShow()) addPromptArrowAt(bodySprite_, drop->getPosition(), -45);
  }
}

DeskReturnTreatmentScene::DeskCheck ZOL_ArmSpaScene::towelDeskCheck() const {
  // The towel has no target list, so its step stays open for as long as a drop is still shown.
  return anyDropShown() ? DeskCheck::kFamilyWaits : DeskCheck::kFamilyTreated;
}

ZOL_Element* ZOL_ArmSpaScene::dropAt(int i) const {
  return dropTagBase_ != 0 ? water().dropAt(dropTagBase_, i) : nullptr;  // no drops before the first set
}

bool ZOL_ArmSpaScene::anyDropShown() const { return dropTagBase_ != 0 && water().anyDropShown(dropTagBase_); }

// --- Step 3, the razor (guaMaoDao): the hair tufts ---

void ZOL_ArmSpaScene::moveGuaMaoDao(VQTouchableSprite* razor) {
  // Unlike the other two pickers, the razor also waits while a tool is busy.
  if (!isStepPending(kRazor) || toolBusy_) return;
  Node* tuft = findHitTarget(kRazor);
  if (tuft == nullptr) return;
  markHit(kRazor, tuft);
  const Size ts = tuft->getContentSize();
  // The middle of the tuft's top edge, where the stroke begins. It then runs down by the tuft's
  // height, ending at its lower edge.
  const Vec2 top = pointIn(tuft, Vec2(ts.width * 0.5f, ts.height), razor->getParent());
  razor->runAction(Sequence::create(
      MoveTo::create(0.2f, top), MoveBy::create(0.2f, Vec2(0, -ts.height)),
      CallFunc::create([this, razor, tuft] { guaMaoDaoMoveToTargetCallback(razor, tuft); }), nullptr));
}

void ZOL_ArmSpaScene::guaMaoDaoMoveToTargetCallback(Node* /*razor*/, Node* tuft) {
  // The tuft drops and fades over 0.6 s while the razor is already on its way home. Neither waits
  // for the other.
  tuft->runAction(
      Sequence::create(MoveBy::create(0.3f, Vec2(0, -100 * sizeScale)), FadeOut::create(0.3f), nullptr));
  sendHome(kRazor, 0.3f, true);
}

void ZOL_ArmSpaScene::razorReleased(int /*step*/, VQTouchableSprite* tool) {
  changePrompt();
  removeIconPicture();
  // The razor is dragged with a different picture from the one on the desk, so its desk picture
  // has to be put back here.
  setToolPicture(tool, "arm_xzt_gmd.png");
  sendHome(kRazor, 0.3f, false);
}

// --- Steps 4 and 5, the pimple tool (quDou) and the dead-skin tool (quSiPi), then the second page ---

void ZOL_ArmSpaScene::moveQuDou(VQTouchableSprite* tool) {
  if (!isStepPending(kPimple)) return;
  Node* pimple = findHitTarget(kPimple);
  if (pimple == nullptr) return;
  markHit(kPimple, pimple);
  const Size ps = pimple->getContentSize();
  const Vec2 centre = pointIn(pimple, Vec2(ps.width * 0.5f, ps.height * 0.5f), tool->getParent());
  // The tool needs 0.2 s to arrive and holds for 0.4 s. The pimple waits those first 0.2 s, then
  // shrinks and fades until 0.6 s, so it is gone just as the tool leaves.
  tool->runAction(Sequence::create(MoveTo::create(0.2f, centre), DelayTime::create(0.4f),
                                   glideHomeAction(kPimple, 0.3f, true), nullptr));
  pimple->runAction(Sequence::create(DelayTime::create(0.2f),
                                     Spawn::create(ScaleTo::create(0.3f, 0), FadeOut::create(0.4f), nullptr),
                                     nullptr));
}

void ZOL_ArmSpaScene::moveQuSiPi(VQTouchableSprite* tool) {
  if (!isStepPending(kDeadSkin)) return;
  Node* patch = findHitTarget(kDeadSkin);
  if (patch == nullptr) return;
  markHit(kDeadSkin, patch);
  const Size ps = patch->getContentSize();
  const Vec2 centre = pointIn(patch, Vec2(ps.width * 0.5f, ps.height * 0.5f), tool->getParent());
  const float s = sizeScale;
  // Rubs up and down with no net shift, leaving for home after 0.2 + 4 x 0.3 = 1.4 s. The patch is
  // gone at 0.6 s, while the rubbing still goes on.
  tool->runAction(Sequence::create(
      MoveTo::create(0.2f, centre), MoveBy::create(0.3f, Vec2(0, 50 * s)),
      MoveBy::create(0.3f, Vec2(0, -100 * s)), MoveBy::create(0.3f, Vec2(0, 100 * s)),
      MoveBy::create(0.3f, Vec2(0, -50 * s)), glideHomeAction(kDeadSkin, 0.3f, true), nullptr));
  patch->runAction(Sequence::create(DelayTime::create(0.2f),
                                    Spawn::create(ScaleTo::create(0.3f, 0), FadeOut::create(0.4f), nullptr),
                                    nullptr));
}

void ZOL_ArmSpaScene::secondPageToolsMoveToDeskCallBack() {
  // The dead-skin tool is the first in step order that belongs to page 2.
  setToolStatus(true, toolAt(kDeadSkin));  // its prompt waits for the pick-up
}

// --- Step 6, the mask brush (mianMoShua): two mask pieces, then the shower glides in again ---

void ZOL_ArmSpaScene::moveMianMoShua(VQTouchableSprite* brush) {
  if (!isStepPending(kBrush)) return;
  // The cast holds because maskList_ is filled only with the two sprites from initZangDongXi.
  Sprite* piece = static_cast<Sprite*>(findHitTarget(kBrush));  // piece 1 first, one per drag
  if (piece == nullptr) return;
  piece->setOpacity(kBrushed);
  brush->setTouchEnabled(false);
  removeIconPicture();
  changePrompt();
  const float s = sizeScale;
  Node* parent = brush->getParent();
  // Takes a point in the piece's own picture, unscaled, and gives it in the space the brush moves
  // in.
  auto at = [&](float x, float y) { return pointIn(piece, Vec2(x * s, y * s), parent); };
  // Each piece has its own zigzag from top to bottom, with the brush turned between strokes. Both
  // take 0.2 + 0.2 + 0.2 + 0.05 + 0.2 = 0.85 s.
  FiniteTimeAction* strokes = nullptr;
  if (piece == maskPiece1_) {
    strokes = Sequence::create(MoveTo::create(0.2f, at(70, 315)), RotateTo::create(0.2f, 45),
                               MoveTo::create(0.2f, at(48, 237)), RotateTo::create(0.05f, -45),
                               MoveTo::create(0.2f, at(126, 50)), nullptr);
  } else {
    strokes = Sequence::create(MoveTo::create(0.2f, at(24, 242)), RotateTo::create(0.2f, -45),
                               MoveTo::create(0.2f, at(126, 176)), RotateTo::create(0.05f, 45),
                               MoveTo::create(0.2f, at(52, 22)), nullptr);
  }
  brush->runAction(Sequence::create(strokes, glideHomeAction(kBrush, 0.3f, true), nullptr));
  if (brushPaste_ != nullptr) {
    // Timed to the strokes: the paste fades from 0.8 to 0.9 s, around their end at 0.85 s. A
    // change to the strokes needs a change here.
    brushPaste_->runAction(Sequence::create(DelayTime::create(0.8f), FadeOut::create(0.1f), nullptr));
  }
  // Starts during the strokes and ends at 1.1 s. movePenTou1 later tests the opacity this fade
  // leaves behind.
  piece->runAction(Sequence::create(DelayTime::create(0.4f), FadeIn::create(0.7f), nullptr));
}

void ZOL_ArmSpaScene::brushPickedUp() {
  if (brushPaste_ != nullptr) brushPaste_->setOpacity(255);
}

// The mask brush and the second shower: on the mask pieces still to brush or to rinse.
void ZOL_ArmSpaScene::maskPrompt(int step) {
  // The marks lie in each piece's own space, which fits because the arrows are added to the piece
  // itself.
  const Vec2 pieceMarks[] = {Vec2(57 * sizeScale, 224 * sizeScale), Vec2(108 * sizeScale, 180 * sizeScale)};
  // The brush points at pieces not yet painted, the shower at painted ones not yet rinsed.
  const uint8_t wanted = step == kBrush ? kMaskWaiting : kWaiting;
  Sprite* pieces[] = {maskPiece1_, maskPiece2_};
  for (int i = 0; i < 2; ++i) {
    if (pieces[i] != nullptr && pieces[i]->getOpacity() == wanted)
      addPromptArrowAt(pieces[i], pieceMarks[i], -45);
  }
}

void ZOL_ArmSpaScene::brushFamilyTreated() { glideShowerIn(kShower2); }

// --- Step 8, the perfume (xiangShui): the locked tool, sprayed over the wisps (penWu) ---

void ZOL_ArmSpaScene::moveXiangShui(VQTouchableSprite* perfume) {
  if (!isStepPending(kPerfume)) return;
  Node* wisp = findHitTarget(kPerfume);
  if (wisp == nullptr) return;
  wisp->setOpacity(kHitAgain);  // it keeps its animation
  perfume->setTouchEnabled(false);
  // Kept for waterPenWuEffect, which runs later from an action and is handed no wisp.
  perfumedWisp_ = static_cast<Sprite*>(wisp);
  toolBusy_ = true;
  const Vec2 p = pointIn(wisp->getParent(), wisp->getPosition(), perfume->getParent());
  // The bottle stops 15 scaled points to the right of the wisp. For the first wisp it is mirrored
  // and stops on the left: at sizeScale 1 and p.x 200, x is 215 or 185.
  float x = p.x + 15 * sizeScale;
  if (wisp->getTag() == kWispTag) {
    perfume->setScaleX(-1);
    x = p.x - 15 * sizeScale;
  }
  perfume->runAction(Sequence::create(MoveTo::create(0.5f, Vec2(x, p.y)),
                                      CallFuncN::create(this, &ZOL_ArmSpaScene::toolMoveToTargetCallback),
                                      nullptr));
}

void ZOL_ArmSpaScene::toolMoveToTargetCallback(Node* tool) {
  changePrompt();
  removeIconPicture();
  // Spray and sound start on arrival, the sound is stopped half a second later, and only then does
  // the bottle go home.
  tool->runAction(Sequence::create(CallFunc::create(this, &ZOL_ArmSpaScene::waterPenWuEffect),
                                   DelayTime::create(0.5f),
                                   CallFunc::create(this, &ZOL_ArmSpaScene::stopPenwuSound),
                                   glideHomeAction(kPerfume, 0.2f, true), nullptr));
}

void ZOL_ArmSpaScene::waterPenWuEffect() {
  VQTouchableSprite* perfume = toolAt(kPerfume);
  if (perfume == nullptr) return;
  // If the effect cannot be loaded only the spray is lost: the sound still plays and the wisp
  // still fades, so the step can go on.
  if (ParticleSystem* spray = ParticleSystem::create("penwu.plist")) {
    spray->setPosition(perfume->getAnchorPointInPoints());
    spray->setScale(sizeScale);
    // Lets each finished spray remove itself, as every wisp adds a new one to the bottle.
    spray->setAutoRemoveOnFinish(true);
    perfume->addChild(spray);
  } else {
    logError("ZOL_ArmSpaScene: no spray effect");
  }
  playPenwuSound();
  if (perfumedWisp_ != nullptr) {
    perfumedWisp_->runAction(FadeOut::create(0.5f));  // stays on the body, invisible
    // Taken off the list at once, because the opacity runs through other values during the fade
    // and could be read as a waiting mark.
    wispList_.eraseObject(perfumedWisp_);
  }
}

void ZOL_ArmSpaScene::playPenwuSound() {
  // The id is kept so that stopPenwuSound ends this sound and no other.
  penwuEffectId_ = AudioEngine::getInstance()->playEffect("penwu.mp3");
}

void ZOL_ArmSpaScene::stopPenwuSound() { AudioEngine::getInstance()->stopEffect(penwuEffectId_); }

void ZOL_ArmSpaScene::onToolPurchaseSucceeded(int tool) {
  TreatmentScene::onToolPurchaseSucceeded(tool);
  if (isLockedStepCurrent()) lock().showDoneButton(false);
}

// --- Members nothing calls ---

void ZOL_ArmSpaScene::playBoySmile() {
  if (faceSprite_ == nullptr) return;
  faceSprite_->stopAllActions();
  // A scheduled blink would otherwise replace the smiling picture.
  unschedule(&ZOL_ArmSpaScene::playBoyZhaYanAnimation);
  setToolPicture(faceSprite_, numbered("baby%d_gx.png", pictureClient_).c_str());
  smileEffectId_ = AudioEngine::getInstance()->playEffect("babylaugh.mp3");
  schedule(&ZOL_ArmSpaScene::scheduleBoySmileSound, 2.0f);
}

void ZOL_ArmSpaScene::scheduleBoySmileSound(float /*elapsed*/) {
  smileEffectId_ = AudioEngine::getInstance()->playEffect("babylaugh.mp3");
}

void ZOL_ArmSpaScene::scheduleGirlSmileSound(float /*elapsed*/) {
  girlSmileEffectId_ = AudioEngine::getInstance()->playEffect("babylaugh.mp3");
}

void ZOL_ArmSpaScene::playCrySound() { cryEffectId_ = AudioEngine::getInstance()->playEffect("babycry.mp3"); }

void ZOL_ArmSpaScene::boyupdateLook() {
  if (faceSprite_ == nullptr) return;
  faceSprite_->stopAllActions();
  setToolPicture(faceSprite_, numbered("baby%d_zc1.png", pictureClient_).c_str());
  playBoyZhaYanAnimation(0);
  // Every 2, 3 or 4 seconds, a little more often than the pause chosen in setUpAfterTools.
  schedule(&ZOL_ArmSpaScene::playBoyZhaYanAnimation, static_cast<float>(2 + randomInt() % 3));
}

void ZOL_ArmSpaScene::boyOpenMouth() {
  if (faceSprite_ == nullptr) return;
  faceSprite_->stopAllActions();
  setToolPicture(faceSprite_, "boy_face4_1.png");
  unschedule(&ZOL_ArmSpaScene::playBoyZhaYanAnimation);
}

void ZOL_ArmSpaScene::playBoyEatAnimation() {
  if (faceSprite_ == nullptr) return;
  faceSprite_->stopAllActions();
  Animation* eat = Animation::create();
  // Two pictures shown three times make six frames of 0.2 s, so 1.2 s pass before boyupdateLook
  // restores the face and its blinking.
  for (int i = 0; i < 3; ++i) {
    eat->addSpriteFrameWithFile("boy_face4_2.png");
    eat->addSpriteFrameWithFile("boy_face4_3.png");
  }
  eat->setDelayPerUnit(0.2f);
  faceSprite_->runAction(
      Sequence::create(Animate::create(eat), CallFunc::create([this] { boyupdateLook(); }), nullptr));
}

void ZOL_ArmSpaScene::boyCloseEye() {
  if (faceSprite_ == nullptr) return;
  faceSprite_->stopAllActions();
  setToolPicture(faceSprite_, numbered("baby%d_zc2.png", pictureClient_).c_str());
  unschedule(&ZOL_ArmSpaScene::playBoyZhaYanAnimation);
}
