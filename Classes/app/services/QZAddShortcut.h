// The home-screen shortcut prompt: counts the offers in StoreKeys::kShortcutOfferCount, opens the dialog on
// the notification node on every fifth offer (at once when forced) and takes it down again. One
// instance per engine session, made on first use; the open dialog belongs to the notification node.
#pragma once

#include "app/services/QZAddShortcutLayer.h"
#include "engine/base/Ref.h"

namespace engine {
class Node;
}

class QZAddShortcut : public engine::Ref, public QZAddShortcutLayerDelegate {
 public:
  static QZAddShortcut* getInstance();

  // One offer; `force` is true for the shortcut button, false for the application's offers.
  // The dialog opens at the next frame.
  void showDialog(bool force);
  void _showDialog(float dt);

  bool hasShortcut() const;
  void turnoffShortcut();  // stores without a flush

  // Closes the open dialog.
  void onRemoveDialog() override;

  // Largest global drawing order for the node and everything under it.
  static void visitNode(engine::Node* node);

  // Offers counted so far (the stored count).
  int offerCount() const;
  bool isDialogOpen() const { return dialogNode_ != nullptr; }

 public:
  QZAddShortcut() = default;  // use getInstance()

 private:
  engine::Node* dialogNode_ = nullptr;         // child of the notification node while open
  QZAddShortcutLayer* dialogLayer_ = nullptr;  // child of dialogNode_
};
