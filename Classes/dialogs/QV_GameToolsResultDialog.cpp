#include "dialogs/QV_GameToolsResultDialog.h"

#include "app/toolkit/QZPopLayer.h"
#include "dialogs/QV_GameToolsResultDialogDelegate.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"

QV_GameToolsResultDialog* QV_GameToolsResultDialog::create() {
  return engine::createAutoreleased<QV_GameToolsResultDialog>(
      [](QV_GameToolsResultDialog* d) { return d->init(); });
}

bool QV_GameToolsResultDialog::init() {
  using namespace engine;
  if (!Layer::init()) return false;
  const Size win = Director::getInstance()->getWinSize();

  popLayer_ = QZUI::QZPopLayer::create();
  if (popLayer_ == nullptr) return false;
  popLayer_->setIsSelfDismiss(false);
  popLayer_->setVisible(false);  // a hidden pop layer blocks nothing
  addChild(popLayer_, 0);

  dim_ = LayerColor::create(Color4B(0, 0, 0, 0), win.width, win.height);
  if (dim_ == nullptr) return false;
  addChild(dim_, 1);

  bookButton_ = MenuItemImage::create("book_1.png", "book_2.png", this,
                                      menuSelector(&QV_GameToolsResultDialog::bookCallback));
  if (bookButton_ == nullptr) return false;
  bookButton_->setPosition(bookButton_->getContentSize().width * 0.5f,
                           bookButton_->getContentSize().height * 0.5f);
  Menu* bookMenu = Menu::create(bookButton_, nullptr);
  if (bookMenu == nullptr) return false;
  bookMenu->setPosition(0, 0);
  addChild(bookMenu, 2);

  page_ = Sprite::create("jishiben.png");
  if (page_ == nullptr) {
    logError("QV_GameToolsResultDialog: no notebook page");
    return false;
  }
  page_->setPosition(bookButton_->getPosition());
  page_->setScale(0);
  page_->setVisible(false);
  addChild(page_, 3);

  closeButton_ = MenuItemImage::create("gb1.png", "gb2.png", this,
                                       menuSelector(&QV_GameToolsResultDialog::closeCallback));
  if (closeButton_ == nullptr) return false;
  const Size p = page_->getContentSize();
  closeButton_->setPosition(p.width - closeButton_->getContentSize().width * 0.5f,
                            p.height - closeButton_->getContentSize().height * 0.5f);
  closeButton_->setVisible(false);
  Menu* pageMenu = Menu::create(closeButton_, nullptr);
  if (pageMenu == nullptr) return false;
  pageMenu->setPosition(0, 0);
  page_->addChild(pageMenu, 5);
  return true;
}

void QV_GameToolsResultDialog::setCloseButtonPictures(bool fromCompletion) {
  auto* cache = engine::TextureCache::getInstance();
  engine::Texture2D* normal = cache->addImage(fromCompletion ? "exit1.png" : "gb1.png");
  engine::Texture2D* selected = cache->addImage(fromCompletion ? "exit2.png" : "gb2.png");
  if (auto* n = dynamic_cast<engine::Sprite*>(closeButton_->getNormalImage())) n->setTexture(normal);
  if (auto* s = dynamic_cast<engine::Sprite*>(closeButton_->getSelectedImage())) s->setTexture(selected);
}

void QV_GameToolsResultDialog::playCheckMarks() {
  // The notebook lists no tools yet, so there are no marks to animate.
}

void QV_GameToolsResultDialog::showDialog(bool fromCompletion) {
  using namespace engine;
  fromCompletion_ = fromCompletion;
  open_ = true;
  setVisible(true);
  popLayer_->setVisible(true);
  page_->setVisible(true);
  bookButton_->setVisible(false);
  dim_->stopAllActions();
  page_->stopAllActions();
  dim_->runAction(FadeTo::create(0.3f, 150));

  const Size win = Director::getInstance()->getWinSize();
  const Size p = page_->getContentSize();
  const Vec2 a = page_->getAnchorPoint();
  const Vec2 place(win.width / 2 - p.width * (0.5f - a.x), p.height * a.y);
  page_->runAction(
      Sequence::create(Spawn::create(ScaleTo::create(0.1f, 1.0f), MoveTo::create(0.1f, place), nullptr),
                       ScaleTo::create(0.1f, 1.05f), ScaleTo::create(0.1f, 0.95f),
                       ScaleTo::create(0.1f, 1.0f), CallFunc::create([this, fromCompletion]() {
                         setCloseButtonPictures(fromCompletion);
                         closeButton_->setVisible(true);
                         playCheckMarks();
                       }),
                       nullptr));
}

void QV_GameToolsResultDialog::bookCallback(engine::Ref* /*sender*/) { showDialog(false); }

void QV_GameToolsResultDialog::closeCallback(engine::Ref* /*sender*/) {
  using namespace engine;
  AudioEngine::getInstance()->playEffect("sub_button.wav");
  open_ = false;
  if (fromCompletion_ && delegate_ != nullptr) {
    delegate_->onAllToolsHavedUsed();  // the scene ends the level; the notebook stays as it is
    return;
  }
  closeButton_->setVisible(false);
  popLayer_->setVisible(false);
  bookButton_->setVisible(true);
  dim_->stopAllActions();
  page_->stopAllActions();
  dim_->runAction(FadeTo::create(0.3f, 0));
  page_->runAction(
      Spawn::create(ScaleTo::create(0.2f, 0), MoveTo::create(0.2f, bookButton_->getPosition()), nullptr));
}
