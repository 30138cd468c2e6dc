// Told by the gem-unlock pop-up after the gems were spent. Holds nothing; the pop-up keeps a
// plain pointer and never deletes it.
#pragma once

namespace engine {
class Ref;
}  // namespace engine

class MiniGamePurchaseFinishedDelegate {
 public:
  virtual void purchaseFinished(engine::Ref* sender) = 0;

 protected:
  ~MiniGamePurchaseFinishedDelegate() = default;  // never deleted through this interface
};
