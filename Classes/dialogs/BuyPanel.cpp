/*
 * Fills a dialog node with a purchase panel: the shared frame first, then message, picture, coin
 * and price, and last the buy and close buttons with the caller's handlers. Only a failed frame or
 * button makes build return false; the other pieces are left out when they cannot be made.
 */
#include "dialogs/BuyPanel.h"

#include <string>

#include "app/toolkit/VQImageLabelSpriteFormated.h"
#include "dialogs/DialogDigitLabel.h"
#include "dialogs/DialogFrame.h"
#include "engine/scene/Sprite.h"

using namespace engine;

bool BuyPanel::build(Node* dialog, const Look& look, int price, SEL_MenuHandler buy, SEL_MenuHandler close,
                     MenuItemImage*& buyButton, MenuItemImage*& closeButton,
                     VQImageLabelSprite** priceLabel) {
  DialogFrameParts parts;
  DialogFrameStyle style;
  style.panel = "kzt_ui_tckt.png";
  style.windowSizedDim = true;
  if (!DialogFrame::build(dialog, style, parts)) return false;
  Sprite* panel = parts.panel;
  const Size p = panel->getContentSize();
  // The height is known only once the picture is loaded, so y is set afterwards: a centred message
  // 100 high goes to 530, its top edge at 580.
  if (Sprite* message = DialogFrame::addPicture(panel, look.message, Vec2(0.5f * p.width, 0)))
    message->setPositionY(580 - 0.5f * message->getContentSize().height);
  if (Sprite* picture = DialogFrame::addPicture(panel, look.picture, Vec2(0.5f * p.width, look.pictureAt.y)))
    picture->setScale(look.pictureScale);
  Sprite* icon = DialogFrame::addPicture(panel, "kzt_ui_gold.png", look.coinIconAt);
  VQImageLabelSpriteFormated* label = DialogDigitLabel::fontCoinsNumber(
      kVQImageLabelSpriteFileTypeFile, kVQImageLabelSpriteTextAlignmentLeft, 0, 0);
  // *priceLabel is written only when the label is really added, so the caller must set it to null
  // beforehand.
  if (icon != nullptr && label != nullptr) {
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setText(std::to_string(price).c_str());
    // Anchored at its left edge, the number grows away from the coin: a centred coin 40 wide at x
    // 200 puts it at 220.
    label->setPosition(look.coinIconAt.x + 0.5f * icon->getContentSize().width, look.coinIconAt.y);
    panel->addChild(label);
    if (priceLabel != nullptr) *priceLabel = label;
  }
  buyButton = DialogFrame::makeButton("kzt_ui_get_1.png", "kzt_ui_get_2.png", dialog, buy);
  closeButton = DialogFrame::makeButton("kzt_ui_gbbtn_1.png", "kzt_ui_gbbtn_2.png", dialog, close);
  if (buyButton == nullptr || closeButton == nullptr) return false;
  buyButton->setPosition(0.5f * p.width, 83);
  closeButton->setPosition(532, 659);
  DialogFrame::addMenu(panel, {buyButton, closeButton});
  return true;
}
