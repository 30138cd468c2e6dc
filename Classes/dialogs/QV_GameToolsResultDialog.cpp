/*
 * Runs a notebook that lists a level's tool items, ticks off the used ones and adds up their
 * coins. It rests hidden at the size of a book button; showDialog grows it to the middle, then
 * reveals the close button and plays the waiting check marks, and closing shrinks it back onto the
 * book. items_, toolPictures_, used_ and checkShown_ share one index, which also forms the check
 * box tags. The coin total lives in GameDataService, where init resets it and
 * setHavedUsedToolItemIndex adds to it.
 */
#include "dialogs/QV_GameToolsResultDialog.h"

#include "app/GameSizes.h"
#include "app/toolkit/QZPopLayer.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/QV_GameToolsResultDialogDelegate.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"
#include "state/GameDataService.h"

using namespace engine;

namespace {
constexpr float kBookWidth = 113.0f;  // the notebook's width while it lies on the book
constexpr float kRowHeight = 114.0f;
constexpr const char* kClickSound = "sub_button.wav";
}  // namespace

QV_GameToolsResultDialog* QV_GameToolsResultDialog::AddToolsResultDialogToParentNode(
    Node* parent, Vec2 position, const RefVector<ToolItemInfoClass>& items) {
  if (parent == nullptr) {
    logError("QV_GameToolsResultDialog: no parent");
    return nullptr;
  }
  return createAutoreleased<QV_GameToolsResultDialog>(
      [&](QV_GameToolsResultDialog* d) { return d->init(parent, position, items); });
}

bool QV_GameToolsResultDialog::init(Node* parent, Vec2 position, const RefVector<ToolItemInfoClass>& items) {
  if (!Layer::init()) return false;
  onCompletion_ = false;
  open_ = false;
  parent_ = parent;
  items_ = items;

  bookButton_ = DialogFrame::makeButton("book_1.png", "book_2.png", this,
                                        menuSelector(&QV_GameToolsResultDialog::showDialogMenuCallback));
  popLayer_ = DialogFrame::makePopLayer();
  dim_ = DialogFrame::makeDim(0.3f, false);
  notebook_ = Sprite::create("jishiben.png");
  closeButton_ = DialogFrame::makeButton("gb1.png", "gb2.png", this,
                                         menuSelector(&QV_GameToolsResultDialog::closeDialog));
  bookMenu_ = Menu::create();
  Menu* closeMenu = Menu::create();
  // Nothing has been added to the parent yet, so a failed set-up leaves the parent unchanged.
  if (bookButton_ == nullptr || popLayer_ == nullptr || dim_ == nullptr || notebook_ == nullptr ||
      closeButton_ == nullptr || bookMenu_ == nullptr || closeMenu == nullptr) {
    logError("QV_GameToolsResultDialog: cannot build the notebook");
    return false;
  }

  bookMenu_->addChild(bookButton_);
  bookMenu_->setPosition(position.x - 0.5f * bookButton_->getContentSize().width, position.y);

  popLayer_->setVisible(false);
  // makeDim returns the layer with its fade already running, which would darken it while the
  // notebook is closed.
  dim_->stopAllActions();  // dark only while open
  dim_->setOpacity(0);
  popLayer_->addChild(dim_);

  notebookSize_ = notebook_->getContentSize();
  const float w = notebookSize_.width;
  const float h = notebookSize_.height;
  // The anchor sits 56 units from the left edge and 71 from the top, and scaling and moving work
  // around that point. A notebook of 560 x 710 gets (0.1, 0.9).
  if (w > 0 && h > 0) notebook_->setAnchorPoint(Vec2(56.0f / w, (h - 71.0f) / h));
  notebook_->setPosition(bookMenu_->getPosition());
  notebook_->setScale(closedScale());
  notebook_->setVisible(false);
  popLayer_->addChild(notebook_);

  // The total starts again from zero for each notebook, so earlier winnings do not count here.
  GameDataService::getGameInstance()->setToolWinCoins(0);

  const int count = static_cast<int>(items_.size());
  for (int i = 0; i < count; ++i) {
    // In two columns, item 3 lands at x 420, y 630 - 114 x 1 = 516; in one column it lands at x
    // 300, y 630 - 114 x 3 = 288. Both are then multiplied by sizeScale.
    const bool twoColumns = count > kOneColumnMost;
    const float x = twoColumns ? (i % 2 == 0 ? 210.0f : 420.0f) : 300.0f;
    const float y = 630.0f - kRowHeight * static_cast<float>(twoColumns ? i / 2 : i);
    const Vec2 at(x * sizeScale, y * sizeScale);
    Sprite* tool = DialogFrame::addPicture(notebook_, items_.at(i)->getFileNameStr(), at);
    if (tool != nullptr) tool->setScale(0.8f);
    // A null picture is stored too, to keep the positions in step with items_.
    toolPictures_.push_back(tool);
    // The tag is how playDuigouAction finds this box again.
    if (Sprite* box = DialogFrame::addPicture(notebook_, "duigou1.png", Vec2(at.x - 90.0f * sizeScale, at.y)))
      box->setTag(kCheckBoxTag + i);
    used_.push_back(false);
    checkShown_.push_back(false);
  }

  closeMenu->addChild(closeButton_);
  closeMenu->setPosition(536.0f * sizeScale, 756.0f * sizeScale);
  closeButton_->setVisible(false);
  notebook_->addChild(closeMenu);

  addChild(popLayer_);
  // The book's menu is a child of the parent, not of this layer, so hiding the pop layer does not
  // hide it, and removing this layer does not remove it.
  parent_->addChild(bookMenu_, 201);
  parent_->addChild(this, 200);
  return true;
}

// A notebook 565 wide rests at 113 / 565 = 0.2.
float QV_GameToolsResultDialog::closedScale() const {
  return notebookSize_.width > 0 ? kBookWidth / notebookSize_.width : 1.0f;
}

Sprite* QV_GameToolsResultDialog::getToolPicture(int index) const {
  if (index < 0 || index >= static_cast<int>(toolPictures_.size())) return nullptr;
  return toolPictures_[static_cast<size_t>(index)];
}

void QV_GameToolsResultDialog::showDialog(bool onCompletion) {
  onCompletion_ = onCompletion;
  open_ = true;
  popLayer_->setVisible(true);
  notebook_->setVisible(true);
  bookButton_->setVisible(false);
  // A shrink still under way must be stopped, or its last step would hide the notebook just
  // opened.
  dim_->stopAllActions();
  notebook_->stopAllActions();
  dim_->runAction(FadeTo::create(0.3f, DialogFrame::kDimOpacity));

  const Vec2 anchor = notebook_->getAnchorPoint();
  // Corrects for the off-centre anchor. With a device width of 640 and a notebook of 560 x 710
  // anchored at (0.1, 0.9), x is 320 - 560 x 0.4 = 96, so the notebook spans 40 to 600, and y is
  // 639, which puts its bottom edge at 0.
  const Vec2 middle(0.5f * kSizeDevice.width - notebookSize_.width * (0.5f - anchor.x),
                    notebookSize_.height * anchor.y);
  // Grows and moves together, bounces twice around full size, and only then shows the close button
  // and the marks.
  notebook_->runAction(Sequence::create(
      Spawn::create(ScaleTo::create(0.1f, 1.0f), MoveTo::create(0.1f, middle), nullptr),
      ScaleTo::create(0.1f, 1.05f), ScaleTo::create(0.1f, 0.95f), ScaleTo::create(0.1f, 1.0f),
      CallFunc::create([this]() { showCloseItemCallback(); }), nullptr));
}

void QV_GameToolsResultDialog::showCloseItemCallback() {
  closeButton_->setVisible(true);
  if (onCompletion_) {
    closeButton_->setNormalImageFile("exit1.png");
    closeButton_->setSelectedImageFile("exit2.png");
  }
  playDuigouAction();
}

void QV_GameToolsResultDialog::playDuigouAction() {
  // Counts the marks started in this call, not the items: if items 1 and 4 are new, they begin
  // after 0 and one kMarkInterval.
  int k = 0;
  for (size_t i = 0; i < used_.size(); ++i) {
    if (!used_[i] || checkShown_[i]) continue;
    // Set before the mark is made, so each item is tried once and a failure is logged once.
    checkShown_[i] = true;
    Node* box = notebook_->getChildByTag(kCheckBoxTag + static_cast<int>(i));
    Sprite* mark = Sprite::create("duigou.png");
    if (box == nullptr || mark == nullptr) {
      logError("QV_GameToolsResultDialog: no check mark for item %d", static_cast<int>(i));
      continue;
    }
    const Size b = box->getContentSize();
    mark->setPosition(0.5f * b.width, 0.5f * b.height);
    // Invisible and without size, so nothing shows while the mark waits for its turn.
    mark->setOpacity(0);
    mark->setScale(0);
    box->addChild(mark);
    mark->runAction(
        Sequence::create(DelayTime::create(kMarkInterval * static_cast<float>(k)),
                         Spawn::create(FadeIn::create(0.1f), ScaleTo::create(0.2f, 1.0f), nullptr), nullptr));
    ++k;
  }
}

void QV_GameToolsResultDialog::setHavedUsedToolItemIndex(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) {
    logError("QV_GameToolsResultDialog: no tool item %d of %d", index, static_cast<int>(items_.size()));
    return;
  }
  GameDataService* data = GameDataService::getGameInstance();
  // Every call adds the item's coins, a repeated index included, whereas its check mark is played
  // once.
  data->setToolWinCoins(data->getToolWinCoins() + items_.at(index)->getWinCoins());
  startAddCoinsAction();
  used_[static_cast<size_t>(index)] = true;
  // While the notebook is closed the mark stays pending, and the next opening plays it.
  if (open_) playDuigouAction();
}

void QV_GameToolsResultDialog::startAddCoinsAction() {
  bookButton_->stopAllActions();
  bookButton_->runAction(Sequence::create(RotateTo::create(0.3f, 720.0f), ScaleTo::create(0.1f, 1.1f),
                                          ScaleTo::create(0.1f, 1.0f), nullptr));
}

void QV_GameToolsResultDialog::closeDialog(Ref* /*sender*/) {
  DialogFrame::playClick(kClickSound);
  open_ = false;
  // The completion flag alone is not enough: without a delegate the notebook shrinks as usual.
  if (onCompletion_ && delegate_ != nullptr) {
    delegate_->onAllToolsHavedUsed();  // the scene leaves the level; the notebook stays as it is
    return;
  }
  shrinkOntoBook();
}

// Closes from code, with no click sound and no word to the delegate. The opening sequence is
// stopped first, because its last step would bring the close button back.
void QV_GameToolsResultDialog::closeResultDialog() {
  open_ = false;
  dim_->stopAllActions();
  notebook_->stopAllActions();
  shrinkOntoBook();
}

void QV_GameToolsResultDialog::shrinkOntoBook() {
  closeButton_->setVisible(false);
  dim_->runAction(FadeTo::create(0.3f, 0));
  notebook_->runAction(
      Sequence::create(Spawn::create(ScaleTo::create(0.2f, closedScale()),
                                     MoveTo::create(0.2f, bookMenu_->getPosition()), nullptr),
                       CallFunc::create([this]() { hiddenCloseItemCallback(); }), nullptr));
}

// Runs at the end of the shrink, so the book button reappears just as the notebook, now its size,
// vanishes.
void QV_GameToolsResultDialog::hiddenCloseItemCallback() {
  popLayer_->setVisible(false);
  notebook_->setVisible(false);
  bookButton_->setVisible(true);
}

// Opening from the book keeps the completion flag of the last showDialog call.
void QV_GameToolsResultDialog::showDialogMenuCallback(Ref* /*sender*/) { showDialog(onCompletion_); }

void QV_GameToolsResultDialog::setBookIsOpen(bool enabled) { bookButton_->setEnabled(enabled); }

void QV_GameToolsResultDialog::removeTmpCoins(Node* node) {
  if (node == nullptr) return;
  node->stopAllActions();
  node->removeFromParentAndCleanup(true);
}

void QV_GameToolsResultDialog::computeProgressPercent() {
  if (totalCoins_ <= 0) {
    logError("QV_GameToolsResultDialog: no coin total; the progress stays");
    return;
  }
  const int counted = GameDataService::getGameInstance()->getToolWinCoins();
  // The fraction is cut: 1 coin of 3 gives 33. The result is not capped, so a count above the
  // total exceeds 100.
  targetPercent_ = static_cast<int>(static_cast<double>(counted) / totalCoins_ * 100.0);
}

int QV_GameToolsResultDialog::computeCoinsWithProgress() const {
  // Whole-number division: a total of 40 gives 2, while 250 gives 0 and is raised to 1. A total of
  // zero or less also yields 1.
  const int perStep = totalCoins_ > 0 ? 100 / totalCoins_ : 0;
  return perStep == 0 ? 1 : perStep;
}
