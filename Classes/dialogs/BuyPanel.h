// The panel the coin-priced dialogs share (energy, potion, tablet): the frame with a window-sized
// dimming layer on "kzt_ui_tckt.png", a message hanging from y 580, a picture, the coin icon with
// the price after it, and the buy and close buttons in one menu (buy first).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/widgets/MenuItem.h"

namespace engine {
class Node;
}

class VQImageLabelSprite;

class BuyPanel {
 public:
  struct Look {
    const char* message = nullptr;
    const char* picture = nullptr;
    engine::Vec2 pictureAt;  // its x is replaced by the panel's middle
    float pictureScale = 1.0f;
    engine::Vec2 coinIconAt;
  };
  // False (logged) when a part cannot be made; the buttons are the dialog's to bind.
  static bool build(engine::Node* dialog, const Look& look, int price, engine::SEL_MenuHandler buy,
                    engine::SEL_MenuHandler close, engine::MenuItemImage*& buyButton,
                    engine::MenuItemImage*& closeButton, VQImageLabelSprite** priceLabel = nullptr);
};
