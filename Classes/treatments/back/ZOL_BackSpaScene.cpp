/*
 * Runs a back treatment of eight steps, each with its own tool, whose differences sit in one table
 * of member pointers that the frame's hooks look up by step number. A dragged tool is tested
 * against targets on the body sprite; a hit starts an action chain that goes through
 * afterMoveTool, the step's after-use part, its way back to the desk and at last
 * afterToolMoveToTarget, which decides between another target and the end of the step. The stones
 * take their own path: they share one step but are several sprites, so the touch handlers sort
 * them out first and drive them by a phase and an index. Targets carry a show flag that drops at
 * the hit, so that a fade still running cannot be hit twice. Positions are converted between the
 * desk layer, where tools live, and the body sprite, where problems live, before they are
 * compared.
 */
#include "treatments/back/ZOL_BackSpaScene.h"

#include <cmath>

#include "app/GameSizes.h"
#include "app/toolkit/QZUtilities.h"
#include "app/toolkit/ZOL_Element.h"
#include "app/toolkit/ZOL_PromptSp.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Random.h"
#include "engine/widgets/Layer.h"
#include "state/GameSharedService.h"
#include "state/StoreKeys.h"
#include "treatments/frame/TreatmentMoves.h"
#include "treatments/frame/TreatmentPictures.h"

namespace {

using engine::Vec2;

// Slots 1 to 4 carry the arrows of the quarters and hair tufts, and slot 1 also the stones' finger
// and the oil's arrow. The massage finger has this one to itself, and changePrompt(0) addresses
// it.
constexpr int kFifthSlot = 5;
// Bounds the random search in foamPoint, so a quarter too small for the bubble's ring costs a
// hundred draws instead of an endless loop.
constexpr int kFoamDraws = 100;

long r() { return engine::random(); }

// One scrubbing area of the back, in the body sprite's coordinates before sizeScale. The brush's
// position is tested against the box, the foam spreads around the centre, and the prompt arrow
// stands at its own point.
struct Quarter {
  engine::Rect hit;
  Vec2 centre;
  Vec2 arrow;
};

// The upper pair comes first, then the lower pair, left before right. The index is shared with
// quarterScrubbed_ and quarterFoam_, and index plus one is the prompt slot, so a new order here
// must suit those too.
const Quarter kQuarters[4] = {
    {{198, 280, 110, 146}, {257, 361}, {232, 403}},
    {{308, 280, 102, 146}, {370, 366}, {366, 400}},
    {{198, 110, 110, 170}, {249, 224}, {260, 250}},
    {{308, 110, 102, 170}, {355, 220}, {362, 254}},
};

// The box holds the point, its borders included.
bool holds(const engine::Rect& box, const Vec2& p) {
  return p.x >= box.getMinX() && p.x <= box.getMaxX() && p.y >= box.getMinY() && p.y <= box.getMaxY();
}

}  // namespace

ZOL_BackSpaScene* ZOL_BackSpaScene::create() { return engine::createAutoreleased<ZOL_BackSpaScene>(); }

engine::Scene* ZOL_BackSpaScene::scene() { return assembleScene(create(), "ui_bg_1.jpg"); }

const TreatmentScene::Layout& ZOL_BackSpaScene::layout() const {
  // Returned by reference, so it is a static built at the first call.
  static const Layout kLayout = Layout::withBalloonLayer(true);
  return kLayout;
}

engine::Vec2 ZOL_BackSpaScene::giftMenuPosition(const engine::Size& item) const {
  // Measured to the item's middle: half a width in from the right edge lets the item end flush
  // with the screen, and its lower edge sits 200 scaled points up.
  return Vec2(size_.width - item.width * 0.5f, 200 * sizeScale + item.height * 0.5f);
}

engine::Rect ZOL_BackSpaScene::quarterRect(int q) {
  // Scales origin and size alike. With a sizeScale of 2, quarter 0 covers x from 396 to 616 and y
  // from 560 to 852 on the body sprite.
  const engine::Rect& h = kQuarters[q].hit;
  const float s = sizeScale;
  return engine::Rect(h.origin.x * s, h.origin.y * s, h.size.width * s, h.size.height * s);
}

engine::Vec2 ZOL_BackSpaScene::quarterCentre(int q) { return kQuarters[q].centre * sizeScale; }

// --- Body and problems ---

bool ZOL_BackSpaScene::initBody() {
  using namespace engine;
  // The body node and body picture are required, and set-up fails without them. The closed eyes
  // and the cloth are extras whose absence is tolerated.
  if (!makeBodyNode()) return false;
  const int client = pictureClient();
  bodySprite_ = Sprite::create(TreatmentPictures::numbered("back_body_body_%d.png", client));
  if (bodySprite_ == nullptr) return false;
  bodySprite_->setPosition(0.48f * size_.width, 480);
  bodyNode_->addChild(bodySprite_, 3);
  const Size body = bodySprite_->getContentSize();
  const float s = sizeScale;
  // Laid over the open eyes of the body picture and hidden at first; the blink shows and hides it.
  // Its y is counted down from the picture's top edge, hence the subtraction from the height.
  closedEyes_ = Sprite::create(TreatmentPictures::numbered("back_body_by_%d.png", client));
  if (closedEyes_ != nullptr) {
    closedEyes_->setPosition(201 * s, body.height - 199 * s);
    closedEyes_->setVisible(false);
    bodySprite_->addChild(closedEyes_, 3);
  }
  // A sibling of the body sprite instead of its child: at z 6 against the sprite's 3 it covers the
  // back together with what is later added there. The point is therefore converted from the
  // sprite's space to the body node's.
  if (Sprite* cloth = Sprite::create("back_bz.png")) {
    cloth->setAnchorPoint(Vec2(0.5f, 1));
    cloth->setPosition(pointIn(bodySprite_, Vec2(body.width * 0.5f, 170), bodyNode_));
    bodyNode_->addChild(cloth, 6);
  }
  return true;
}

ZOL_Element* ZOL_BackSpaScene::addProblem(const char* picture, float x, float y, bool fromTop, int z,
                                          int tag) {
  // Takes x and y in unscaled picture points. With fromTop the y counts down from the upper edge,
  // so on a body 900 high at scale 1 a y of 402 lands at 498. A missing picture gives null, which
  // callers must expect.
  ZOL_Element* e = ZOL_Element::spriteWithFileName(picture);
  if (e == nullptr) return nullptr;
  const float s = sizeScale;
  e->setPosition(x * s, fromTop ? bodySprite_->getContentSize().height - y * s : y * s);
  bodySprite_->addChild(e, z, tag);
  return e;
}

void ZOL_BackSpaScene::initIll() {
  // The sunburn and the dirt are single and are found again by tag; pimples and hair tufts go into
  // lists. Pimple positions count from the bottom edge, the others from the top.
  addProblem("back_problem_ss_1.png", 299, 402, true, 5, kSunburnTag);
  addProblem("back_problem_zdx.png", 314, 474, true, 5, kDirtTag);
  const Vec2 pimple[] = {{191, 413}, {206, 354}, {324, 334}, {346, 314}, {404, 376}, {364, 460}};
  for (const Vec2& p : pimple) {
    if (ZOL_Element* e = addProblem("back_problem_dd.png", p.x, p.y, false, 5)) {
      e->setRotation(static_cast<float>(r() % 360));
      pimples_.pushBack(e);
    }
  }
  const Vec2 tuft[] = {{252, 408}, {260, 563}, {378, 433}, {365, 600}};
  const std::string picture = TreatmentPictures::numbered("back_problem_hm_%d.png", pictureClient());
  // The place in this list is the tuft's prompt slot less one, and stripPrompt and moveTieZhi both
  // count on it.
  for (const Vec2& p : tuft) {
    if (ZOL_Element* e = addProblem(picture.c_str(), p.x, p.y, true, 5)) hairTufts_.pushBack(e);
  }
}

void ZOL_BackSpaScene::setUpAfterTools() {
  // Needs the body sprite, since the problems become its children.
  initIll();
  playZhaYanAnimation();
  // The brush's code indexes these flags without a size check, and brushCompletes would read an
  // empty list as finished, so the four entries must exist before the brush is used.
  quarterScrubbed_.assign(4, false);
}

void ZOL_BackSpaScene::playZhaYanAnimation() {
  using namespace engine;
  // Closed for 0.3 seconds, then playZhengYanAnimation opens the eyes and calls back here, an
  // endless loop. Stopping the old actions first lets a second call restart the loop instead of
  // running two.
  if (closedEyes_ == nullptr) return;
  closedEyes_->stopAllActions();
  closedEyes_->setVisible(true);
  closedEyes_->runAction(Sequence::create(DelayTime::create(0.3f),
                                          CallFunc::create([this]() { playZhengYanAnimation(); }), nullptr));
}

void ZOL_BackSpaScene::playZhengYanAnimation() {
  using namespace engine;
  if (closedEyes_ == nullptr) return;
  closedEyes_->stopAllActions();
  closedEyes_->setVisible(false);
  // Three, four or five whole seconds, drawn anew for each blink.
  const float open = static_cast<float>(r() % 3 + 3);
  closedEyes_->runAction(Sequence::create(DelayTime::create(open),
                                          CallFunc::create([this]() { playZhaYanAnimation(); }), nullptr));
}

// --- Tool desk ---

bool ZOL_BackSpaScene::initTool() {
  // Tools are added in step order, brush to oil, because toolAt and stepOfData treat a tool's
  // index as its step. A tool that cannot be made ends the set-up with false.
  const float W = size_.width, H = size_.height;
  auto desk = [](const char* deskPicture, const char* handPicture, const char* tip, const Vec2& anchor,
                 const Vec2& at) {
    ToolSetUp t = makeToolSetUp(deskPicture, handPicture, tip, anchor, at);
    t.z = 0;
    return t;
  };
  ToolSetUp brush = desk("back_xzl_sz.png", "back_tool_sz.png", "tst_ts_11.png", Vec2(0.5f, 0.5f),
                         Vec2(0.12f * W, 0.13f * H));
  brush.tinted = false;
  ToolSetUp shower = makeShowerSetUp("back_tool_pt.png", nullptr, "tst_ts_12.png", Vec2(0.068471f, 0.921667f),
                                     Vec2(0.33f * W, 0.12f * H));
  shower.z = 0;
  ToolSetUp towel = desk("back_xzl_mj.png", "back_tool_mj.png", "tst_ts_13.png", Vec2(0.223077f, 1),
                         Vec2(0.5f * W, 0.2f * H));
  for (const ToolSetUp* t : {&brush, &shower, &towel}) {
    if (addTool(*t) == nullptr) return false;
  }

  // Made before the strip's set-up, which stores this pointer as its holder.
  tieZhiBox_ = addHolder("back_xzl_qmtz.png", Vec2(0.74f * W, 0.13f * H), 0, true);
  ToolSetUp strip = desk("back_tool_qmtz_1.png", nullptr, "tst_ts_14.png", Vec2(0.762376f, 0.5f),
                         Vec2(0.74f * W, 0.13f * H));
  strip.tinted = false;
  strip.holder = tieZhiBox_;
  strip.movesWithPage = false;  // the box leaves with the page, the strip stays
  ToolSetUp pimpleTool =
      desk("back_xzl_qd.png", "back_tool_qd.png", "tst_ts_15.png", Vec2(0.5f, 1), Vec2(0.88f * W, 0.2f * H));
  ToolSetUp lamp =
      desk("back_xzl_zwx.png", "back_tool_zwx_1.png", "tst_ts_16.png", Vec2(0, 1), Vec2(0.12f * W, 0.2f * H));
  lamp.page = 2;
  // Tools of the second page wait half a screen beyond the right edge until that page moves in.
  lamp.startPosition = Vec2(1.5f * W, 0.2f * H);
  for (const ToolSetUp* t : {&strip, &pimpleTool, &lamp}) {
    if (addTool(*t) == nullptr) return false;
  }

  // The first stone is the step's tool; the others wait under it on the box.
  shiTouBox_ = addHolder("back_xzl_xst.png", Vec2(1.5f * W, 0.13f * H), 0, true);
  // Stone 0 goes through addTool and stands for the step in the frame. The others are plain
  // sprites the frame has no step for, which is why the touch handlers below ask stoneOf first.
  // The order in stones_ is the order of laying and of gathering.
  for (int i = 0; i < kStoneCount; ++i) {
    // The set-up keeps the picture's name as a pointer, so it points into this table, not a local.
    static const char* const kStonePictures[] = {"back_tool_xst_1.png", "back_tool_xst_2.png",
                                                 "back_tool_xst_3.png"};
    const char* picture = kStonePictures[r() % 3];
    ToolSetUp stone = desk(picture, nullptr, "tst_ts_17.png", Vec2(0.5f, 0.5f), Vec2(0.48f * W, 0.13f * H));
    stone.z = 7;
    stone.page = 2;
    stone.startPosition = Vec2(1.5f * W, 0.13f * H);
    stone.tinted = false;
    stone.holder = shiTouBox_;
    stone.holderDeskPosition = Vec2(0.48f * W, 0.13f * H);
    VQTouchableSprite* sprite = nullptr;
    if (i == 0) {
      sprite = addTool(stone);
    } else {
      sprite = VQTouchableSprite::spriteWithFileName(picture);
      if (sprite != nullptr) {
        sprite->setDelegate(this);
        // Waiting stones neither react nor show. removeStoneSp turns on the touch when a stone's
        // turn comes, and its pick-up makes it visible.
        sprite->setTouchEnabled(false);
        sprite->setPosition(stone.startPosition);
        sprite->setOpacity(0);
        getSubLayer(kDeskLayer)->addChild(sprite, 7);
      }
    }
    if (sprite == nullptr) return false;
    sprite->setRotation(static_cast<float>(r() % 360));
    stones_.pushBack(sprite);
  }

  ToolSetUp oil = desk("back_xzl_gly.png", "back_tool_gly_1.png", "tst_ts_18.png", Vec2(0.5f, 1),
                       Vec2(0.8f * W, 0.23f * H));
  oil.page = 2;
  oil.startPosition = Vec2(1.5f * W, 0.23f * H);
  if (addTool(oil) == nullptr) return false;

  addLock(toolAt(kOil), StoreKeys::kBackUnlock);
  initStepState(kStepCount);
  // The treatment opens with the brush. toolAt is not null here, as a failed addTool has already
  // left the method.
  toolAt(kBrush)->setTouchEnabled(true);
  playToolAnimation(toolAt(kBrush));
  return true;
}

// --- Points ---

engine::Vec2 ZOL_BackSpaScene::onBack(const engine::Node* tool) const {
  // Converts the tool's position, which is its anchor point, so the anchor given in initTool
  // decides which part of the picture has to touch a target: the middle of the brush, the upper
  // left corner of the lamp. The result compares directly with the boxes of the body sprite's
  // children.
  return pointIn(tool->getParent(), tool->getPosition(), bodySprite_);
}

engine::Vec2 ZOL_BackSpaScene::backToDesk(const engine::Vec2& back) const {
  // The opposite way to onBack, for MoveTo targets: tools are children of the desk layer and need
  // desk coordinates.
  return pointIn(bodySprite_, back, getSubLayer(kDeskLayer));
}

int ZOL_BackSpaScene::stoneOf(const engine::Node* sprite) const {
  // Gives the stone's place in the laying order, or -1 for an ordinary tool, which the touch
  // handlers then pass on to the frame.
  for (int i = 0; i < static_cast<int>(stones_.size()); ++i) {
    if (stones_.at(static_cast<std::size_t>(i)) == sprite) return i;
  }
  return -1;
}

int ZOL_BackSpaScene::stepOfData(const void* tool) const {
  // Compares addresses and never reads through the pointer. An unknown one gives -1, for which
  // stepPart has an empty entry.
  for (int i = 0; i < toolCount(); ++i) {
    if (static_cast<const void*>(toolAt(i)) == tool) return i;
  }
  return -1;
}

bool ZOL_BackSpaScene::allGone(const engine::RefVector<engine::Node>& family) {
  // A member counts as gone once it is off its parent or fully transparent: pimples are removed,
  // tufts have their opacity set to 0. One still fading is not gone, and an empty family is.
  for (engine::Node* n : family) {
    if (n->getParent() != nullptr && n->getOpacity() != 0) return false;
  }
  return true;
}

// --- Prompts the steps share ---

ZOL_PromptSp* ZOL_BackSpaScene::addArrow(int slot, engine::Node* parent, const engine::Vec2& at) {
  // Slots count from 1. A taken slot refuses a second arrow, so asking again at each pick-up does
  // not pile arrows up, and callers need not check first.
  if (parent == nullptr || promptSlots_[slot - 1] != nullptr) return nullptr;
  ZOL_PromptSp* arrow = ZOL_PromptSp::spriteWithFileName("ui_jt.png");
  if (arrow == nullptr) return nullptr;
  arrow->setPosition(at);
  parent->addChild(arrow, 30);
  arrow->promptPlayBlinkAnimation();
  promptSlots_[slot - 1] = arrow;
  return arrow;
}

ZOL_PromptSp* ZOL_BackSpaScene::addFinger(int slot, const engine::Vec2& at, const engine::Vec2& first,
                                          const engine::Vec2& second) {
  // Same slot rule as addArrow, but the finger sits on the desk layer, so its points are desk
  // coordinates; it moves between the first and second point.
  if (promptSlots_[slot - 1] != nullptr) return nullptr;
  ZOL_PromptSp* finger = ZOL_PromptSp::spriteWithFileName("ui_shouzhi.png");
  if (finger == nullptr) return nullptr;
  finger->setPosition(at);
  getSubLayer(kDeskLayer)->addChild(finger, 30);
  finger->promptPlayMoveAnimaton(first, second);
  promptSlots_[slot - 1] = finger;
  return finger;
}

void ZOL_BackSpaScene::changePrompt(int slot) {
  // Numbers 1 to 4 pass through and 0 means the fifth slot; other numbers, 5 included, do nothing.
  // The null stands for no new prompt.
  if (slot >= 1 && slot <= 4) {
    AfterUseTreatmentScene::changePrompt(slot, nullptr);
  } else if (slot == 0) {
    AfterUseTreatmentScene::changePrompt(kFifthSlot, nullptr);
  }
}

// --- The frame's hooks, through each step's part ---

const ZOL_BackSpaScene::StepPart& ZOL_BackSpaScene::stepPart(int step) {
  using K = ZOL_BackSpaScene;
  // Rows are matched to steps by position alone, so they must follow the order of the step enum. A
  // null entry means no action for most columns, the frame's own way for a release, and a
  // completed step for the last column. The stones have just a prompt here because the overridden
  // touch handlers do their work.
  static const StepPart kParts[kStepCount] = {
      // move, prompt, pick-up, release, after use, return, completes
      {&K::moveShuaZi, &K::brushPrompt, &K::promptAtEachPickUp, nullptr, &K::brushAfterUse, nullptr,
       &K::brushCompletes},
      {&K::moveSpawer, nullptr, nullptr, &K::showerReleased, nullptr, nullptr, &K::showerCompletes},
      {&K::moveMaoJin, nullptr, nullptr, &K::towelReleased, nullptr, nullptr, &K::towelCompletes},
      {&K::moveTieZhi, &K::stripPrompt, &K::promptAtEachPickUp, nullptr, &K::stripAfterUse, &K::stripReturned,
       &K::stripCompletes},
      {&K::moveChuDouQi, nullptr, nullptr, nullptr, nullptr, &K::pimpleToolReturned, &K::pimpleToolCompletes},
      {&K::moveZiWaiXian, nullptr, &K::uvLampPickedUp, &K::uvLampReleased, &K::uvLampAfterUse,
       &K::uvLampReturned, nullptr},
      {nullptr, &K::stonesPrompt, nullptr, nullptr, nullptr, nullptr, nullptr},
      {&K::moveGanLanYou, &K::oilPrompt, nullptr, nullptr, &K::oilAfterUse, &K::oilReturned, nullptr},
  };
  // Answers for step -1, which the look-ups give for nodes that are no tool, such as a foam
  // bubble; callers can then test the entry without checking the step.
  static const StepPart kNone{};
  return step >= 0 && step < kStepCount ? kParts[step] : kNone;
}

void ZOL_BackSpaScene::moveTool(int step, VQTouchableSprite* tool) {
  if (auto move = stepPart(step).move) (this->*move)(tool);
}

void ZOL_BackSpaScene::showPrompt(int step) {
  if (auto prompt = stepPart(step).prompt) (this->*prompt)();
}

void ZOL_BackSpaScene::onPickedUp(int step, VQTouchableSprite* /*tool*/) {
  if (auto pickedUp = stepPart(step).pickedUp) (this->*pickedUp)(step);
}

void ZOL_BackSpaScene::releaseTool(int step, VQTouchableSprite* tool) {
  // A release part replaces the frame's handling entirely. The towel and the lamp still want it
  // and call it themselves; the shower does its own move home.
  if (auto released = stepPart(step).released) {
    (this->*released)(tool);
    return;
  }
  AfterUseTreatmentScene::releaseTool(step, tool);
}

// The after-use call-back: the tip picture goes, then the step's effect (the plate's arrival
// shows the next stone's prompt; a rinsed bubble has no step).
void ZOL_BackSpaScene::afterMoveTool(engine::Node* node, void* data) {
  removeIconPicture();
  // The plate is no tool, so it has to be caught before stepOf. The null test keeps a null node
  // from passing as the plate while none exists.
  if (node == panZi_ && panZi_ != nullptr) {
    showPrompt(kStones);
    return;
  }
  const int step = stepOf(node);
  if (auto afterUse = stepPart(step).afterUse) (this->*afterUse)(toolAt(step), data);
}

// The return call-back; `data` names the tool.
void ZOL_BackSpaScene::afterMoveToolCallBack(engine::Node* node, void* data) {
  // The step comes from `data` because the node may be something else: for the pimple tool it is
  // the pimple whose fade has just ended.
  const int step = stepOfData(data);
  if (auto returned = stepPart(step).returned) (this->*returned)(node, toolAt(step));
}

bool ZOL_BackSpaScene::stepCompletes(int step) const {
  auto completes = stepPart(step).completes;
  // A step without a test of its own counts as complete as soon as it is asked.
  return completes == nullptr || (this->*completes)();
}

void ZOL_BackSpaScene::afterToolMoveToTarget(engine::Node* node, void* tool) {
  const int step = stepOfData(tool);
  // These three tools work through several targets. After the brush's first quarter three flags
  // are still false, so it merely becomes touchable again; after the fourth the call goes on to
  // the frame. Callers that pass a null node skip this branch.
  if (node != nullptr && (step == kBrush || step == kStrip || step == kPimpleTool)) {
    // The return of a brush, strip or pimple tool: done, or on again for its next target.
    if (!isStepDone(step) && !stepCompletes(step)) {
      toolAt(step)->setTouchEnabled(true);
      return;
    }
  }
  AfterUseTreatmentScene::afterToolMoveToTarget(node, tool);
}

// The brush and the wax strip show their prompt on every pick-up.
void ZOL_BackSpaScene::promptAtEachPickUp(int step) { showPrompt(step); }

// --- Step 0, the brush (shuaZi): four quarters scrubbed, foam on each ---

void ZOL_BackSpaScene::moveShuaZi(VQTouchableSprite* tool) {
  using namespace engine;
  const Vec2 p = onBack(tool);
  for (int q = 0; q < 4; ++q) {
    // Each quarter is scrubbed once; its flag is set at the hit, not when the foam has grown.
    if (quarterScrubbed_[static_cast<std::size_t>(q)] || !holds(quarterRect(q), p)) continue;
    quarterScrubbed_[static_cast<std::size_t>(q)] = true;
    changePrompt(q + 1);
    // Stays off through the whole run, so the player cannot drag the brush out of its own actions.
    // afterToolMoveToTarget turns it on again if quarters are left.
    tool->setTouchEnabled(false);
    makeFoam(q);
    const float s = sizeScale;
    // The brush is anchored at its middle, so lifting the target by half its height brings its
    // lower edge to the quarter's centre.
    const Vec2 work = backToDesk(quarterCentre(q) + Vec2(0, tool->getContentSize().height * 0.5f));
    // The two small moves cancel out, so the brush ends where it began to rub. The run takes 0.3 +
    // 3 x 0.2 + 0.3 = 1.2 seconds, then afterMoveTool sends it home through brushAfterUse.
    tool->runAction(Sequence::create(
        MoveTo::create(0.3f, work),
        Repeat::create(Sequence::create(MoveBy::create(0.1f, Vec2(20 * s, 20 * s)),
                                        MoveBy::create(0.1f, Vec2(-20 * s, -20 * s)), nullptr),
                       3),
        DelayTime::create(0.3f), CallFuncN::create([this](Node* n) { afterMoveTool(n, nullptr); }), nullptr));
  }
}

void ZOL_BackSpaScene::brushPrompt() {
  // Arrows go to the quarters still to do; addArrow skips those that already have one.
  for (int q = 0; q < 4; ++q) {
    if (!quarterScrubbed_[static_cast<std::size_t>(q)])
      addArrow(q + 1, bodySprite_, kQuarters[q].arrow * sizeScale);
  }
}

engine::Vec2 ZOL_BackSpaScene::foamPoint(const engine::Rect& quarter, const engine::Vec2& centre,
                                         float bubbleWidth) {
  // Draws an angle and a distance from the centre until the point falls inside the quarter. For a
  // bubble 60 wide the distance runs from 6 to 59, which keeps a small ring around the centre
  // free.
  const int rmin = static_cast<int>(bubbleWidth * 0.1f);
  const int rmax = static_cast<int>(bubbleWidth);
  for (int k = 0; k < kFoamDraws; ++k) {
    const long a = r() % 360;
    // A picture under a point wide leaves no span to draw a radius from.
    const long d = rmax - rmin < 1 ? rmin : r() % (rmax - rmin) + rmin;
    // Degrees to radians with a short pi: 90 gives 1.57, a point straight above the centre.
    const float rad = 2.f * static_cast<float>(a) * 3.14f / 360.f;
    const Vec2 p(centre.x + static_cast<float>(d) * std::cos(rad),
                 centre.y + static_cast<float>(d) * std::sin(rad));
    if (holds(quarter, p)) return p;
  }
  engine::log("ZOL_BackSpaScene: no foam place found in the quarter; its centre is used");
  return Vec2(quarter.getMidX(), quarter.getMidY());
}

void ZOL_BackSpaScene::makeFoam(int q) {
  using namespace engine;
  // Between 20 and 39 bubbles. A quarter that already holds as many gets no more.
  const long n = r() % 20 + 20;
  engine::RefVector<Node>& foam = quarterFoam_[q];
  if (static_cast<long>(foam.size()) >= n) return;
  for (long k = 0; k < n; ++k) {
    ZOL_Element* bubble = ZOL_Element::spriteWithFileName("back_tool_pp.png");
    if (bubble == nullptr) return;
    bubble->setPosition(foamPoint(quarterRect(q), quarterCentre(q), bubble->getContentSize().width));
    // Two lists with different lives: foamBubbles_ holds what is still to be rinsed and shrinks
    // under the shower, while the quarter's list keeps its bubbles.
    foamBubbles_.pushBack(bubble);
    foam.pushBack(bubble);
    bodySprite_->addChild(bubble, 20);
    bubble->setScale(0);
    // Starts are spread over 0 to 0.9 seconds and final sizes over 0.80 to 1.19, so the foam is
    // fully grown after at most 1.4 seconds.
    const float delay = static_cast<float>(r() % 10) * 0.1f;
    const float to = 0.8f + static_cast<float>(r() % 40) * 0.01f;
    bubble->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(0.5f, to), nullptr));
  }
}

void ZOL_BackSpaScene::brushAfterUse(VQTouchableSprite* tool, void* /*data*/) {
  using namespace engine;
  // The way home ends in afterToolMoveToTarget, which reopens the brush or ends the step. The desk
  // picture is set at once, so the brush already wears it while it travels.
  tool->runAction(Sequence::create(
      MoveTo::create(0.3f, restPoint(kBrush)),
      CallFuncN::create([this](Node* n) { afterToolMoveToTarget(n, toolAt(kBrush)); }), nullptr));
  setToolPicture(tool, "back_xzl_sz.png");
}

bool ZOL_BackSpaScene::brushCompletes() const {
  for (bool scrubbed : quarterScrubbed_) {
    if (!scrubbed) return false;
  }
  return true;
}

// --- Step 1, the shower (spawer): one pass over the foam ---

void ZOL_BackSpaScene::moveSpawer(VQTouchableSprite* tool) {
  using namespace engine;
  const float W = size_.width, H = size_.height, s = sizeScale;
  Vec2 at = tool->getPosition();
  // Holds the shower below 78 percent of the screen's height and right of 34 percent of its width,
  // whatever the finger does. On a screen 960 high the limit is 748.8.
  if (at.y > 0.78f * H) at.y = 0.78f * H;
  if (at.x < 0.34f * W) at.x = 0.34f * W;
  tool->setPosition(at);
  const Vec2 q = onBack(tool);
  // The wet area around the shower's anchor, in back coordinates: 43 to the left, 57 to the right,
  // 37 down and 47 up, before scaling.
  const Rect spray(q.x - 43 * s, q.y - 37 * s, 100 * s, 84 * s);
  // A finished shower can still be dragged within its limits but rinses nothing more.
  if (isStepDone(kShower)) return;
  // Hits are collected first because the second loop erases from foamBubbles_, which must not
  // change while it is being walked.
  std::vector<Node*> rinsed;
  for (Node* n : foamBubbles_) {
    auto* e = static_cast<ZOL_Element*>(n);
    if (e->getShow() && e->getBoundingBox().intersectsRect(spray)) rinsed.push_back(e);
  }
  for (Node* n : rinsed) {
    static_cast<ZOL_Element*>(n)->setShow(false);
    // The bubble leaves the list at the hit, so showerCompletes does not wait for it to shrink.
    // The quarter's list and the body sprite still hold it, so its action can run to the end.
    foamBubbles_.eraseObject(n);
    n->runAction(Sequence::create(ScaleTo::create(0.3f, 0),
                                  CallFuncN::create([this](Node* b) { afterMoveTool(b, nullptr); }),
                                  nullptr));
  }
  // The dirt goes in the same pass, once, guarded by its flag. It has no part in showerCompletes,
  // which looks at the foam alone.
  auto* dirt = dynamic_cast<ZOL_Element*>(bodySprite_->getChildByTag(kDirtTag));
  if (dirt != nullptr && dirt->getShow() && dirt->getBoundingBox().intersectsRect(spray)) {
    dirt->setShow(false);
    dirt->runAction(FadeOut::create(0.3f));
  }
}

engine::Vec2 ZOL_BackSpaScene::waterPoint(const VQTouchableSprite* shower) const {
  // A point in the shower's own space, given as shares of the picture: about 0.7 percent from the
  // left edge and 94.8 percent up, so it holds at any picture size.
  const engine::Size sz = shower->getContentSize();
  return Vec2(sz.width * 4.f / 576.f, sz.height * 887.f / 936.f);
}

// One pass only: the shower stays on the desk, off once its step is done.
void ZOL_BackSpaScene::showerReleased(VQTouchableSprite* tool) {
  using namespace engine;
  removeIconPicture();
  getSubLayer(kDeskLayer)->reorderChild(tool, releaseZ());
  tool->runAction(MoveTo::create(0.3f, restPoint(kShower)));
  // Reported at each release, without waiting for the shower to arrive at its rest point.
  afterToolMoveToTarget(nullptr, tool);
  water().stopShower(tool);
}

bool ZOL_BackSpaScene::showerCompletes() const {
  // Rinsed bubbles have left the list and the others stay opaque, so in effect this waits for an
  // empty list.
  for (engine::Node* n : foamBubbles_) {
    if (n->getOpacity() != 0) return false;
  }
  return true;
}

// --- Step 2, the towel (maoJin): eight drops ---

void ZOL_BackSpaScene::moveMaoJin(VQTouchableSprite* tool) {
  using namespace engine;
  if (isStepDone(kTowel)) return;
  const Vec2 q = onBack(tool);
  const Size sz = tool->getContentSize();
  // The towel hangs from its top anchor, so the wiping box reaches one picture height down from
  // the tool's position and starts 29 scaled points to its left.
  const Rect towel(q.x - 29 * sizeScale, q.y - sz.height, sz.width, sz.height);
  for (int i = 0; i < 8; ++i) {
    ZOL_Element* d = dropAt(i);
    if (d == nullptr || !d->getShow() || !d->getBoundingBox().intersectsRect(towel)) continue;
    d->setShow(false);
    // A drop may still be fading in; left running, that action would bring the wiped drop back.
    d->stopAllActions();
    d->runAction(FadeOut::create(0));
  }
}

void ZOL_BackSpaScene::towelReleased(VQTouchableSprite* tool) {
  // The frame's release comes first and sends the towel off as usual. With the last drop wiped,
  // its touch is then turned off and the step reported, without a wait for the way home.
  AfterUseTreatmentScene::releaseTool(kTowel, tool);
  if (stepCompletes(kTowel)) {
    tool->setTouchEnabled(false);
    afterToolMoveToTarget(nullptr, tool);
  }
}

bool ZOL_BackSpaScene::towelCompletes() const {
  for (int i = 0; i < 8; ++i) {
    ZOL_Element* d = dropAt(i);
    // By its flag: a wipe and a release in one frame find the drop still drawn.
    if (d != nullptr && d->getShow() && d->getOpacity() != 0) return false;
  }
  return true;
}

ZOL_Element* ZOL_BackSpaScene::dropAt(int i) const { return dropOnBody(dropTagBase_, i); }

void ZOL_BackSpaScene::dropsAppears() {
  using namespace engine;
  // Places eight drops around a point at 40 percent of the body's width and 30 percent of its
  // height.
  const Size body = bodySprite_->getContentSize();
  const Vec2 base(body.width * 0.5f - body.width * 0.1f, body.height * 0.5f - body.height * 0.2f);
  // Each set gets its own block of ten tags, of which eight are used: after a base of 10 with tags
  // 10 to 17 comes 20 with tags 20 to 27. dropAt thus finds the newest set even if older drops are
  // still on the body.
  dropTagBase_ += 10;
  Vec2 offsets[8] = {{30, 200}, {40, 240}, {-4, 80}, {-12, -72}, {44, 80}, {160, 92}, {124, 160}, {92, 0}};
  if (QZUtilities::isIpadShow()) offsets[3] = Vec2(-2, -72);
  for (int i = 0; i < 8; ++i) {
    ZOL_Element* d = ZOL_Element::spriteWithFileName("back_tool_sd.png");
    if (d == nullptr) continue;
    d->setPosition(base + offsets[i]);
    d->setOpacity(0);
    bodySprite_->addChild(d, 6, dropTagBase_ + i);
    d->runAction(Spawn::create(FadeIn::create(0.8f), MoveBy::create(0.8f, Vec2(0, -3)), nullptr));
  }
}

void ZOL_BackSpaScene::dropsDisAppear() { fadeShownDrops(dropTagBase_, 8); }

// --- Step 3, the wax strip (tieZhi): four hair tufts ---

void ZOL_BackSpaScene::moveTieZhi(VQTouchableSprite* tool) {
  using namespace engine;
  const Vec2 p = onBack(tool);
  for (int i = 0; i < static_cast<int>(hairTufts_.size()); ++i) {
    auto* tuft = static_cast<ZOL_Element*>(hairTufts_.at(static_cast<std::size_t>(i)));
    // The busy flag is tested inside the loop, so the first tuft hit shuts out the others in the
    // same pass as well as in later moves. stripReturned clears it.
    if (isStepBusy(kStrip) || !tuft->getShow() || !holds(tuft->getBoundingBox(), p)) continue;
    changePrompt(i + 1);
    setStepBusy(kStrip, true);
    tuft->setShow(false);
    tool->setTouchEnabled(false);
    // The tuft travels along as `data` because stripAfterUse has to hide it once the strip lies on
    // it; until then it stays visible under the arriving strip.
    tool->runAction(
        Sequence::create(MoveTo::create(0.3f, backToDesk(tuft->getPosition())), DelayTime::create(0.3f),
                         CallFuncN::create([this, tuft](Node* n) { afterMoveTool(n, tuft); }), nullptr));
  }
}

void ZOL_BackSpaScene::stripPrompt() {
  // Arrows are children of their tufts, placed at the middle. Tufts already pulled are passed over
  // by their opacity.
  for (int i = 0; i < 4 && i < static_cast<int>(hairTufts_.size()); ++i) {
    engine::Node* tuft = hairTufts_.at(static_cast<std::size_t>(i));
    if (tuft->getOpacity() == 0) continue;
    const engine::Size sz = tuft->getContentSize();
    addArrow(i + 1, tuft, Vec2(sz.width * 0.5f, sz.height * 0.5f));
  }
}

void ZOL_BackSpaScene::stripAfterUse(VQTouchableSprite* tool, void* data) {
  using namespace engine;
  // `data` must be the tuft, as it is used without a null test. The tuft vanishes in the moment
  // the strip's pictures begin to change, and the strip then leaves to the right at its current
  // height.
  static_cast<Node*>(data)->setOpacity(0);
  tool->runAction(Sequence::create(
      TreatmentPictures::playOrWait({"back_tool_qmtz_2.png", "back_tool_qmtz_3.png"}, 0.3f),
      MoveTo::create(0.3f, Vec2(1.5f * size_.width, tool->getPositionY())),
      CallFuncN::create([this](Node* n) { afterMoveToolCallBack(n, toolAt(kStrip)); }), nullptr));
}

void ZOL_BackSpaScene::stripReturned(engine::Node* /*node*/, VQTouchableSprite* tool) {
  using namespace engine;
  // Runs when the strip is beyond the right edge. It is made transparent and given its fresh
  // picture there, then brought to its rest point in 0.1 seconds unseen, ready to serve as the
  // next strip.
  setStepBusy(kStrip, false);
  tool->setOpacity(0);
  setToolPicture(tool, "back_tool_qmtz_1.png");
  tool->runAction(Sequence::create(
      MoveTo::create(0.1f, restPoint(kStrip)),
      CallFuncN::create([this](Node* n) { afterToolMoveToTarget(n, toolAt(kStrip)); }), nullptr));
}

bool ZOL_BackSpaScene::stripCompletes() const { return allGone(hairTufts_); }

// --- Step 4, the pimple tool (chuDouQi): six pimples, then the second desk page ---

void ZOL_BackSpaScene::moveChuDouQi(VQTouchableSprite* tool) {
  using namespace engine;
  const Vec2 p = onBack(tool);
  for (Node* n : pimples_) {
    auto* pimple = static_cast<ZOL_Element*>(n);
    // Treated pimples are taken off the body but stay in the list, so the parent test is what
    // skips them.
    if (pimple->getParent() == nullptr || !pimple->getShow() || !holds(pimple->getBoundingBox(), p)) continue;
    tool->setTouchEnabled(false);
    pimple->setShow(false);
    tool->runAction(MoveTo::create(0.3f, backToDesk(pimple->getPosition())));
    // The pimple's fade carries the call-back, not the tool's move; both last 0.3 seconds. It goes
    // straight to the return call-back, with the pimple as node and the tool as data.
    pimple->runAction(Sequence::create(FadeOut::create(0.3f), CallFuncN::create([this](Node* done) {
                                         afterMoveToolCallBack(done, toolAt(kPimpleTool));
                                       }),
                                       nullptr));
  }
}

void ZOL_BackSpaScene::pimpleToolReturned(engine::Node* node, VQTouchableSprite* tool) {
  using namespace engine;
  // This step does not pass through afterMoveTool, so the tip picture has to be removed here.
  removeIconPicture();
  // The list still holds the pimple; its missing parent is what pimpleToolCompletes reads. The
  // removal must therefore come before the tool's arrival asks that question.
  node->removeFromParentAndCleanup(true);
  tool->runAction(Sequence::create(
      MoveTo::create(0.3f, restPoint(kPimpleTool)),
      CallFuncN::create([this](Node* n) { afterToolMoveToTarget(n, toolAt(kPimpleTool)); }), nullptr));
  setToolPicture(tool, "back_xzl_qd.png");
}

bool ZOL_BackSpaScene::pimpleToolCompletes() const { return allGone(pimples_); }

void ZOL_BackSpaScene::moveInTool() {
  using namespace engine;
  // Moves what the frame does not count as tools: the empty strip box leaves to the left, and the
  // waiting stones slide in to the first stone's desk place. The loop starts at 1 because stone 0
  // is a real tool and comes in with the frame's page.
  if (tieZhiBox_ != nullptr) {
    tieZhiBox_->runAction(MoveTo::create(0.3f, Vec2(-1.5f * size_.width, tieZhiBox_->getPositionY())));
  }
  for (std::size_t i = 1; i < stones_.size(); ++i) {
    stones_.at(i)->runAction(MoveTo::create(0.3f, deskPositions_[kStones]));
  }
  AfterUseTreatmentScene::moveInTool();
}

// --- Step 5, the UV lamp (ziWaiXian): the sunburn fades under its light ---

void ZOL_BackSpaScene::moveZiWaiXian(VQTouchableSprite* tool) {
  using namespace engine;
  Node* sunburn = bodySprite_->getChildByTag(kSunburnTag);
  if (sunburn == nullptr || isStepBusy(kUvLamp)) return;
  const Vec2 p = onBack(tool);
  const Size sz = tool->getContentSize();
  // The lamp is anchored at its upper left corner, so its box extends right and down from its
  // position. Touching the sunburn's box with any part of it is enough.
  if (!sunburn->getBoundingBox().intersectsRect(Rect(p.x, p.y - sz.height, sz.width, sz.height))) return;
  setStepBusy(kUvLamp, true);
  tool->setTouchEnabled(false);
  const Size body = bodySprite_->getContentSize();
  // The lamp goes to one fixed place, 35 percent across and half-way up the back, wherever it met
  // the sunburn. The sunburn is passed on so that uvLampAfterUse can fade it.
  tool->runAction(
      Sequence::create(MoveTo::create(0.3f, backToDesk(Vec2(0.35f * body.width, 0.5f * body.height))),
                       CallFuncN::create([this, sunburn](Node* n) { afterMoveTool(n, sunburn); }), nullptr));
}

void ZOL_BackSpaScene::uvLampPickedUp(int /*step*/) { ziwaiXianEffect(); }

void ZOL_BackSpaScene::ziwaiXianEffect() {
  VQTouchableSprite* lamp = toolAt(kUvLamp);
  // An earlier light goes first, so the lamp never carries two after repeated pick-ups.
  removeUvLight();
  uvLight_ = engine::Sprite::create("back_tool_zwx_2.png");
  if (uvLight_ == nullptr) return;
  uvLight_->setAnchorPoint(Vec2(0.2891f, 1));
  uvLight_->setPosition(0, lamp->getContentSize().height);
  // As a child at z -1 the light follows the lamp and is drawn behind it.
  lamp->addChild(uvLight_, -1);
}

void ZOL_BackSpaScene::removeUvLight() {
  // May be called with no light on: both the release and the return of the lamp do so, and
  // clearing the pointer makes the second call a no-op.
  if (uvLight_ == nullptr) return;
  uvLight_->removeFromParentAndCleanup(true);
  uvLight_ = nullptr;
}

void ZOL_BackSpaScene::uvLampReleased(VQTouchableSprite* tool) {
  AfterUseTreatmentScene::releaseTool(kUvLamp, tool);
  removeUvLight();
}

void ZOL_BackSpaScene::uvLampAfterUse(VQTouchableSprite* tool, void* data) {
  using namespace engine;
  // The burn is gone after 0.3 seconds, but the lamp stays for 1.3 before it sets off home. `data`
  // must be the sunburn node.
  static_cast<Node*>(data)->runAction(FadeOut::create(0.3f));
  tool->runAction(Sequence::create(
      DelayTime::create(1.3f), MoveTo::create(0.3f, restPoint(kUvLamp)),
      CallFuncN::create([this](Node* n) { afterMoveToolCallBack(n, toolAt(kUvLamp)); }), nullptr));
}

void ZOL_BackSpaScene::uvLampReturned(engine::Node* /*node*/, VQTouchableSprite* tool) {
  using namespace engine;
  // The desk picture goes back on and the light off before the step is reported, so the follow-up
  // finds the lamp in its resting look.
  setToolPicture(tool, "back_xzl_zwx.png");
  removeUvLight();
  afterToolMoveToTarget(nullptr, tool);
}

// --- Step 6, the hot stones (shiTou): laid down the spine, then gathered into the plate (panZi) ---

void ZOL_BackSpaScene::stonesPrompt() {
  // Serves the gathering phase: without a plate there is nothing to show yet. It also turns on the
  // stone's touch, so each gathered stone depends on this call for its successor.
  if (stoneIndex_ >= static_cast<int>(stones_.size()) || panZi_ == nullptr) return;
  VQTouchableSprite* stone = stones_.at(static_cast<std::size_t>(stoneIndex_));
  if (stone->getOpacity() == 0) return;
  addFinger(1, stone->getPosition(), panZi_->getPosition(), stone->getPosition());
  stone->setTouchEnabled(true);
}

void ZOL_BackSpaScene::showStonStip(int i) {
  using namespace engine;
  if (i < 0 || i >= kStoneCount) return;
  Sprite* marker = Sprite::create("tool_qq.png");
  if (marker == nullptr) return;
  marker->setScale(0.8f);
  marker->setOpacity(0);
  // Markers run down the spine at even steps: marker 0 at 0.6 x 960 = 576, marker 1 at 508.8, each
  // 67.2 lower than the last. At z 6 they lie under the stones' 7.
  marker->setPosition(0.53f * size_.width, (0.6f - 0.07f * static_cast<float>(i)) * 960.f);
  // The tag is how moveStone finds the marker again.
  getSubLayer(kDeskLayer)->addChild(marker, 6, kMarkerTag + i);
  marker->runAction(
      RepeatForever::create(Sequence::create(FadeIn::create(0.5f), FadeOut::create(0.5f), nullptr)));
}

void ZOL_BackSpaScene::didStartMovingSprite(VQTouchableSprite* sprite) {
  // Picking up any sprite ends whatever animation the stone box is playing and restores its size.
  if (shiTouBox_ != nullptr) {
    shiTouBox_->stopAllActions();
    shiTouBox_->setScale(1.0f);
  }
  const int stone = stoneOf(sprite);
  if (stone < 0) {
    AfterUseTreatmentScene::didStartMovingSprite(sprite);
    return;
  }
  // A stone caught on its way back must drop that move, or it would pull against the finger.
  sprite->stopAllActions();
  sprite->setScale(1.0f);
  getSubLayer(kDeskLayer)->reorderChild(sprite, pickUpZ());
  replaceIconPicture(toolAt(kStones));  // every stone shows the step's tip picture
  // The first marker appears at the first pick-up of a stone and not again; removeStoneSp brings
  // up the later ones.
  if (isFirstUsePromptDue(kStones)) {
    firstUsePrompt_[kStones] = false;
    showStonStip(0);
  }
  if (stoneIndex_ < static_cast<int>(stones_.size())) {
    // Waiting stones are transparent, and so is one that was let go beside its marker. This makes
    // the stone whose turn it is visible again.
    VQTouchableSprite* current = stones_.at(static_cast<std::size_t>(stoneIndex_));
    if (current->getOpacity() == 0) current->setOpacity(255);
  }
}

void ZOL_BackSpaScene::didMoveSprite(VQTouchableSprite* sprite) {
  if (stoneOf(sprite) >= 0) {
    moveStone(sprite);
    return;
  }
  AfterUseTreatmentScene::didMoveSprite(sprite);
}

void ZOL_BackSpaScene::moveStone(VQTouchableSprite* stone) {
  using namespace engine;
  Layer* desk = getSubLayer(kDeskLayer);
  // Phase 0 lays stones on markers, phase 1 gathers them into the plate. The stone's position is
  // tested against the box of the marker now on the desk.
  if (stonePhase_ == 0) {
    for (int i = 0; i < kStoneCount; ++i) {
      Node* marker = desk->getChildByTag(kMarkerTag + i);
      if (marker == nullptr || !holds(marker->getBoundingBox(), stone->getPosition())) continue;
      stone->setTouchEnabled(false);
      stone->runAction(MoveTo::create(0.3f, marker->getPosition()));
      // Stones are laid in the order of their index, so entry i is where stone i lies.
      // didEndMovingSprite relies on that in the gathering phase.
      stoneSlots_.push_back(marker->getPosition());
      // The marker waits out the stone's 0.3 second glide and then calls removeStoneSp with itself
      // as node, so it is the marker that gets removed.
      marker->runAction(Sequence::create(DelayTime::create(0.3f),
                                         CallFuncN::create([this](Node* n) { removeStoneSp(n); }), nullptr));
      return;
    }
    return;
  }
  // Gathering goes stone by stone in the order of laying; a stone out of turn is ignored.
  if (panZi_ == nullptr || stoneOf(stone) != stoneIndex_) return;
  if (!holds(panZi_->getBoundingBox(), stone->getPosition())) return;
  changePrompt(1);
  stone->setTouchEnabled(false);
  const Size plate = panZi_->getContentSize();
  // Scatters the stones in the plate, leaning to the left and down, as minus comes up for eight of
  // ten remainders. The offset reaches two tenths of the width and one tenth of the height: on a
  // plate 200 by 100, at most 40 across and 10 up or down.
  const float sx = r() % 10 < 2 ? 1.f : -1.f;
  const float sy = r() % 10 < 2 ? 1.f : -1.f;
  const float a = static_cast<float>(r() % 3);
  const float b = static_cast<float>(r() % 2);
  const Vec2 spot = panZi_->getPosition() + Vec2(a * sx * 0.1f * plate.width, b * sy * 0.1f * plate.height);
  stone->runAction(Sequence::create(MoveTo::create(0.3f, spot),
                                    CallFuncN::create([this](Node* n) { removeStoneSp(n); }), nullptr));
}

void ZOL_BackSpaScene::didEndMovingSprite(VQTouchableSprite* sprite) {
  using namespace engine;
  const int stone = stoneOf(sprite);
  if (stone < 0) {
    AfterUseTreatmentScene::didEndMovingSprite(sprite);
    return;
  }
  getSubLayer(kDeskLayer)->reorderChild(sprite, releaseZ());
  removeIconPicture();
  // While laying, a stone let go returns to the box and hides, to be shown by the next pick-up.
  // While gathering, it slides back to the spot on the spine where it was laid.
  if (stonePhase_ == 0) {
    sprite->runAction(MoveTo::create(0.5f, deskPositions_[kStones]));
    sprite->setOpacity(0);
  } else if (stone < static_cast<int>(stoneSlots_.size())) {
    sprite->runAction(MoveTo::create(0.3f, stoneSlots_[static_cast<std::size_t>(stone)]));
  }
}

void ZOL_BackSpaScene::removeStoneSp(engine::Node* node) {
  removeIconPicture();
  // The node differs by phase: a marker, which is removed, in phase 0, and a stone, which moves
  // onto the plate, in phase 1.
  if (stonePhase_ == 0) {
    node->stopAllActions();
    node->removeFromParentAndCleanup(true);
    if (stoneIndex_ < kStoneCount - 1) {
      ++stoneIndex_;
      showStonStip(stoneIndex_);
      stones_.at(static_cast<std::size_t>(stoneIndex_))->setTouchEnabled(true);
    } else {
      stonePhase_ = 1;
      // The index starts over before the plate comes in, because the prompt shown at its arrival
      // reads it to choose the first stone to gather.
      stoneIndex_ = 0;
      moveInPanZi();
    }
    return;
  }
  if (stoneIndex_ < kStoneCount - 1) {
    ++stoneIndex_;
    showPrompt(kStones);
  } else {
    moveOutPanZi();
  }
  // As the plate's child, the stone leaves with it. For the last stone moveOutPanZi has already
  // been called, but its one second delay gives this line time to act first.
  if (panZi_ != nullptr) TreatmentMoves::reparentKeepingPlace(node, panZi_, 3);
}

void ZOL_BackSpaScene::moveInPanZi() {
  using namespace engine;
  const float W = size_.width, H = size_.height;
  panZi_ = Sprite::create("back_tool_pz.png");
  if (panZi_ == nullptr) {
    // Without a plate the stones could never go back: the step ends here.
    engine::logError("ZOL_BackSpaScene: no stone plate; the stones' step ends");
    afterToolMoveToTarget(nullptr, toolAt(kStones));
    return;
  }
  panZi_->setPosition(1.5f * W, 0.4f * H);
  // At z 5 the plate lies below the stones, so they are seen coming to rest on it.
  getSubLayer(kDeskLayer)->addChild(panZi_, 5);
  // Arrives after 1.3 seconds; afterMoveTool then recognises the plate and shows the first
  // gathering prompt.
  panZi_->runAction(Sequence::create(DelayTime::create(1.0f), MoveTo::create(0.3f, Vec2(0.85f * W, 0.4f * H)),
                                     CallFuncN::create([this](Node* n) { afterMoveTool(n, nullptr); }),
                                     nullptr));
}

void ZOL_BackSpaScene::moveOutPanZi() {
  using namespace engine;
  if (panZi_ == nullptr) return;
  // The step ends when the full plate is off-screen, reported in the name of the step's tool, the
  // first stone.
  panZi_->runAction(Sequence::create(
      DelayTime::create(1.0f), MoveTo::create(0.3f, Vec2(1.5f * size_.width, 0.4f * size_.height)),
      CallFuncN::create([this](Node* n) { afterToolMoveToTarget(n, toolAt(kStones)); }), nullptr));
}

// --- Step 7, the olive oil (ganLanYou): poured, then massaged in by two hands ---

void ZOL_BackSpaScene::moveGanLanYou(VQTouchableSprite* tool) {
  using namespace engine;
  // The prompt arrow itself is the pouring target, so without an arrow nothing can be poured. The
  // parent test tells it from the stones' finger, which uses the same slot but sits on the desk
  // layer.
  ZOL_PromptSp* arrow = promptAt(1);
  if (arrow == nullptr || arrow->getParent() != bodySprite_) return;
  if (!holds(arrow->getBoundingBox(), onBack(tool))) return;
  tool->setTouchEnabled(false);
  tool->runAction(Sequence::create(Spawn::create(MoveTo::create(0.3f, backToDesk(arrow->getPosition())),
                                                 RotateTo::create(0.3f, -90), nullptr),
                                   CallFuncN::create([this](Node* n) { afterMoveTool(n, nullptr); }),
                                   nullptr));
  // Comes last because the arrow's position is read for the move above.
  changePrompt(1);
}

void ZOL_BackSpaScene::oilPrompt() {
  const engine::Size body = bodySprite_->getContentSize();
  addArrow(1, bodySprite_, Vec2(body.width * 0.5f, body.height * 0.48f));
}

void ZOL_BackSpaScene::showStepPrompt(int step) {
  // Through this hook the oil alone shows a prompt; other steps show theirs at a pick-up or, for
  // the stones, when the plate arrives.
  if (step == kOil) showPrompt(kOil);
}

void ZOL_BackSpaScene::oilAfterUse(VQTouchableSprite* tool, void* /*data*/) {
  using namespace engine;
  const float s = sizeScale;
  if (Sprite* stream = Sprite::create("back_tool_gly_2.png")) {
    stream->setAnchorPoint(Vec2(0.5f, 1));
    const Size sz = tool->getContentSize();
    // The middle of the picture's top edge is converted from the bottle's own space, so the stream
    // starts at the right place although the bottle is now tilted.
    stream->setPosition(pointIn(tool, Vec2(sz.width * 0.5f, sz.height), getSubLayer(kDeskLayer)));
    stream->setOpacity(0);
    getSubLayer(kDeskLayer)->addChild(stream, 1);
    // Three rounds of 0.6 seconds, 1.8 in all; the moves down and up cancel out.
    stream->runAction(Repeat::create(
        Sequence::create(FadeIn::create(0.1f), MoveBy::create(0.2f, Vec2(0, -20 * s)), FadeOut::create(0.1f),
                         MoveBy::create(0.2f, Vec2(0, 20 * s)), nullptr),
        3));
  }
  // Starts to show at 1.5 seconds, just as the bottle turns upright. The tag lets showPrompt1 find
  // it for the massage.
  if (ZOL_Element* blob = addProblem("back_tool_gly_3.png", 300, 370, false, 2, kOilBlobTag)) {
    blob->setOpacity(0);
    blob->runAction(Sequence::create(DelayTime::create(1.5f), FadeIn::create(0.5f), nullptr));
  }
  tool->runAction(Sequence::create(
      DelayTime::create(1.5f),
      Spawn::create(RotateTo::create(0.3f, 0), MoveTo::create(0.3f, restPoint(kOil)), nullptr),
      CallFuncN::create([this](Node* n) { afterMoveToolCallBack(n, toolAt(kOil)); }), nullptr));
}

void ZOL_BackSpaScene::oilReturned(engine::Node* /*node*/, VQTouchableSprite* /*tool*/) {
  using namespace engine;
  // The order matters: in state 0 this call shows the finger, whereas after the next line it would
  // start the massage at once. The scene's own touch is turned on last, for onTouchBegan to wait
  // for the player.
  showPrompt1();
  massageState_ = 1;
  setTouchEnabled(true);
}

void ZOL_BackSpaScene::showPrompt1() {
  using namespace engine;
  const float W = size_.width, H = size_.height, s = sizeScale;
  // Called twice with different effect: state 0 shows the moving finger, state 1 starts the
  // massage and advances to 2, so later calls do nothing.
  if (massageState_ == 0) {
    const Vec2 at(0.5f * W, 0.48f * H);
    addFinger(kFifthSlot, at, at + Vec2(40 * s, 0), at - Vec2(40 * s, 0));
    return;
  }
  if (massageState_ != 1) return;
  massageState_ = 2;
  Layer* desk = getSubLayer(kDeskLayer);
  // Takes the member by reference and leaves it null if the picture is missing; the code below
  // tests for that.
  auto hand = [&](Sprite*& member, const char* picture, const Vec2& anchor, const Vec2& at) {
    if (member != nullptr) return;
    member = Sprite::create(picture);
    if (member == nullptr) return;
    member->setAnchorPoint(anchor);
    member->setPosition(at);
    member->setOpacity(0);
    desk->addChild(member, 30);
    member->runAction(FadeIn::create(0.2f));
  };
  hand(rightHand_, "back_tool_hand.png", Vec2(1, 1), Vec2(0.55f * W, 0.52f * H));
  hand(leftHand_, "back_tool_hand_1.png", Vec2(0, 1), Vec2(0.53f * W, 0.52f * H));
  // The four moves add up to zero, so each round ends where it began. One round lasts 2.4 seconds
  // and three last 7.2, the same time as the timer used when there is no right hand. A factor of
  // -1 mirrors the path for the left hand.
  auto rub = [&](float sx) {
    return Repeat::create(Sequence::create(MoveBy::create(0.6f, Vec2(-0.13f * W * sx, -0.05f * H)),
                                           MoveBy::create(0.6f, Vec2(0.02f * W * sx, -0.1f * H)),
                                           MoveBy::create(0.6f, Vec2(-0.02f * W * sx, 0.1f * H)),
                                           MoveBy::create(0.6f, Vec2(0.13f * W * sx, 0.05f * H)), nullptr),
                          3);
  };
  // The right hand's sequence ends the massage for both; the left hand just rubs along.
  if (rightHand_ != nullptr) {
    rightHand_->runAction(
        Sequence::create(rub(1), CallFunc::create([this]() { showhandAnimation1(); }), nullptr));
  } else {
    // Without the hand nothing would end the massage.
    engine::logError("ZOL_BackSpaScene: no massage hand; the massage ends on a timer");
    runAction(Sequence::create(DelayTime::create(7.2f), CallFunc::create([this]() { showhandAnimation1(); }),
                               nullptr));
  }
  if (leftHand_ != nullptr) leftHand_->runAction(rub(-1));
  Node* blob = bodySprite_->getChildByTag(kOilBlobTag);
  if (blob != nullptr) {
    // The blob is gone after 5 seconds, while the sheen rises from 1.5 to 4.5, holds until 6 and
    // fades by 6.3, all within the 7.2 seconds of rubbing.
    blob->runAction(FadeOut::create(5.0f));
    if (Sprite* sheen = Sprite::create("back_tool_gly_4.png")) {
      sheen->setPosition(blob->getPosition());
      sheen->setOpacity(0);
      bodySprite_->addChild(sheen, 0);
      sheen->runAction(Sequence::create(DelayTime::create(1.5f), FadeIn::create(3.0f),
                                        DelayTime::create(1.5f), FadeOut::create(0.3f), nullptr));
    }
  }
}

void ZOL_BackSpaScene::showhandAnimation1() {
  // Works on the addresses of the members so that each pointer is cleared together with its
  // sprite. A hand that was never made is passed over.
  for (engine::Sprite** hand : {&rightHand_, &leftHand_}) {
    if (*hand == nullptr) continue;
    (*hand)->stopAllActions();
    (*hand)->removeFromParentAndCleanup(true);
    *hand = nullptr;
  }
  afterToolMoveToTarget(nullptr, toolAt(kOil));
}

bool ZOL_BackSpaScene::onTouchBegan(engine::Touch* touch, engine::Event* event) {
  // The first touch after the oil is poured starts the massage, wherever it lands. The finger goes
  // first, and the touch is still handed on to the frame.
  if (massageState_ == 1) {
    changePrompt(0);
    showPrompt1();
  }
  return AfterUseTreatmentScene::onTouchBegan(touch, event);
}

// --- Follow-up ---

const std::vector<AfterUseTreatmentScene::FollowUp>& ZOL_BackSpaScene::followUps() const {
  // Chains the steps: most rows lead to the next tool, the pimple tool's row turns to the second
  // desk page, and the oil's row ends the treatment with the balloons.
  static const std::vector<FollowUp> kRows = {
      {kBrush, 0, FollowUp::kNextTool, kShower},
      {kShower, 0, FollowUp::kNextTool, kTowel, true},
      {kTowel, 0, FollowUp::kNextTool, kStrip},
      {kStrip, 0, FollowUp::kNextTool, kPimpleTool},
      {kPimpleTool, 0, FollowUp::kPageTwo, kUvLamp},
      {kUvLamp, 0, FollowUp::kNextTool, kStones},
      {kStones, 0, FollowUp::kNextTool, kOil, false, true},
      {kOil, 0, FollowUp::kBalloons},
  };
  return kRows;
}
