/*
 * Treats one leg: the marks are laid on the leg sprite in families, and nine tools work them off
 * in a fixed order. A drag reaches moveTool, which finds the step's row in stepPart and tests the
 * tool against that step's targets in leg space. In most steps a hit starts an action that ends in
 * afterMoveTool, and the tool's way home then either gives the touch back or ends the step.
 * stepCompletes and followUps tell the frame what comes next, while the soap, the hair strip and
 * the mask brush go on from their own returns. The steps share the families, the use counts and
 * the busy marks, and the leg must exist before the marks are laid.
 */
#include "treatments/leg/ZOL_LegSpaScene.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/GameSizes.h"
#include "app/bridge/QKAD.h"
#include "app/toolkit/QZPopLayer.h"
#include "app/toolkit/QZUtilities.h"
#include "app/toolkit/ZOL_Element.h"
#include "app/toolkit/ZOL_PromptSp.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Random.h"
#include "engine/widgets/Layer.h"
#include "state/GameSharedService.h"
#include "state/StoreKeys.h"

namespace {

using engine::Vec2;

// The pattern must hold exactly one int conversion. A name longer than 63 characters is cut, not
// overrun. Callers that pass c_str() on use the temporary within the same expression, which is as
// long as it lives.
std::string numbered(const char* pattern, int n) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

// Both boxes must be in the same space; the callers here bring the tool's box into leg space
// first.
bool boxesMeet(const engine::Rect& a, const engine::Rect& b) { return a.intersectsRect(b); }

}  // namespace

ZOL_LegSpaScene* ZOL_LegSpaScene::create() { return engine::createAutoreleased<ZOL_LegSpaScene>(); }

// Unused textures are dropped before create() loads this scene's pictures, so the old set makes
// room for the new one.
engine::Scene* ZOL_LegSpaScene::scene() {
  engine::TextureCache::getInstance()->removeUnusedTextures();
  return assembleScene(create(), "ui_bg_2.jpg");
}

// The table is built once, at the first call, and the same object is handed out afterwards. The
// body layer lies under the desk layer, so a tool held over the leg is drawn on top of it.
const TreatmentScene::Layout& ZOL_LegSpaScene::layout() const {
  static const Layout kLayout = [] {
    Layout l;
    l.sceneLayerZ = 0;
    l.add(kBodyLayer, 1);
    l.add(kDeskLayer, 2);
    l.add(kButtonLayer, 3);
    l.add(kTopLayer, 4);
    l.add(kStarLayer, 9);
    l.add(kPopupLayer, 10);
    l.doneButtonLayer = kTopLayer;
    l.balloonsOnRunningScene = true;
    l.balloonZ = 150;
    l.watchesVideoWholeLife = true;
    return l;
  }();
  return kLayout;
}

void ZOL_LegSpaScene::showBanner() const { QKAD::showAD(true); }

// Null has two meanings here: the step has no set-up, or its tool stands on the desk without a
// holder.
engine::Sprite* ZOL_LegSpaScene::getHolder(int step) const {
  const ToolSetUp* setUp = setUpAt(step);
  return setUp != nullptr ? setUp->holder : nullptr;
}

// --- Body and problems ---

bool ZOL_LegSpaScene::initBody() {
  using namespace engine;
  peopleIndex_ = GameSharedService::getGameInstance()->getPeopleIndex();
  if (peopleIndex_ < 1 || peopleIndex_ > 4) {
    // A bad index is logged and the scene goes on; peopleIndex_ keeps the bad value, so pictures
    // are chosen through pictureClient() instead.
    engine::logError("ZOL_LegSpaScene: client %d is not 1..4; client 1's leg is shown", peopleIndex_);
  }
  // Three pictures in a row belong to a client: the leg, its left piece and its right piece.
  // Client 1 has 1, 2, 3 and client 4 has 3 * 3 + 1 = 10, then 11 and 12.
  const int n = 3 * (pictureClient() - 1) + 1;
  legSprite_ = Sprite::create(numbered("leg_tool_leg_%d.png", n));
  // The leg is the one picture the scene can't do without: the marks, the prompts and the point
  // conversions use legSprite_ with no null test. The side pieces below may be missing.
  if (legSprite_ == nullptr) return false;
  const float s = sizeScale;
  legSprite_->setPosition(QZUtilities::isIpadShow() ? Vec2(497 * s, 406 * s) : Vec2(347 * s, 406 * s));
  getSubLayer(kBodyLayer)->addChild(legSprite_, 3);
  // The lower right corner sits on the leg's origin, so this piece extends to the left, outside
  // the leg's own box. Hit tests against the leg's bounding box therefore don't include it.
  if (Sprite* left = Sprite::create(numbered("leg_tool_leg_%d.png", n + 1))) {
    left->setAnchorPoint(Vec2(1, 0));
    left->setPosition(0, 0);
    legSprite_->addChild(left);
  }
  // The mirror case: the lower left corner sits on the leg's right edge, so the two pictures join
  // without overlap.
  if (Sprite* right = Sprite::create(numbered("leg_tool_leg_%d.png", n + 2))) {
    right->setAnchorPoint(Vec2(0, 0));
    right->setPosition(legSprite_->getContentSize().width, 0);
    legSprite_->addChild(right);
  }
  bodyNode_ = legSprite_;
  bodySprite_ = legSprite_;
  return true;
}

// Takes y measured down from the leg's top and turns it into the engine's upward y: with a scale
// of 1 and a leg 800 high, 300 becomes 500. The family keeps the mark in the order of adding, and
// the prompts, the tweezers, the hair strip and the mask brush rely on that order. A picture that
// fails to load gives null and leaves both the leg and the family unchanged.
ZOL_Element* ZOL_LegSpaScene::addProblem(Family family, const char* picture, float x, float yFromTop, int z) {
  ZOL_Element* e = ZOL_Element::spriteWithFileName(picture);
  if (e == nullptr) return nullptr;
  const float s = sizeScale;
  e->setPosition(x * s, legSprite_->getContentSize().height - yFromTop * s);
  legSprite_->addChild(e, z);
  families_[family].pushBack(e);
  return e;
}

// Must run after initBody, since addProblem reads the leg's height and hangs the marks on the leg.
// The coordinates below are unscaled and count from the leg's top left corner.
void ZOL_LegSpaScene::initLegill() {
  const Vec2 dirt[] = {{228, 300}, {379, 350}, {209, 470}, {406, 527}};
  for (int i = 0; i < 4; ++i)
    addProblem(kDirt, numbered("leg_problem_wg_%d.png", i + 1).c_str(), dirt[i].x, dirt[i].y, 0);
  const Vec2 scrape[] = {{256, 343}, {377, 326}, {400, 489}};
  for (int i = 0; i < 3; ++i) {
    addProblem(kScrape, numbered("leg_problem_cs_%d.png", i + 1).c_str(), scrape[i].x, scrape[i].y, 0);
  }
  const Vec2 mask[] = {{415, 145}, {218, 386}, {354, 380}};
  for (int i = 0; i < 3; ++i) {
    if (ZOL_Element* e =
            addProblem(kMaskPiece, numbered("leg_tool_mm_%d.png", i + 1).c_str(), mask[i].x, mask[i].y, 3)) {
      // The mask pieces exist from the start but are invisible until the brush fades them in. Only
      // the opacity is cleared here, not the show flag; showerCompletes later reads the opacity to
      // see whether mask is left.
      e->setOpacity(0);
    }
  }
  const Vec2 bump[] = {{256, 292}, {356, 360}, {173, 546}};
  for (const Vec2& p : bump) addProblem(kBump, "leg_problem_gd.png", p.x, p.y, 0);
  const Vec2 patch[] = {{336, 377}, {217, 359}};
  for (int i = 0; i < 2; ++i) {
    addProblem(kHairPatch, numbered("leg_problem_dm_%d.png", i + 1).c_str(), patch[i].x, patch[i].y, 0);
  }
  const Vec2 hair[] = {{242, 310}, {205, 429}, {320, 385}, {391, 509}, {378, 563}};
  // Degrees for the hairs in the same order as the points above; the first two lean, the other
  // three hang straight.
  const float turn[] = {13, 20, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    ZOL_Element* e = addProblem(kLongHair, "leg_problem_ctm_1.png", hair[i].x, hair[i].y, 0);
    if (e == nullptr) {
      hairPullPoints_.push_back(Vec2());
      continue;
    }
    const engine::Size sz = e->getContentSize();
    // The anchor moves from the centre to the top edge, and the position goes up by half the
    // height to make up for it. A hair 40 high centred on y 500 still covers 480 to 520, but now
    // turns about its upper end at 520.
    e->setPositionY(e->getPositionY() + sz.height * 0.5f);
    e->setAnchorPoint(Vec2(0.5f, 1));
    e->setRotation(turn[i]);
    // The pull point lies in the middle of the hair, a tenth of its height above the lower end. It
    // must be taken after the anchor and the rotation are set, because the conversion uses both.
    // It is kept in world space and not worked out again later.
    hairPullPoints_.push_back(e->convertToWorldSpace(Vec2(sz.width * 0.5f, sz.height * 0.1f)));
  }
}

// --- Tool desk ---

bool ZOL_LegSpaScene::initTool() {
  // Tools are added without a step number, so the order of the addTool calls has to follow the
  // step order that toolAt and stepPart use. A tool that can't be made stops the set-up with
  // false. Positions are shares of the screen size.
  const float W = size_.width, H = size_.height;
  // The dish is added before the soap at the same z, so the soap is drawn on top of it. It isn't
  // entered as the soap's holder, which is why moveInTool has to move it away by itself.
  soapDish_ = addHolder("leg_xzt_fz_2.png", Vec2(0.15f * W, 0.15f * H), 0, false);

  ToolSetUp soap =
      makeToolSetUp("leg_tool_fz.png", nullptr, "tst_ts_1.png", Vec2(0.5f, 0.5f), Vec2(0.15f * W, 0.15f * H));
  soap.z = 0;
  soap.restScale = 0.7f;
  soap.restRotation = 77;
  soap.tinted = false;
  ToolSetUp shower = makeShowerSetUp("leg_tool_sg.png", nullptr, "tst_ts_2.png", Vec2(0.09045226f, 0.946794f),
                                     Vec2(0.8f * W, 0.62f * H));
  shower.z = 0;
  // One and a half screen widths puts the shower out of sight on the right until moveInPenTou is
  // called, first by the soap and later by the mask brush.
  shower.startPosition = Vec2(1.5f * W, 0.62f * H);
  shower.movesWithPage = false;
  ToolSetUp towel = makeToolSetUp("leg_xzt_mj.png", "leg_tool_mj.png", "tst_ts_3.png",
                                  Vec2(0.275f, 0.9847328f), Vec2(0.37f * W, 0.23f * H));
  towel.z = 0;
  ToolSetUp tweezers = makeToolSetUp("leg_xzt_nz.png", nullptr, "tst_ts_4.png", Vec2(0.5344828f, 0.939759f),
                                     Vec2(0.65f * W, 0.23f * H));
  tweezers.z = 0;
  for (const ToolSetUp* t : {&soap, &shower, &towel, &tweezers}) {
    if (addTool(*t) == nullptr) return false;
  }

  hairStripBox_ = addHolder("leg_xzt_tmg.png", Vec2(0.86f * W, 0.15f * H), 0, true);
  ToolSetUp strip = makeToolSetUp("leg_tool_tmt_1.png", nullptr, "tst_ts_5.png", Vec2(0.57471263f, 0.5f),
                                  Vec2(0.86f * W, 0.15f * H));
  strip.z = 0;
  strip.startPosition = Vec2(0.86f * W, 0.1f * H);
  strip.restScale = 0.95f;
  strip.tinted = false;
  // Ties the box to the strip in the set-up, which is also how getHolder finds it.
  strip.holder = hairStripBox_;
  if (addTool(strip) == nullptr) return false;

  ToolSetUp ointment = makeToolSetUp("leg_xzt_yg.png", "leg_tool_yg_1.png", "tst_ts_6.png", Vec2(0.5f, 1),
                                     Vec2(0.16f * W, 0.19f * H));
  ointment.z = 0;
  ointment.page = 2;
  // Tools of the second page wait off screen to the right, at the height they will have on the
  // desk.
  ointment.startPosition = Vec2(1.5f * W, 0.19f * H);
  if (addTool(ointment) == nullptr) return false;

  bandAidBox_ = addHolder("leg_xzt_ckt.png", Vec2(1.5f * W, 0.13f * H), 0, true);
  ToolSetUp bandAid = makeToolSetUp("leg_tool_ckt_1.png", nullptr, "tst_ts_7.png",
                                    Vec2(0.68421054f, 0.42372882f), Vec2(0.38f * W, 0.13f * H));
  bandAid.z = 0;
  bandAid.page = 2;
  bandAid.startPosition = Vec2(1.5f * W, 0.13f * H);
  bandAid.tinted = false;
  bandAid.holder = bandAidBox_;
  // The box itself starts off screen, so its place on the desk has to be given apart from the
  // start position.
  bandAid.holderDeskPosition = Vec2(0.38f * W, 0.13f * H);
  VQTouchableSprite* bandAidTool = addTool(bandAid);
  if (bandAidTool == nullptr) return false;
  const engine::Size b = bandAidTool->getContentSize();
  // Widens the touch area around the small band-aid. For a picture of 100 by 60 it runs from -100
  // to 100 across and from -30 to 90 upwards, reaching beyond the picture on the left, below and
  // above.
  bandAidTool->setRect(engine::Rect(-b.width, -b.height * 0.5f, 2 * b.width, 2 * b.height));

  maskBowl_ = addHolder("arm_xzt_mm_1.png", Vec2(1.5f * W, 0.13f * H), 0, true);
  ToolSetUp brush =
      makeToolSetUp("leg_tool_mms_1.png", nullptr, "tst_ts_8.png", Vec2(0.5f, 1), Vec2(0.68f * W, 0.13f * H));
  brush.z = 0;
  brush.page = 2;
  brush.startPosition = Vec2(1.5f * W, 0.1f * H);
  brush.restScale = 0.6f;
  brush.restRotation = -150;
  brush.restOffset = Vec2(0, -0.04f * H);
  brush.holder = maskBowl_;
  // The bowl has a full and an empty picture; maskBrushReturned puts this full one back when the
  // brush comes home.
  brush.holderFullPicture = "arm_xzt_mm_1.png";
  brush.holderEmptyPicture = "leg_xzt_mm.png";
  brush.holderDeskPosition = Vec2(0.68f * W, 0.13f * H);
  VQTouchableSprite* brushTool = addTool(brush);
  if (brushTool == nullptr) return false;
  const engine::Size m = brushTool->getContentSize();
  // A brush picture 40 wide and 200 high gets a touch area from -80 to 80 across and from -100 to
  // 300 upwards, which makes the thin, scaled-down brush easier to take hold of.
  brushTool->setRect(engine::Rect(-2 * m.width, -m.height * 0.5f, 4 * m.width, 2 * m.height));

  // The tip number skips 9, because tst_ts_9.png is used by the shower on its second pass; see
  // tipPictureFor.
  ToolSetUp perfume = makeToolSetUp("leg_xzt_xs.png", "leg_tool_xs.png", "tst_ts_10.png", Vec2(0.5f, 0.5f),
                                    Vec2(0.88f * W, 0.12f * H));
  perfume.z = 0;
  perfume.page = 2;
  perfume.startPosition = Vec2(1.5f * W, 0.12f * H);
  if (addTool(perfume) == nullptr) return false;

  VQTouchableSprite* showerTool = toolAt(kShower);
  const engine::Size sh = showerTool->getContentSize();
  // Limits the touch area to the upper part of the tall picture: 390 + 343 = 733, the full picture
  // height that waterPoint also reckons with. A touch on the lower part doesn't take hold of the
  // shower.
  showerTool->setRect(engine::Rect(0, 390 * sizeScale, sh.width, 343 * sizeScale));

  addLock(toolAt(kPerfume), StoreKeys::kLegUnlock);
  initStepState(10);
  // The soap is switched on last, once the tools, the lock and the step state are in place.
  setToolStatus(true, toolAt(kSoap));
  return true;
}

// --- Points ---

engine::Vec2 ZOL_LegSpaScene::inLeg(const engine::Node* tool) const {
  // Converts the tool's anchor point, not its centre. The anchors given in initTool thus decide
  // which spot of a tool does the work, for example a point near the top edge for the towel and
  // the tweezers.
  return pointIn(tool->getParent(), tool->getPosition(), legSprite_);
}

// The way back from inLeg. Targets lie in leg space but the tools move in the desk layer, so a
// MoveTo aimed at a target has to pass through here.
engine::Vec2 ZOL_LegSpaScene::legToDesk(const engine::Vec2& leg) const {
  return pointIn(legSprite_, leg, getSubLayer(kDeskLayer));
}

// --- Prompts the steps share ---

void ZOL_LegSpaScene::addPrompt(int slot, engine::Node* parent, const engine::Vec2& at, int tag,
                                float scale) {
  // Slots count from 1. A slot that still holds an arrow is left alone, so asking for the same
  // prompts again doesn't stack a second arrow on the first.
  if (parent == nullptr || slot < 1 || slot > kPromptSlots || promptSlots_[slot - 1] != nullptr) return;
  ZOL_PromptSp* arrow = ZOL_PromptSp::spriteWithFileName("ui_jt.png");
  if (arrow == nullptr) return;
  arrow->setAnchorPoint(Vec2(0, 0));
  arrow->setPosition(at);
  arrow->setScale(scale);
  parent->addChild(arrow, 30, tag);
  arrow->promptPlayBlinkAnimation();
  promptSlots_[slot - 1] = arrow;
}

// Slot i + 1 goes to the list's entry i, and moveNieZi relies on that pairing when it removes an
// arrow by number. A list shorter than count simply gets fewer arrows.
void ZOL_LegSpaScene::promptOnEach(const engine::RefVector<engine::Node>& list, int count, float scale) {
  for (int i = 0; i < count && i < static_cast<int>(list.size()); ++i) {
    engine::Node* t = list.at(static_cast<std::size_t>(i));
    const engine::Size sz = t->getContentSize();
    addPrompt(i + 1, t, Vec2(sz.width * 0.5f, sz.height * 0.5f), kArrowTag, scale);
  }
}

// Finds the arrow through its tag, so it works for arrows that addPrompt hung on the target with
// kArrowTag. The result is null when there is no target or no such arrow.
engine::Node* ZOL_LegSpaScene::arrowOn(engine::Node* target) const {
  return target != nullptr ? target->getChildByTag(kArrowTag) : nullptr;
}

// --- The frame's hooks, through each step's part ---

const ZOL_LegSpaScene::StepPart& ZOL_LegSpaScene::stepPart(int step) {
  using L = ZOL_LegSpaScene;
  // The row number is the step number, so a new row must go in at its step's place. An empty cell
  // means the step adds nothing there, except in the last column, where it means the step counts
  // as complete. The return column serves the soap and the mask brush; the strip, the ointment and
  // the band-aid call their own return methods directly.
  static const StepPart kParts[] = {
      // move, prompt, pick-up, after use, return, release, completes
      {&L::moveSoap, &L::soapPrompt, nullptr, &L::soapAfterUse, &L::soapReturned, &L::soapReleased,
       &L::endsThroughItsReturn},
      {&L::movePenTou, nullptr, nullptr, nullptr, nullptr, nullptr, &L::showerCompletes},
      {&L::moveMaoJin, &L::towelPrompt, nullptr, nullptr, nullptr, &L::towelReleased, &L::towelCompletes},
      {&L::moveNieZi, &L::tweezersPrompt, nullptr, nullptr, nullptr, nullptr, nullptr},
      {&L::moveTieZhi, &L::hairStripPrompt, &L::hairStripPickedUp, &L::hairStripAfterUse, nullptr, nullptr,
       &L::endsThroughItsReturn},
      {&L::moveMedicine, &L::ointmentPrompt, nullptr, &L::ointmentAfterUse, nullptr, nullptr, nullptr},
      {&L::moveChuangKouTie, &L::bandAidPrompt, nullptr, &L::bandAidAfterUse, nullptr, nullptr, nullptr},
      {&L::moveMaskBrush, &L::maskBrushPrompt, &L::maskBrushPickedUp, &L::maskBrushAfterUse,
       &L::maskBrushReturned, nullptr, nullptr},
      {&L::moveXiangShui, &L::perfumePrompt, &L::perfumePickedUp, &L::perfumeAfterUse, nullptr,
       &L::perfumeReleased, nullptr},
  };
  static const StepPart kNone{};
  const int count = static_cast<int>(sizeof kParts / sizeof kParts[0]);
  // A step outside the table gets the empty row, so the callers need no range test of their own.
  return step >= 0 && step < count ? kParts[step] : kNone;
}

void ZOL_LegSpaScene::moveTool(int step, VQTouchableSprite* tool) {
  if (auto move = stepPart(step).move) (this->*move)(tool);
}

void ZOL_LegSpaScene::showPrompt(int step) {
  if (auto prompt = stepPart(step).prompt) (this->*prompt)();
}

void ZOL_LegSpaScene::onPickedUp(int step, VQTouchableSprite* tool) {
  if (auto pickedUp = stepPart(step).pickedUp) (this->*pickedUp)(tool);
}

void ZOL_LegSpaScene::onReleased(int step, VQTouchableSprite* tool) {
  if (auto released = stepPart(step).released) (this->*released)(tool);
}

// The after-use call-back: the tip picture goes, then the step's effect on the target.
void ZOL_LegSpaScene::afterMoveTool(engine::Node* node, void* target) {
  removeIconPicture();
  auto* tool = static_cast<VQTouchableSprite*>(node);
  // The target arrives as an untyped pointer and is cast straight back, so callers must pass
  // exactly a ZOL_Element pointer. It is null for the soap and the perfume, whose effects ignore
  // it.
  if (auto afterUse = stepPart(stepOf(tool)).afterUse)
    (this->*afterUse)(tool, static_cast<ZOL_Element*>(target));
}

// The return call-back of the soap and the mask brush.
void ZOL_LegSpaScene::afterMoveToolCallBack(engine::Node* node) {
  auto* tool = static_cast<VQTouchableSprite*>(node);
  if (auto returned = stepPart(stepOf(tool)).returned) (this->*returned)(tool);
}

// Steps with an empty cell may answer true without looking, because their handlers call
// afterToolMoveToTarget only when the last target has been treated.
bool ZOL_LegSpaScene::stepCompletes(int step) const {
  auto completes = stepPart(step).completes;
  return completes == nullptr || (this->*completes)();
}

// They end through their return, with no check.
bool ZOL_LegSpaScene::endsThroughItsReturn() const { return false; }

// --- Step 0, the soap: two rub zones, foam on each ---

void ZOL_LegSpaScene::moveSoap(VQTouchableSprite* tool) {
  using namespace engine;
  // The handler runs again as the drag goes on; without this test a rub under way could be joined
  // by a second one.
  if (isStepBusy(kSoap)) return;
  const Vec2 p = inLeg(tool);
  const Size sz = tool->getContentSize();
  const Rect soapBox(p.x - sz.width / 2, p.y - sz.height / 2, sz.width, sz.height);
  // The arrows are themselves the rub zones: the hit area is the arrow's bounding box, and a zone
  // is open as long as its arrow is in this list.
  for (Node* arrow : soapZoneArrows_) {
    if (!boxesMeet(arrow->getBoundingBox(), soapBox)) continue;
    hitTarget(kSoap, nullptr);
    // True for the first zone, the one on the left; makeFoam uses it to choose how the bubbles
    // spread.
    soapSide_ = arrow->getTag() == kArrowTag;
    // Erasing inside the loop works because the method returns before the loop would step on. The
    // arrow stays alive as a child of the leg, so its position can still be read below.
    soapZoneArrows_.eraseObject(arrow);
    const Vec2 t = legToDesk(arrow->getPosition());
    const Vec2 d(20 * sizeScale, 20 * sizeScale);
    // Builds a new stroke at each call, since one action object can't stand twice in a sequence.
    // Around (100, 100) at scale 1 the soap runs from (80, 80) over the middle to (120, 120). Two
    // strokes and the pause take 0.7 s.
    auto rub = [&]() {
      return Sequence::create(MoveTo::create(0.1f, t - d), MoveTo::create(0.1f, t),
                              MoveTo::create(0.1f, t + d), nullptr);
    };
    tool->runAction(Sequence::create(rub(), rub(), DelayTime::create(0.1f),
                                     CallFuncN::create([this](Node* n) { afterMoveTool(n, nullptr); }),
                                     nullptr));
    changePrompt(0, arrow);
    return;
  }
}

void ZOL_LegSpaScene::soapPrompt() {
  const float s = sizeScale;
  addPrompt(1, legSprite_, Vec2(224 * s, 424 * s), kArrowTag, 1);
  addPrompt(2, legSprite_, Vec2(367 * s, 441 * s), kSecondZoneArrowTag, 1);
  for (int k : {1, 2}) {
    // Prompts can be asked for again while an arrow still stands. Without this test the zone would
    // be listed twice, and one rub would leave a second entry behind.
    if (promptAt(k) != nullptr && !soapZoneArrows_.contains(promptAt(k)))
      soapZoneArrows_.pushBack(promptAt(k));
  }
}

// The foam comes first because makeFoam reads the soap's position, which must still be on the
// zone. The soap then waits 0.3 s and slides home.
void ZOL_LegSpaScene::soapAfterUse(VQTouchableSprite* tool, ZOL_Element* /*problem*/) {
  using namespace engine;
  makeFoam();
  tool->runAction(Sequence::create(DelayTime::create(0.3f), MoveTo::create(0.3f, restPoint(kSoap)),
                                   CallFuncN::create(this, &ZOL_LegSpaScene::afterMoveToolCallBack),
                                   nullptr));
}

// Sets 40 to 42 bubbles around a point 40 units below the soap. The offset is at most half a
// bubble's width to the side but up to 1.7 heights up or down: with bubbles of 60 by 60 that is 30
// and 102, a tall, narrow patch. The bubbles join kFoam, which the shower has to empty.
void ZOL_LegSpaScene::makeFoam() {
  using namespace engine;
  VQTouchableSprite* soap = toolAt(kSoap);
  const Vec2 c = pointIn(soap->getParent(), soap->getPosition() - Vec2(0, 40 * sizeScale), legSprite_);
  const long n = engine::random() % 3 + 40;
  for (long k = 0; k < n; ++k) {
    ZOL_Element* bubble = ZOL_Element::spriteWithFileName("leg_tool_pp.png");
    if (bubble == nullptr) return;
    const Size sz = bubble->getContentSize();
    float sx;
    // In the first zone three bubbles in five go to the left and the rest to the right. In the
    // second zone left, middle and right are equally likely.
    if (soapSide_) {
      sx = engine::random() % 5 < 3 ? -1.f : 1.f;
    } else {
      sx = static_cast<float>(engine::random() % 3) - 1.f;
    }
    const float sy = engine::random() % 5 < 3 ? -1.f : 1.f;
    const float dx = sz.width * sx * 0.1f * static_cast<float>(engine::random() % 6);
    const float dy = sz.height * sy * 0.1f * static_cast<float>(engine::random() % 18);
    bubble->setPosition(c.x + dx, c.y + dy);
    families_[kFoam].pushBack(bubble);
    legSprite_->addChild(bubble, 3);
    // A bubble starts at nothing and grows to between 0.60 and 0.89 after a delay of 0, 0.1 or 0.2
    // s. Its scale is also what showerCompletes tests.
    bubble->setScale(0);
    const float delay = 0.1f * static_cast<float>(engine::random() % 3);
    const float to = 0.6f + 0.01f * static_cast<float>(engine::random() % 30);
    bubble->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(0.3f, to), nullptr));
  }
}

// Puts back the resting scale and turn from initTool. After the first zone the count is 1 and the
// soap can be taken again; after the second it is 2, so the touch stays as it was and the shower
// comes in.
void ZOL_LegSpaScene::soapReturned(VQTouchableSprite* tool) {
  tool->setScale(0.7f);
  tool->setRotation(77);
  setStepBusy(kSoap, false);
  if (useCountAt(kSoap) <= 1) {
    tool->setTouchEnabled(true);
  } else {
    moveInPenTou();
  }
}

void ZOL_LegSpaScene::soapReleased(VQTouchableSprite* tool) { tool->setScale(0.68f); }

// --- Step 1, the shower (penTou): two passes, the foam and dirt, then the mask ---

void ZOL_LegSpaScene::movePenTou(VQTouchableSprite* tool) {
  using namespace engine;
  // The limit is applied before the position is read, so the nozzle box below belongs to the place
  // where the shower really is.
  if (tool->getPositionY() > 0.71f * size_.height) tool->setPositionY(0.71f * size_.height);
  const Vec2 p = inLeg(tool);
  const float s = sizeScale;
  // The water's reach in leg space: from 30 left to 62 right of the anchor point, and from 34
  // below to 39 above it.
  const Rect nozzle(p.x - 30 * s, p.y - 34 * s, 92 * s, 73 * s);
  if (!isStepDone(kShower)) {
    for (Family f : {kFoam, kDirt}) {
      // Hits are gathered first and erased afterwards, because erasing from the family while
      // walking through it would upset the loop.
      std::vector<Node*> rinsed;
      for (Node* n : families_[f]) {
        auto* e = static_cast<ZOL_Element*>(n);
        if (e->getShow() && boxesMeet(e->getBoundingBox(), nozzle)) rinsed.push_back(e);
      }
      for (Node* n : rinsed) {
        static_cast<ZOL_Element*>(n)->setShow(false);
        // Foam shrinks and dirt fades, matching the scale and opacity that showerCompletes looks
        // at. A hit mark also leaves its family at once, so the step can complete without waiting
        // out the 0.3 s. The action still runs, since the leg keeps the mark as its child.
        n->runAction(f == kFoam ? static_cast<FiniteTimeAction*>(ScaleTo::create(0.3f, 0))
                                : FadeOut::create(0.3f));
        families_[f].eraseObject(n);
      }
    }
  }
  // The mask can be rinsed once the brush step is done. Here the shower's single point has to lie
  // inside the piece, which asks for closer aim than the nozzle box used for foam and dirt.
  if (isStepDone(kMaskBrush)) {
    std::vector<Node*> rinsed;
    for (Node* n : families_[kMaskPiece]) {
      if (n->getBoundingBox().containsPoint(p)) rinsed.push_back(n);
    }
    for (Node* n : rinsed) {
      static_cast<ZOL_Element*>(n)->setShow(false);
      n->runAction(FadeOut::create(0.3f));
      changePrompt(0, arrowOn(n));
      families_[kMaskPiece].eraseObject(n);
    }
  }
}

const char* ZOL_LegSpaScene::tipPictureFor(int step) const {
  // Uses the same count test as showerCompletes to tell the second pass, for the mask, from the
  // first.
  if (step == kShower) return useCountAt(kShower) >= 2 ? "tst_ts_9.png" : "tst_ts_2.png";
  return AfterUseTreatmentScene::tipPictureFor(step);
}

engine::Vec2 ZOL_LegSpaScene::waterPoint(const VQTouchableSprite* shower) const {
  const engine::Size sz = shower->getContentSize();
  // The water leaves at (30, 690) of a picture 398 by 733, written as shares so that it holds for
  // any picture size. That is close to the shower's anchor, which works out at about (36, 694).
  return Vec2(30.f / 398.f * sz.width, 690.f / 733.f * sz.height);
}

// From the second use on the mask decides, before that the foam and the dirt. Rinsed pieces have
// already left their families, so what these loops meet is whatever the water hasn't touched. An
// empty family counts as clean.
bool ZOL_LegSpaScene::showerCompletes() const {
  if (useCountAt(kShower) >= 2) {
    for (engine::Node* n : families_[kMaskPiece]) {
      if (n->getOpacity() > 0) return false;
    }
    return true;
  }
  for (engine::Node* n : families_[kFoam]) {
    if (n->getScale() > 0) return false;
  }
  for (engine::Node* n : families_[kDirt]) {
    if (n->getOpacity() > 0) return false;
  }
  return true;
}

// --- Step 2, the towel (maoJin): three drops ---

void ZOL_LegSpaScene::moveMaoJin(VQTouchableSprite* tool) {
  using namespace engine;
  if (isStepDone(kTowel)) return;
  const Vec2 p = inLeg(tool);
  // There is no early exit: if drops overlap, one move wipes all those under the towel's point.
  for (int k = 0; k < 3; ++k) {
    ZOL_Element* d = dropAt(k);
    if (d == nullptr || !d->getShow() || !d->getBoundingBox().containsPoint(p)) continue;
    d->setShow(false);
    // Drops fade in for 0.8 s. A drop wiped during that time would be made visible again by the
    // running action, so the action is stopped first.
    d->stopAllActions();
    // A fade of zero length hides the drop at once. The drop remains a child of the leg, which
    // matters for the tags in dropsAppears.
    d->runAction(FadeOut::create(0));
    changePrompt(0, arrowOn(d));
  }
}

void ZOL_LegSpaScene::towelPrompt() {
  for (int k = 0; k < 5; ++k) {
    engine::Node* d = legSprite_->getChildByTag(dropTagBase_ + k);
    // Tags without a drop are passed over, so a drop whose picture failed to load just gets no
    // arrow.
    if (d == nullptr) continue;
    const engine::Size sz = d->getContentSize();
    addPrompt(k + 1, d, Vec2(sz.width * 0.5f, sz.height * 0.5f), kArrowTag, 0.7f);
  }
}

// The step can end only when the towel is let go: wiping the last drop alone doesn't finish it.
// With drops left, nothing happens here and the towel stays in use. If no drop could be made, the
// first release ends the step.
void ZOL_LegSpaScene::towelReleased(VQTouchableSprite* tool) {
  if (!anyDropVisible()) {
    tool->setTouchEnabled(false);
    afterToolMoveToTarget(nullptr, tool);
  }
}

bool ZOL_LegSpaScene::towelCompletes() const { return !anyDropVisible(); }

// Looks under the current tag base, so it finds the latest set of drops. It gives null for a
// missing child or one of another type.
ZOL_Element* ZOL_LegSpaScene::dropAt(int k) const {
  return dynamic_cast<ZOL_Element*>(legSprite_->getChildByTag(dropTagBase_ + k));
}

bool ZOL_LegSpaScene::anyDropVisible() const {
  for (int k = 0; k < 3; ++k) {
    ZOL_Element* d = dropAt(k);
    // By its flag, not its fade: a wipe and a release in one frame find the drop still drawn,
    // and the towel would stay the active tool with nothing left to wipe.
    if (d != nullptr && d->getShow()) return true;
  }
  return false;
}

void ZOL_LegSpaScene::dropsAppears() {
  using namespace engine;
  const float share = QZUtilities::isIpadShow() ? 0.4f : 0.17f;
  const Vec2 base(legSprite_->getPositionX() - share * legSprite_->getContentSize().width,
                  legSprite_->getPositionY());
  // Wiped drops stay on the leg with their tags, so a new set needs fresh ones. With a base of 10
  // after this line, the drops get 10, 11 and 12, and the next set gets 20, 21 and 22.
  dropTagBase_ += 10;
  const int offsets[3][2] = {{15, 50}, {20, 60}, {-2, 20}};
  const bool retina = QZUtilities::shouldShowHighRetinaImages();
  for (int i = 0; i < 3; ++i) {
    ZOL_Element* d = ZOL_Element::spriteWithFileName(
        numbered("leg_tool_sz_%d.png", static_cast<int>(engine::random() % 3) + 1).c_str());
    if (d == nullptr) continue;
    int dx = offsets[i][0], dy = offsets[i][1];
    // The first offset (15, 50) becomes (30, 200) on a high-resolution screen and (16, 65)
    // otherwise. The cast cuts toward zero, so 16.5 gives 16 and -2.2 gives -2.
    if (retina) {
      dx *= 2;
      dy *= 4;
    } else {
      dx = static_cast<int>(dx * 1.1);
      dy = static_cast<int>(dy * 1.3);
    }
    d->setPosition(base + Vec2(static_cast<float>(dx), static_cast<float>(dy)));
    d->setOpacity(0);
    legSprite_->addChild(d, 6, dropTagBase_ + i);
    d->runAction(Spawn::create(FadeIn::create(0.8f), MoveBy::create(0.8f, Vec2(0, -3)), nullptr));
  }
}

// --- Step 3, the tweezers (nieZi): five long hairs, each pulled by a shake ---

void ZOL_LegSpaScene::moveNieZi(VQTouchableSprite* tool) {
  using namespace engine;
  if (shakeSprite_ != nullptr) return;  // a hair is in the tweezers already
  const Vec2 p = inLeg(tool);
  const RefVector<Node>& hairs = families_[kLongHair];
  for (int i = 0; i < static_cast<int>(hairs.size()); ++i) {
    auto* hair = static_cast<ZOL_Element*>(hairs.at(static_cast<std::size_t>(i)));
    if (!hair->getShow() || !hair->getBoundingBox().containsPoint(p)) continue;
    // One hair per grip: overlapping hairs would count twice and start a second shake.
    ++useCount_[kTweezers];
    // Hairs are never erased from their family here, so index i still matches the slot i + 1 that
    // promptOnEach gave this hair.
    changePrompt(i + 1, nullptr);
    tool->setPosition(
        getSubLayer(kDeskLayer)->convertToNodeSpace(hairPullPoints_[static_cast<std::size_t>(i)]));
    tool->setTouchEnabled(false);
    // The real tweezers are hidden while a shakable sprite takes their place on the hair;
    // afterNieZiMoveToCallBack shows them again.
    tool->setVisible(false);
    shakeSprite_ = VQShakeAccelerateSprite::spriteWithFileName("leg_tool_nz_1.png");
    if (shakeSprite_ == nullptr) return;
    shakeSprite_->setDelegate(this);
    // Shaking doesn't count yet. The sensor is switched on by beginShakeAction, once the tweezers
    // have faded in and the tip is on screen.
    shakeSprite_->setAccelerometerEnabled(false);
    shakeSprite_->setAnchorPoint(Vec2(0.5f, 0.91949f));
    // The tool was moved to the pull point just above, and that place is now turned into the
    // hair's own space. As a child of the hair, the sprite travels with it when it is pulled out.
    shakeSprite_->setPosition(pointIn(tool->getParent(), tool->getPosition(), hair));
    hair->addChild(shakeSprite_, 5, kShakeTag);
    // Takes the hair out of the search, so it can't be gripped a second time.
    hair->setShow(false);
    if (Sprite* overlay = Sprite::create("leg_tool_nz_2.png")) {
      const Size sz = shakeSprite_->getContentSize();
      overlay->setPosition(sz.width * 0.5f, sz.height * 0.5f);
      shakeSprite_->addChild(overlay);
    }
    shakeSprite_->setOpacity(0);
    shakeSprite_->runAction(Sequence::create(
        Spawn::create(RotateTo::create(0.3f, hair->getRotation()), FadeIn::create(0.3f), nullptr),
        CallFunc::create([this]() { leghairAnimation(); }),
        CallFunc::create([this]() { beginShakeAction(); }), nullptr));
    return;
  }
}

void ZOL_LegSpaScene::tweezersPrompt() { promptOnEach(families_[kLongHair], 5, 0.7f); }

// Acts on the sprite's parent, which is the gripped hair: its picture changes to the second one
// after 0.3 s.
void ZOL_LegSpaScene::leghairAnimation() {
  using namespace engine;
  if (shakeSprite_ == nullptr || shakeSprite_->getParent() == nullptr) return;
  Animation* frames = Animation::create();
  frames->addSpriteFrameWithFile("leg_problem_ctm_1.png");
  frames->addSpriteFrameWithFile("leg_problem_ctm_2.png");
  frames->setDelayPerUnit(0.3f);
  shakeSprite_->getParent()->runAction(Animate::create(frames));
}

void ZOL_LegSpaScene::beginShakeAction() {
  using namespace engine;
  QZUI::QZPopLayer* pop = QZUI::QZPopLayer::create();
  if (pop == nullptr || shakeSprite_ == nullptr) return;
  getSubLayer(kPopupLayer)->addChild(pop);
  // The tip can't be dismissed by the player; it stays until startOrResumeShakeOutFlour clears the
  // popup layer.
  pop->setIsSelfDismiss(false);
  const float W = size_.width, H = size_.height;
  if (Sprite* tip1 = Sprite::create("tip1.png")) {
    tip1->setPosition(W * 0.5f, H * 0.5f);
    pop->addChild(tip1);
    beginShakeCallBack(tip1);
    if (Sprite* tip2 = Sprite::create("tip2.png")) {
      tip2->setPosition(W * 0.5f, H * 0.5f + 0.8f * tip1->getContentSize().height);
      pop->addChild(tip2);
    }
  }
  // Switched on last, so a shake made before the tip appears has no effect.
  shakeSprite_->setAccelerometerEnabled(true);
}

// Bobs the node and then calls itself again. With a height of 80 it moves up 20, down 40 and up
// 20, which adds up to zero, so the tip doesn't drift however many one-second rounds run. Removing
// the node with cleanup ends the loop.
void ZOL_LegSpaScene::beginShakeCallBack(engine::Node* node) {
  using namespace engine;
  const float h = node->getContentSize().height;
  node->runAction(Sequence::create(MoveBy::create(0.25f, Vec2(0, h / 4)),
                                   MoveBy::create(0.5f, Vec2(0, -h / 2)),
                                   MoveBy::create(0.25f, Vec2(0, h / 4)),
                                   CallFuncN::create(this, &ZOL_LegSpaScene::beginShakeCallBack), nullptr));
}

void ZOL_LegSpaScene::startOrResumeShakeOutFlour(VQShakeAccelerateSprite* sprite) {
  using namespace engine;
  // Shake events can go on arriving. The sensor is switched off just below, so this test lets
  // through the first shake of a grip and drops the later ones.
  if (sprite == nullptr || sprite != shakeSprite_ || !sprite->getAccelerometerStatu()) return;
  getSubLayer(kPopupLayer)->removeAllChildrenWithCleanup(true);
  sprite->setAccelerometerEnabled(false);
  dropIconPicture();
  Node* hair = sprite->getParent();
  if (hair == nullptr) return;
  // Moves the hair, with the tweezers on it, to a point below the leg's lower edge: the negative y
  // is in leg space.
  hair->runAction(Sequence::create(MoveTo::create(0.3f, Vec2(0.1f * size_.width, -0.18f * size_.height)),
                                   CallFunc::create([this]() { afterNieZiMoveToCallBack(); }), nullptr));
}

void ZOL_LegSpaScene::afterNieZiMoveToCallBack() {
  using namespace engine;
  VQTouchableSprite* tweezers = toolAt(kTweezers);
  if (shakeSprite_ == nullptr) return;
  shakeSprite_->setVisible(false);
  tweezers->setVisible(true);
  // The real tweezers appear exactly where the shakable sprite was. This has to come before that
  // sprite is removed, as the conversion needs its parent.
  tweezers->setPosition(
      pointIn(shakeSprite_->getParent(), shakeSprite_->getPosition(), getSubLayer(kDeskLayer)));
  tweezers->runAction(MoveTo::create(0.3f, restPoint(kTweezers)));
  // The count went up at the grip, so it is 5 after the last hair and the step ends. Until then
  // the tweezers can be taken again, even while they slide home.
  if (useCountAt(kTweezers) > 4) {
    afterToolMoveToTarget(nullptr, tweezers);
  } else {
    tweezers->setTouchEnabled(true);
  }
  shakeSprite_->removeFromParentAndCleanup(true);
  // Clearing the pointer is what lets moveNieZi grip the next hair.
  shakeSprite_ = nullptr;
}

// --- Step 4, the hair strip (tieZhi): two patches, then the second desk page ---

void ZOL_LegSpaScene::moveTieZhi(VQTouchableSprite* tool) {
  using namespace engine;
  const RefVector<Node>& patches = families_[kHairPatch];
  ZOL_Element* patch = findShownTarget(kHairStrip, patches, worldOf(tool));
  if (patch == nullptr) return;
  hitTarget(kHairStrip, patch);
  // The first patch in the family lies at a slant, so the strip turns to -30 degrees for it and
  // stays level for the second.
  const float angle = patch == patches.at(0) ? -30.f : 0.f;
  tool->runAction(Sequence::create(Spawn::create(MoveTo::create(0.3f, legToDesk(patch->getPosition())),
                                                 RotateTo::create(0.3f, angle), nullptr),
                                   DelayTime::create(0.5f),
                                   CallFuncN::create([this, patch](Node* n) { afterMoveTool(n, patch); }),
                                   nullptr));
  changePrompt(0, arrowOn(patch));
}

void ZOL_LegSpaScene::hairStripPrompt() { promptOnEach(families_[kHairPatch], 2, 1); }

void ZOL_LegSpaScene::hairStripPickedUp(VQTouchableSprite* tool) {
  using namespace engine;
  tool->setScale(0.95f);
}

// The strip waits 0.5 s, shows three peel pictures of 0.3 s and then leaves to the right. The
// patch starts to fade at 0.8 s, just when the second picture comes up, so it seems to go with the
// strip.
void ZOL_LegSpaScene::hairStripAfterUse(VQTouchableSprite* tool, ZOL_Element* problem) {
  using namespace engine;
  Animation* peel = Animation::create();
  for (int k = 1; k <= 3; ++k) peel->addSpriteFrameWithFile(numbered("leg_tool_tmt_%d.png", k));
  peel->setDelayPerUnit(0.29999998f);
  tool->runAction(Sequence::create(DelayTime::create(0.5f), Animate::create(peel),
                                   MoveTo::create(0.3f, Vec2(1.5f * size_.width, tool->getPositionY())),
                                   CallFunc::create([this]() { hairStripReturned(); }), nullptr));
  problem->runAction(Sequence::create(DelayTime::create(0.8f), FadeOut::create(0.1f), nullptr));
}

// After the second patch the next desk page comes in; after the first the strip can be used again.
// The peel left the third picture on the strip, so the first is put back, and the strip slides to
// its place unseen.
void ZOL_LegSpaScene::hairStripReturned() {
  using namespace engine;
  VQTouchableSprite* strip = toolAt(kHairStrip);
  if (useCountAt(kHairStrip) > 1) {
    moveInTool();
  } else {
    strip->setTouchEnabled(true);
  }
  setStepBusy(kHairStrip, false);
  setToolPicture(strip, "leg_tool_tmt_1.png");
  strip->setOpacity(0);
  strip->runAction(MoveTo::create(0.3f, restPoint(kHairStrip)));
}

void ZOL_LegSpaScene::moveInTool() {
  using namespace engine;
  AfterUseTreatmentScene::moveInTool();
  if (soapDish_ != nullptr) {
    // The dish leaves to the left at the soap's desk height, alongside whatever the frame's own
    // page change moves.
    soapDish_->runAction(MoveTo::create(0.3f, Vec2(-1.5f * size_.width, deskPositions_[kSoap].y)));
  }
}

// --- Step 5, the ointment (medicine): three bumps ---

void ZOL_LegSpaScene::moveMedicine(VQTouchableSprite* tool) {
  using namespace engine;
  ZOL_Element* bump = findShownTarget(kOintment, families_[kBump], worldOf(tool));
  if (bump == nullptr) return;
  hitTarget(kOintment, bump);
  // The tube moves and tilts together for 0.3 s, then rests for 0.5 s before the ointment is
  // applied.
  tool->runAction(Sequence::create(Spawn::create(MoveTo::create(0.3f, legToDesk(bump->getPosition())),
                                                 RotateTo::create(0.3f, -60), nullptr),
                                   DelayTime::create(0.5f),
                                   CallFuncN::create([this, bump](Node* n) { afterMoveTool(n, bump); }),
                                   nullptr));
  changePrompt(0, arrowOn(bump));
}

void ZOL_LegSpaScene::ointmentPrompt() { promptOnEach(families_[kBump], 3, 1); }

void ZOL_LegSpaScene::ointmentAfterUse(VQTouchableSprite* tool, ZOL_Element* problem) {
  using namespace engine;
  setToolPicture(tool, "leg_tool_yg_2.png");
  Sprite* blob = Sprite::create("leg_tool_yg_3.png");
  if (blob != nullptr) {
    const Size sz = problem->getContentSize();
    blob->setPosition(sz.width * 0.5f, sz.height * 0.5f);
    blob->setScale(0);
    problem->addChild(blob, 1, kBlobTag);
    // The grow and the fade run side by side: the blob fades with the bump, 2 s after it is added.
    blob->runAction(ScaleTo::create(0.3f, 1));
    blob->runAction(Sequence::create(DelayTime::create(2.0f), FadeOut::create(0.3f), nullptr));
  }
  problem->runAction(Sequence::create(DelayTime::create(2.0f), FadeOut::create(0.3f), nullptr));
  // The tube is home after 0.6 s, while the treated bump stays visible for 2.3 s. The player can
  // go on to the next bump without waiting for the fade.
  tool->runAction(Sequence::create(
      DelayTime::create(0.3f),
      Spawn::create(MoveTo::create(0.3f, restPoint(kOintment)), RotateTo::create(0.3f, 0), nullptr),
      CallFunc::create([this]() { ointmentReturned(); }), nullptr));
}

// The third use ends the step; before that the touch is given back. Either way the busy mark is
// cleared and the desk picture replaces the one set in ointmentAfterUse.
void ZOL_LegSpaScene::ointmentReturned() {
  VQTouchableSprite* tool = toolAt(kOintment);
  if (useCountAt(kOintment) > 2) {
    afterToolMoveToTarget(nullptr, tool);
  } else {
    tool->setTouchEnabled(true);
  }
  setStepBusy(kOintment, false);
  setToolPicture(tool, "leg_xzt_yg.png");
}

// --- Step 6, the band-aid (chuangKouTie): three scrapes ---

void ZOL_LegSpaScene::moveChuangKouTie(VQTouchableSprite* tool) {
  using namespace engine;
  if (isStepBusy(kBandAid)) return;
  const Vec2 p = inLeg(tool);
  const Size sz = tool->getContentSize();
  const float s = sizeScale;
  // The box has the band-aid's full size and starts 24 left of and 50 below its anchor point, so
  // touching any part of a scrape is enough.
  const Rect box(p.x - 24 * s, p.y - 50 * s, sz.width, sz.height);
  for (Node* n : families_[kScrape]) {
    auto* scrape = static_cast<ZOL_Element*>(n);
    if (!scrape->getShow() || !boxesMeet(scrape->getBoundingBox(), box)) continue;
    hitTarget(kBandAid, scrape);
    tool->runAction(
        Sequence::create(MoveTo::create(0.3f, legToDesk(scrape->getPosition())), DelayTime::create(0.5f),
                         CallFuncN::create([this, scrape](Node* t) { afterMoveTool(t, scrape); }), nullptr));
    // The scrape leaves the family so that it can't be hit twice, but the leg still holds it for
    // the actions that follow. The return below ends the loop before the erased place matters.
    families_[kScrape].eraseObject(scrape);
    changePrompt(0, arrowOn(scrape));
    return;
  }
}

void ZOL_LegSpaScene::bandAidPrompt() { promptOnEach(families_[kScrape], 3, 1); }

void ZOL_LegSpaScene::bandAidAfterUse(VQTouchableSprite* tool, ZOL_Element* problem) {
  using namespace engine;
  Sprite* plaster = Sprite::create("leg_tool_ckt_1.png");
  if (plaster != nullptr) {
    const Size sz = problem->getContentSize();
    // The same anchor as the tool's in initTool, so the copy appears just where the tool was lying
    // when the tool is hidden.
    plaster->setAnchorPoint(Vec2(0.68421054f, 0.42372882f));
    plaster->setPosition(sz.width * 0.5f, sz.height * 0.5f);
    problem->addChild(plaster);
    Animation* peel = Animation::create();
    for (int k = 1; k <= 3; ++k) peel->addSpriteFrameWithFile(numbered("leg_tool_ckt_%d.png", k));
    peel->setDelayPerUnit(0.29999998f);
    // The copy stays for 1 s, peels for 0.9 s and flies off to the right. The scrape fades from
    // 1.0 to 1.3 s, during the first peel picture, so it is gone before the plaster lifts away.
    plaster->runAction(
        Sequence::create(DelayTime::create(1.0f), Animate::create(peel),
                         MoveTo::create(0.3f, Vec2(1.5f * size_.width, plaster->getPositionY())), nullptr));
  }
  tool->setOpacity(0);
  // The hidden tool hurries home in 0.1 s, so the next scrape can be treated while this plaster is
  // still on the leg.
  tool->runAction(Sequence::create(MoveTo::create(0.1f, restPoint(kBandAid)),
                                   CallFunc::create([this]() { bandAidReturned(); }), nullptr));
  problem->runAction(Sequence::create(DelayTime::create(1.0f), FadeOut::create(0.3f), nullptr));
}

void ZOL_LegSpaScene::bandAidReturned() {
  VQTouchableSprite* tool = toolAt(kBandAid);
  if (useCountAt(kBandAid) > 2) {
    afterToolMoveToTarget(nullptr, tool);
  } else {
    tool->setTouchEnabled(true);
  }
  setStepBusy(kBandAid, false);
}

// --- Step 7, the mask brush: three mask pieces, then the shower again ---

void ZOL_LegSpaScene::moveMaskBrush(VQTouchableSprite* tool) {
  using namespace engine;
  const RefVector<Node>& pieces = families_[kMaskPiece];
  ZOL_Element* piece = findShownTarget(kMaskBrush, pieces, worldOf(tool));
  if (piece == nullptr) return;
  // The position in the family picks the brush stroke. It is steady during this step, because
  // pieces are erased by the shower only after the brush step is done.
  int i = 0;
  while (i < static_cast<int>(pieces.size()) && pieces.at(static_cast<std::size_t>(i)) != piece) ++i;
  hitTarget(kMaskBrush, piece);
  const float s = sizeScale;
  // Start and end of the stroke relative to the piece: level for the first, then two steep slants
  // in opposite directions. The second piece, for example, is brushed from (-20, -100) to (20,
  // 100) at scale 1.
  const Vec2 strokes[3][2] = {{{-40 * s, 0}, {40 * s, 0}},
                              {{-20 * s, -100 * s}, {20 * s, 100 * s}},
                              {{40 * s, -100 * s}, {-40 * s, 100 * s}}};
  const Vec2 a = strokes[i % 3][0], b = strokes[i % 3][1];
  const Vec2 t = legToDesk(piece->getPosition());
  auto stroke = [&]() {
    return Sequence::create(MoveTo::create(0.1f, t + a), MoveTo::create(0.1f, t), MoveTo::create(0.1f, t + b),
                            nullptr);
  };
  // The way to the piece takes 0.3 s, the pause 0.1 s and the two strokes 0.6 s, so the mask
  // begins to show after 1 s.
  tool->runAction(Sequence::create(MoveTo::create(0.3f, t), DelayTime::create(0.1f), stroke(), stroke(),
                                   CallFuncN::create([this, piece](Node* n) { afterMoveTool(n, piece); }),
                                   nullptr));
  changePrompt(0, arrowOn(piece));
}

void ZOL_LegSpaScene::maskBrushPrompt() { promptOnEach(families_[kMaskPiece], 3, 0.7f); }

void ZOL_LegSpaScene::maskBrushPickedUp(VQTouchableSprite* tool) {
  using namespace engine;
  // The counterpart of maskBrushReturned, which leaves the resting brush invisible in its bowl.
  if (tool->getOpacity() == 0) tool->setOpacity(255);
}

void ZOL_LegSpaScene::maskBrushAfterUse(VQTouchableSprite* tool, ZOL_Element* problem) {
  using namespace engine;
  // From here on the piece has opacity, so the shower's second pass has to rinse it before that
  // step can complete.
  problem->runAction(FadeIn::create(0.3f));
  tool->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.3f, restPoint(kMaskBrush)),
                                   CallFuncN::create(this, &ZOL_LegSpaScene::afterMoveToolCallBack),
                                   nullptr));
}

void ZOL_LegSpaScene::maskBrushReturned(VQTouchableSprite* tool) {
  // The third piece ends the brush step and calls the shower in again. The step is ended first,
  // since movePenTou rinses the mask only once this step is done.
  if (useCountAt(kMaskBrush) == 3) {
    afterToolMoveToTarget(nullptr, tool);
    moveInPenTou();
  } else {
    tool->setTouchEnabled(true);
  }
  tool->setScale(0.6f);
  setStepBusy(kMaskBrush, false);
  // At rest the full bowl stands for the brush, so the brush itself is hidden until it is picked
  // up again.
  if (tool->getOpacity() == 255) tool->setOpacity(0);
  setToolPicture(maskBowl_, "arm_xzt_mm_1.png");
}

// --- Step 8, the perfume (xiangShui): the locked tool, one spray ---

void ZOL_LegSpaScene::moveXiangShui(VQTouchableSprite* tool) {
  using namespace engine;
  if (isStepDone(kPerfume) || isStepBusy(kPerfume)) return;
  // The leg's box as placed in the body layer, against the perfume's leg-space point: the hit
  // area lies right of and above the visible leg.
  if (!legSprite_->getBoundingBox().containsPoint(inLeg(tool))) return;
  // Slot 1 is the single arrow that perfumePrompt sets.
  changePrompt(1, nullptr);
  tool->setTouchEnabled(false);
  setStepBusy(kPerfume, true);
  const float s = sizeScale;
  // The bottle stops at (322, 476), which is 100 units below the arrow, and sprays after half a
  // second.
  tool->runAction(
      Sequence::create(MoveTo::create(0.3f, legToDesk(Vec2(322 * s, 476 * s))), DelayTime::create(0.5f),
                       CallFuncN::create([this](Node* n) { afterMoveTool(n, nullptr); }), nullptr));
}

void ZOL_LegSpaScene::perfumePrompt() {
  const float s = sizeScale;
  addPrompt(1, legSprite_, Vec2(322 * s, 576 * s), kArrowTag, 1);
}

void ZOL_LegSpaScene::perfumePickedUp(VQTouchableSprite* tool) {
  using namespace engine;
  perfumeSpray_ = Sprite::create("leg_tool_xs_2.png");
  if (perfumeSpray_ != nullptr) {
    const Size sz = tool->getContentSize();
    perfumeSpray_->setAnchorPoint(Vec2(1, 0.5f));
    // The spray leaves the bottle at (8, 187) of a picture 76 by 204. Its anchor is the middle of
    // its right edge, so it extends to the left, and as a child it follows the bottle.
    perfumeSpray_->setPosition(8.f / 76.f * sz.width, 187.f / 204.f * sz.height);
    tool->addChild(perfumeSpray_, 1);
  }
}

void ZOL_LegSpaScene::perfumeAfterUse(VQTouchableSprite* tool, ZOL_Element* /*problem*/) {
  using namespace engine;
  tool->runAction(MoveTo::create(0.5f, restPoint(kPerfume)));
  setToolPicture(tool, "leg_xzt_xs.png");
  AudioEngine::getInstance()->playEffect("penwu.mp3");
  // The spray can go here or in perfumeReleased, whichever runs first. Setting the pointer to null
  // makes the other one do nothing.
  if (perfumeSpray_ != nullptr) {
    perfumeSpray_->removeFromParentAndCleanup(true);
    perfumeSpray_ = nullptr;
  }
  afterToolMoveToTarget(nullptr, tool);
}

// Covers a release before the spray was used: without it the spray would stay on the bottle, and
// the next pick-up would add another.
void ZOL_LegSpaScene::perfumeReleased(VQTouchableSprite* /*tool*/) {
  if (perfumeSpray_ != nullptr) {
    perfumeSpray_->removeFromParentAndCleanup(true);
    perfumeSpray_ = nullptr;
  }
}

// --- Follow-up ---

const std::vector<AfterUseTreatmentScene::FollowUp>& ZOL_LegSpaScene::followUps() const {
  // The soap, the hair strip and the mask brush go on from their returns.
  static const std::vector<FollowUp> kRows = {
      {kShower, 0, FollowUp::kNextTool, kTowel, true},
      {kShower, 2, FollowUp::kNextTool, kPerfume, false, true},
      {kTowel, 0, FollowUp::kNextTool, kTweezers},
      {kTweezers, 0, FollowUp::kNextTool, kHairStrip},
      {kOintment, 0, FollowUp::kNextTool, kBandAid},
      {kBandAid, 0, FollowUp::kNextTool, kMaskBrush},
      {kPerfume, 0, FollowUp::kBalloons},
  };
  // The table is built once and shared. The shower has two rows because it works twice: the row
  // with 2 matches the use count that marks its second pass and leads to the perfume, the other
  // leads to the towel.
  return kRows;
}
