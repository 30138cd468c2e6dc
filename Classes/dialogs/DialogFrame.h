// The one way every modal dialog is built and closed: a pop layer that swallows every touch (its
// self-dismiss off), a black dimming layer fading in, a panel popping in from scale 0.3, and
// buttons that play a click sound and remove their dialog. A dialog gives only its variations
// through DialogFrameStyle. Holds nothing; every part it makes is a child of the dialog.
#pragma once

#include <initializer_list>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Types.h"
#include "engine/widgets/MenuItem.h"

namespace engine {
class LayerColor;
class Menu;
class Node;
class Sprite;
}  // namespace engine

namespace QZUI {
class QZPopLayer;
}

struct DialogFrameStyle {
  std::string panel;          // the panel picture
  float panelHeight = 0.45f;  // the panel's centre, as a fraction of H
  float popIn = 0.2f;         // seconds from scale 0.3 to 1
  float dimFade = 0.3f;       // seconds from opacity 0 to 150
  // false: the dimming layer is W x (W x window height / window width) with its bottom at
  // H - that height; true: it is the window's size at (0, 0).
  bool windowSizedDim = false;
};

struct DialogFrameParts {
  QZUI::QZPopLayer* popLayer = nullptr;  // child of the dialog
  engine::LayerColor* dim = nullptr;     // first child of the pop layer
  engine::Sprite* panel = nullptr;       // on the pop layer, above the dimming layer
};

class DialogFrame {
 public:
  static constexpr uint8_t kDimOpacity = 150;
  static constexpr float kPopInStart = 0.3f;

  // Pop layer, dimming layer and panel with its pop-in running, added to the dialog; false (with a
  // log line) when a part cannot be made. The dialog then places its pictures and menu on the panel.
  static bool build(engine::Node* dialog, const DialogFrameStyle& style, DialogFrameParts& parts);
  // The pop layer alone (self-dismiss off), for dialogs that lay out their own dimming and panel.
  static QZUI::QZPopLayer* makePopLayer();
  // A black layer at opacity 0 fading to 150 over `seconds`, sized and placed as the style says.
  static engine::LayerColor* makeDim(float seconds, bool windowSized);
  // Pop-in: scale 0.3, then to 1 over `seconds`.
  static void popIn(engine::Node* panel, float seconds);

  // A picture on the panel at a point of the panel's space; null (logged) when it is missing.
  static engine::Sprite* addPicture(engine::Node* panel, const std::string& file, engine::Vec2 at, int z = 0);
  static engine::MenuItemImage* makeButton(const std::string& normal, const std::string& pressed,
                                           engine::Ref* target, engine::SEL_MenuHandler handler);
  // The close button's usual place: (0.97 w, 0.97 h).
  static engine::Vec2 corner(const engine::Node* panel);
  // A menu at (0, 0) holding the items that exist, in this order, added to the panel.
  static engine::Menu* addMenu(engine::Node* panel, std::initializer_list<engine::MenuItemImage*> items,
                               int z = 0);

  // The click sound as an effect, then the dialog off its parent with clean-up. The dialog may be
  // freed by the removal, so the caller takes what it needs first.
  static void close(engine::Node* dialog, const char* clickSound);
  static void playClick(const char* clickSound);
  // Adds a follow-up dialog to the running scene at z; a dialog that failed to build adds nothing.
  static bool openOnRunningScene(engine::Node* dialog, int z, const char* what);
};
