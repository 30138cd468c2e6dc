// The client choice between the title and the hall: four clients in a two-by-two grid, those
// beyond the newest one reached under a cover; a choice opens that client's hall, back the title.
// The scene graph owns every node; the layer keeps plain pointers, and holds its two sub-layers
// only until scene() has placed them (or until it dies, when scene() never ran).
#pragma once

#include "app/base/QZIAPScene.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefContainers.h"
#include "engine/widgets/Layer.h"

namespace engine {
class MenuItemImage;
class Node;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

class ZOL_SelectPersonScene : public QZIAPScene {
 public:
  static constexpr int kClientTagBase = 4009;  // client k's item has the tag 4009 + k
  static constexpr int kCoverTag = 100;        // the cover, a child of its client item
  static constexpr int kClientCount = 4;

  static ZOL_SelectPersonScene* create();
  // Background (z 0), this layer (z 0), the header layer (z 10), the client layer (z 10); null
  // when the layer cannot be set up (logged).
  static engine::Scene* scene();
  ~ZOL_SelectPersonScene() override;
  bool init() override;

  void initMenu();

  // Button handlers; the sender is the pressed item.
  void selectPersonMenuCallBack(engine::Ref* sender);
  void leftMenuCallBack(engine::Ref* sender);
  void rightMenuCallBack(engine::Ref* sender);

  // A blinking highlight frame on the node; no step of the game calls it.
  void playKuangAnimation(engine::Node* node);

 public:
  ZOL_SelectPersonScene();  // use create()

 private:
  void openHall();

  engine::Size size_;                            // kSizeDevice at construction, no sizeScale
  int personIndex_ = 1;                          // newest client reached, then the chosen one
  engine::MenuItemImage* lastPerson_ = nullptr;  // last chosen client item (a descendant)
  engine::Sprite* kuang_ = nullptr;              // highlight frame on its node; retained
  engine::MenuItemImage* leftItem_ = nullptr;
  engine::MenuItemImage* rightItem_ = nullptr;  // hidden for good
  engine::Layer* headerLayer_ = nullptr;        // owned by the engine scene once scene() placed it
  engine::Layer* personLayer_ = nullptr;
  engine::RefVector<engine::Layer> unplaced_;  // made by init(), not yet placed by scene()
};
