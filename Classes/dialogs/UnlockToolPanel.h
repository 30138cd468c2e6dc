// The panel the two gem-paid tool-unlock dialogs share: the frame, the title (or "ui_untt.png"),
// the unlock button, the close button, one menu holding the close button first, the tool's
// picture at scale 0.9 and the fitted gem price. Each dialog gives its pictures and rows.
#pragma once

#include <string>

#include "engine/widgets/MenuItem.h"

namespace engine {
class Node;
}

class VQImageLabelSpriteFormated;

class UnlockToolPanel {
 public:
  struct Look {
    const char* panel = nullptr;
    const char* gemIcon = nullptr;
    float titleY = 0, unlockY = 0, toolY = 0, priceY = 0;
    bool closeAtCorner = true;  // (0.97 w, 0.97 h); otherwise w - 0.55 x its width, h - half its height
    float priceFitsScale = 1.0f;
  };
  struct Parts {
    engine::MenuItemImage* unlock = nullptr;
    engine::MenuItemImage* close = nullptr;
    VQImageLabelSpriteFormated* price = nullptr;
  };
  // False (logged) when a part cannot be made.
  static bool build(engine::Node* dialog, const Look& look, const std::string& toolPicture,
                    const std::string& titlePicture, int price, engine::SEL_MenuHandler unlock,
                    engine::SEL_MenuHandler close, Parts& parts);
};
