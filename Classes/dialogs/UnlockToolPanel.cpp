/*
 * Builds one tool-unlock panel into a dialog and hands its controls back through Parts. The order
 * matters: the frame comes first because the pictures, menu and price hang on its panel and take
 * their places from its size. A missing title or tool picture does not stop the build, while a
 * missing frame, button or price makes it return false.
 */
#include "dialogs/UnlockToolPanel.h"

#include "app/toolkit/VQImageLabelSpriteFormated.h"
#include "dialogs/DialogFrame.h"
#include "dialogs/PriceLabelFit.h"
#include "engine/scene/Sprite.h"

using namespace engine;

bool UnlockToolPanel::build(Node* dialog, const Look& look, const std::string& toolPicture,
                            const std::string& titlePicture, int price, SEL_MenuHandler unlock,
                            SEL_MenuHandler close, Parts& parts) {
  DialogFrameParts frame;
  DialogFrameStyle style;
  style.panel = look.panel;
  if (!DialogFrame::build(dialog, style, frame)) return false;
  Sprite* panel = frame.panel;
  const Size p = panel->getContentSize();
  DialogFrame::addPicture(panel, titlePicture.empty() ? "ui_untt.png" : titlePicture,
                          Vec2(0.5f * p.width, look.titleY));
  parts.unlock = DialogFrame::makeButton("ui_un_1.png", "ui_un_2.png", dialog, unlock);
  parts.close = DialogFrame::makeButton("ui_gban_1.png", "ui_gban_2.png", dialog, close);
  if (parts.unlock == nullptr || parts.close == nullptr) return false;
  parts.unlock->setPosition(0.5f * p.width, look.unlockY);
  const Size c = parts.close->getContentSize();
  // Away from the corner, the place comes from the button's own size: a 100 by 80 button on a 600
  // by 400 panel sits at (545, 360).
  parts.close->setPosition(look.closeAtCorner ? DialogFrame::corner(panel)
                                              : Vec2(p.width - 0.55f * c.width, p.height - 0.5f * c.height));
  DialogFrame::addMenu(panel, {parts.close, parts.unlock});
  if (Sprite* picture = DialogFrame::addPicture(panel, toolPicture, Vec2(0.5f * p.width, look.toolY)))
    picture->setScale(0.9f);
  parts.price = PriceLabelFit::addGemPrice(panel, look.gemIcon, look.priceY, price, look.priceFitsScale);
  return parts.price != nullptr;
}
