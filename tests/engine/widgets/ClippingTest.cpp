// Clipping to a rectangle: what reaches the frame inside and outside a clipping node's box under
// its full transform, nested clips, rotation, switching it off, and global z orders.
#include <string>

#include "engine/scene/Scene.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/ClippingRectangleNode.h"
#include "engine/widgets/Layer.h"

using namespace engine;

namespace {

const Color4B kBlack(0, 0, 0, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

class Engine_Clipping : public test::EngineTest {
 protected:
  Scene* startScene() {
    Scene* scene = Scene::create();
    driver().runScene(scene);
    return scene;
  }
  // A fill whose bottom-left corner is at `origin` of its parent's space.
  static LayerColor* fill(const Color4B& color, Vec2 origin, Size size) {
    LayerColor* layer = LayerColor::create(color, size.width, size.height);
    layer->setPosition(origin);
    return layer;
  }
  static LayerColor* everywhere(const Color4B& color) {
    return fill(color, Vec2(-1000, -1000), Size(3000, 3000));
  }
  // The frame's pixel under a design point.
  Color4B at(float x, float y) {
    return driver().frame().pixel(static_cast<int>(x), static_cast<int>(960 - y));
  }
};

struct Sample {
  float x, y;
  Color4B expected;
};

}  // namespace

TEST_F(Engine_Clipping, ChildrenAreDrawnOnlyInsideTheBoxUnderTheFullTransform) {
  Scene* scene = startScene();
  Node* parent = Node::create();
  parent->setPosition(100, 200);
  parent->setScale(2);
  scene->addChild(parent);
  ClippingRectangleNode* clip = ClippingRectangleNode::create(Size(50, 40));
  clip->setPosition(10, 20);  // the box is (120, 240)-(220, 320) in the window
  clip->addChild(everywhere(kRed));
  parent->addChild(clip);
  scene->addChild(fill(kGreen, Vec2(400, 600), Size(20, 20)));  // drawn after the clip is gone
  driver().step();

  const Sample samples[] = {
      {120.5f, 240.5f, kRed}, {219.5f, 319.5f, kRed}, {170, 280, kRed},      {119.5f, 280, kBlack},
      {220.5f, 280, kBlack},  {170, 239.5f, kBlack},  {170, 320.5f, kBlack}, {410, 610, kGreen},
  };
  for (const Sample& s : samples) EXPECT_EQ(at(s.x, s.y), s.expected) << s.x << ", " << s.y;

  clip->setClippingEnabled(false);
  driver().step();
  EXPECT_EQ(at(50, 50), kRed);

  clip->setClippingEnabled(true);
  clip->setContentSize(Size());
  driver().step();
  EXPECT_EQ(at(170, 280), kBlack);
  EXPECT_EQ(at(410, 610), kGreen);
}

TEST_F(Engine_Clipping, NestedClipsIntersect) {
  Scene* scene = startScene();
  ClippingRectangleNode* outer = ClippingRectangleNode::create(Size(200, 200));
  outer->setPosition(100, 100);  // (100, 100)-(300, 300)
  scene->addChild(outer);
  ClippingRectangleNode* inner = ClippingRectangleNode::create(Size(200, 200));
  inner->setPosition(150, 150);  // (250, 250)-(450, 450)
  inner->addChild(everywhere(kRed));
  outer->addChild(inner);
  outer->addChild(fill(kBlue, Vec2(0, 0), Size(100, 100)));  // after the inner clip, still in the outer
  driver().step();

  const Sample samples[] = {
      {275, 275, kRed},   {299.5f, 299.5f, kRed}, {225, 275, kBlack}, {275, 225, kBlack},
      {350, 350, kBlack}, {275, 325, kBlack},     {150, 150, kBlue},  {50, 50, kBlack},
  };
  for (const Sample& s : samples) EXPECT_EQ(at(s.x, s.y), s.expected) << s.x << ", " << s.y;
}

TEST_F(Engine_Clipping, ARotatedClipTakesItsBoundingBox) {
  Scene* scene = startScene();
  ClippingRectangleNode* clip = ClippingRectangleNode::create(Size(100, 100));
  clip->setAnchorPoint(Vec2(0.5f, 0.5f));
  clip->setPosition(320, 480);
  clip->setRotation(45);  // the box reaches 70.7 points out from the centre
  clip->addChild(everywhere(kRed));
  scene->addChild(clip);
  driver().step();

  const Sample samples[] = {
      {320 + 60, 480 + 60, kRed},
      {320 - 60, 480 - 60, kRed},
      {320 + 75, 480, kBlack},
      {320, 480 - 75, kBlack},
  };
  for (const Sample& s : samples) EXPECT_EQ(at(s.x, s.y), s.expected) << s.x << ", " << s.y;
}

TEST_F(Engine_Clipping, WithGlobalZTheClippedSubtreeSortsWithinAndDrawsAtTheClipsPlace) {
  Scene* scene = startScene();
  ClippingRectangleNode* clip = ClippingRectangleNode::create(Size(100, 100));
  clip->setPosition(100, 100);  // (100, 100)-(200, 200)
  clip->setGlobalZOrder(1);
  LayerColor* small = fill(kGreen, Vec2(10, 10), Size(20, 20));
  small->setGlobalZOrder(2);
  clip->addChild(small);
  LayerColor* big = everywhere(kRed);
  big->setGlobalZOrder(1);
  clip->addChild(big);  // later in the tree, lower in global z: under the green
  scene->addChild(clip);
  scene->addChild(everywhere(kBlue));  // later in the tree, global z 0: under the clip
  driver().step();

  const Sample samples[] = {
      {120, 120, kGreen}, {150, 150, kRed}, {250, 150, kBlue}, {150, 99, kBlue}, {50, 50, kBlue},
  };
  for (const Sample& s : samples) EXPECT_EQ(at(s.x, s.y), s.expected) << s.x << ", " << s.y;

  // Nested under global z the clips still intersect.
  ClippingRectangleNode* inner = ClippingRectangleNode::create(Size(100, 100));
  inner->setPosition(50, 50);  // (150, 150)-(250, 250), cut to (150, 150)-(200, 200)
  inner->setGlobalZOrder(3);   // over the red among the outer clip's draws
  inner->addChild(everywhere(kGreen));
  clip->addChild(inner);
  driver().step();
  EXPECT_EQ(at(175, 175), kGreen);
  EXPECT_EQ(at(225, 225), kBlue);
  EXPECT_EQ(at(140, 175), kRed);
}
