// The skeletal-animation runtime on a two-bone skeleton of the tests' own: world transforms at
// known times, loops, delays, mixing, listener order, time scale, the set-up pose, skins,
// polygon vertices at negative coordinates, drawing (regions and meshes as triangles, in pixels
// headless), broken files, and the bounds on times, counts and notices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/testing/EngineTest.h"
#include "engine/testing/RecordingRenderer.h"

namespace {

using namespace engine;

// root at (10, 20); arm 50 along it, turned 90. "swing" turns the root 0 -> 90 and slides the
// arm 0 -> 10 over 1 s with an event at 0.5; "idle" turns the root 0 -> -90 over 0.5 s.
const char* const kTwoBones = R"({
  "bones": [
    {"name": "root", "x": 10, "y": 20},
    {"name": "arm", "parent": "root", "x": 50, "rotation": 90, "length": 40}
  ],
  "slots": [
    {"name": "hand", "bone": "arm", "attachment": "hand"},
    {"name": "box", "bone": "root", "attachment": "box"},
    {"name": "dress", "bone": "root", "attachment": "dress_1"}
  ],
  "skins": {
    "default": {
      "hand": {"hand": {"x": 5, "width": 20, "height": 10}},
      "box": {"box": {"type": "boundingbox", "vertices": [-60, -40, -30, -40, -30, -25, -60, -25]}},
      "dress": {"dress_1": {"width": 4, "height": 4}, "dress_2": {"width": 8, "height": 8}}
    },
    "red": {"dress": {"dress_1": {"name": "dress_red", "width": 6, "height": 6}}}
  },
  "events": {"step": {"int": 1, "string": "left"}},
  "animations": {
    "swing": {
      "bones": {
        "root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]},
        "arm": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 10, "y": 0}]}
      },
      "events": [{"time": 0.5, "name": "step", "int": 3, "float": 0.25}]
    },
    "idle": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": -90}]}}}
  }
})";

float angleDiff(float a, float b) {
  float d = std::fmod(a - b, 360.f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

class Engine_Skeleton : public test::EngineTest {
 protected:
  test::DriverOptions driverOptions() const override {
    test::DriverOptions o;
    o.placeholders = "skeleton_test_page.png 64x64\n";
    return o;
  }
  void SetUp() override {
    EngineTest::SetUp();
    test::TestDriver& d = driver();
    log_ = &d;
    write("two.atlas", "page skeleton_test_page.png\nhand 0 0 20 10\ndress_1 0 10 4 4\n");
    write("two.json", kTwoBones);
    node_ = SkeletonNode::createWithFile("two.json", "two.atlas");
    ASSERT_NE(node_, nullptr);
    node_->retain();
    state().setStartListener([this](int t) { record(t, "start " + currentName(t)); });
    state().setEndListener([this](int t) { record(t, "end"); });
    state().setCompleteListener([this](int t, int loops) { record(t, "complete " + std::to_string(loops)); });
    state().setEventListener([this](int t, const SkeletonEvent& e) {
      record(t, "event " + e.data->name + " " + std::to_string(e.intValue) + " " +
                    std::to_string(e.floatValue) + " " + e.stringValue);
    });
  }
  void TearDown() override {
    if (node_ != nullptr) node_->release();
    EngineTest::TearDown();
  }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(driver().assetRoot() + "/" + name) << text;
  }
  AnimationState& state() { return node_->getState(); }
  std::string currentName(int track) {
    TrackEntry* e = node_->getCurrent(track);
    return e ? e->getAnimationName() : "";
  }
  void record(int track, const std::string& what) { heard.push_back(std::to_string(track) + " " + what); }
  const Bone& bone(const char* name) { return *node_->findBone(name); }

  SkeletonNode* node_ = nullptr;
  test::TestDriver* log_ = nullptr;
  std::vector<std::string> heard;
};

TEST_F(Engine_Skeleton, SampledTimelinesGiveWorldTransformsAtKnownTimes) {
  struct Case {
    bool loop;
    float time;
    float armX, armY, armRotation;  // world
  };
  const Case cases[] = {
      {false, 0, 60, 20, 90},
      {false, 0.25f, 58.503674f, 40.090880f, 112.5f},
      {false, 0.5f, 48.890873f, 58.890873f, 135},
      {false, 1, 10, 80, 180},
      {false, 1.5f, 10, 80, 180},                 // held at its end
      {true, 1.5f, 48.890873f, 58.890873f, 135},  // the second loop's middle
  };
  for (const Case& c : cases) {
    node_->setToSetupPose();
    node_->setAnimation(0, "swing", c.loop);
    node_->advance(c.time);
    const Bone& arm = bone("arm");
    EXPECT_NEAR(arm.worldX, c.armX, 1e-4) << c.time << " loop " << c.loop;
    EXPECT_NEAR(arm.worldY, c.armY, 1e-4) << c.time << " loop " << c.loop;
    EXPECT_NEAR(angleDiff(arm.getWorldRotation(), c.armRotation), 0, 1e-4) << c.time;
    EXPECT_NEAR(bone("root").worldX, 10, 1e-6);
  }
}

TEST_F(Engine_Skeleton, ListenersFireInOrderAcrossEventsLoopsAndTheQueue) {
  TrackEntry* swing = node_->setAnimation(0, "swing", false);
  ASSERT_NE(swing, nullptr);
  swing->setStartListener([this](int) { record(0, "own start"); });  // already fired: set too late
  swing->setCompleteListener([this](int, int) { record(0, "own complete"); });
  TrackEntry* idle = node_->addAnimation(0, "idle", true, 0);
  ASSERT_NE(idle, nullptr);
  idle->setStartListener([this](int) { record(0, "own start idle"); });
  EXPECT_EQ(heard, (std::vector<std::string>{"0 start swing"}));  // at once, before any update

  heard.clear();
  node_->advance(0.6f);
  EXPECT_EQ(heard, (std::vector<std::string>{"0 event step 3 0.250000 left"}));
  heard.clear();
  node_->advance(0.5f);  // swing ends at 1.0; idle takes over with 0.1 s played
  EXPECT_EQ(heard, (std::vector<std::string>{"0 complete 1", "0 own complete", "0 end", "0 start idle",
                                             "0 own start idle"}));
  EXPECT_NEAR(node_->getCurrent(0)->getTime(), 0.1f, 1e-6);
  heard.clear();
  node_->advance(0.9f);  // idle at 1.0: two loops done in one step
  EXPECT_EQ(heard, (std::vector<std::string>{"0 complete 1", "0 complete 2"}));
  heard.clear();
  node_->setAnimation(0, "swing", true);
  EXPECT_EQ(heard, (std::vector<std::string>{"0 end", "0 start swing"}));
}

TEST_F(Engine_Skeleton, DelayCountsFromTheEntryBeforeAndCarriesTheRestOver) {
  node_->setAnimation(0, "swing", true);
  node_->addAnimation(0, "idle", false, 0.3f);
  node_->advance(0.2f);
  EXPECT_EQ(currentName(0), "swing");
  node_->advance(0.2f);
  EXPECT_EQ(currentName(0), "idle");
  EXPECT_NEAR(node_->getCurrent(0)->getTime(), 0.1f, 1e-6);
  // idle at 0.1 s turns the root by -18.
  EXPECT_NEAR(angleDiff(bone("root").getWorldRotation(), -18), 0, 1e-4);

  // Queued long after its delay has passed, an entry starts with this update's step only.
  node_->setAnimation(0, "swing", true);
  node_->advance(2.5f);
  node_->addAnimation(0, "idle", false, 0);
  node_->advance(0.1f);
  EXPECT_EQ(currentName(0), "idle");
  EXPECT_NEAR(node_->getCurrent(0)->getTime(), 0.1f, 1e-6);
}

TEST_F(Engine_Skeleton, MixCrossFadesFromTheOldPoseOverItsTime) {
  ASSERT_TRUE(node_->setMix("swing", "idle", 0.4f));
  EXPECT_FALSE(node_->setMix("swing", "nothing", 0.4f));
  node_->setAnimation(0, "swing", false);
  node_->advance(1);  // root held at 90
  node_->setAnimation(0, "idle", false);
  node_->advance(0.2f);  // half way: 90 towards idle's -36
  EXPECT_NEAR(angleDiff(bone("root").getWorldRotation(), 27), 0, 1e-3);
  node_->advance(0.2f);  // mixed out: idle alone at 0.4
  EXPECT_NEAR(angleDiff(bone("root").getWorldRotation(), -72), 0, 1e-3);
  // No mix the other way: idle -> swing switches at once.
  node_->setAnimation(0, "swing", false);
  node_->advance(0);
  EXPECT_NEAR(angleDiff(bone("root").getWorldRotation(), 0), 0, 1e-4);
}

TEST_F(Engine_Skeleton, TimeScaleAndTheStepDecideHowFarTheSkeletonMoves) {
  auto* scene = Scene::create();
  scene->addChild(node_);
  driver().runScene(scene);
  node_->setAnimation(0, "swing", false);
  driver().step(30);  // on stage, but its update is off
  EXPECT_FLOAT_EQ(node_->getCurrent(0)->getTime(), 0);
  EXPECT_NEAR(bone("arm").worldX, 60, 1e-4);  // still the set-up pose

  node_->setTimeScale(0.5f);
  node_->scheduleUpdate();
  driver().step(60);  // one second at half speed
  EXPECT_NEAR(node_->getCurrent(0)->getTime(), 0.5f, 1e-4);
  EXPECT_NEAR(bone("arm").worldY, 58.890873f, 1e-3);
}

TEST_F(Engine_Skeleton, SetupPoseUndoesWhatTheNextAnimationDoesNotKey) {
  node_->setAnimation(0, "swing", false);
  node_->advance(1);  // arm slid by 10
  node_->setAnimation(0, "idle", false);
  node_->advance(0);
  EXPECT_NEAR(bone("arm").x, 60, 1e-4);  // idle does not key the arm: it keeps the slide
  node_->setBonesToSetupPose();
  node_->setAnimation(0, "idle", false);
  node_->advance(0);
  EXPECT_NEAR(bone("arm").x, 50, 1e-4);
  EXPECT_NEAR(bone("arm").worldX, 60, 1e-4);
}

TEST_F(Engine_Skeleton, SkinsAndAttachmentsFallBackToTheDefaultSkin) {
  Skeleton& sk = node_->getSkeleton();
  Slot* dress = node_->findSlot("dress");
  ASSERT_NE(dress, nullptr);
  EXPECT_FALSE(node_->setSkin("blue"));
  ASSERT_TRUE(node_->setSkin("red"));
  EXPECT_FLOAT_EQ(dress->attachment->width, 6);       // the red skin's dress_1
  EXPECT_TRUE(sk.setAttachment("dress", "dress_2"));  // only in the default skin
  EXPECT_FLOAT_EQ(dress->attachment->width, 8);
  EXPECT_FALSE(sk.setAttachment("dress", "dress_9"));
  EXPECT_FALSE(sk.setAttachment("cape", "dress_1"));
  EXPECT_EQ(dress->attachment->name, "dress_2");  // left as it was
  EXPECT_TRUE(sk.setAttachment("dress", ""));
  EXPECT_EQ(dress->attachment, nullptr);
}

TEST_F(Engine_Skeleton, WorldVerticesOfABoxAtNegativeCoordinatesAndOfARegion) {
  std::vector<float> v;
  ASSERT_TRUE(node_->getSkeleton().computeWorldVertices(*node_->findSlot("box"), v));
  EXPECT_EQ(v, (std::vector<float>{-50, -20, -20, -20, -20, -5, -50, -5}));
  // The region: 20 x 10 centred 5 along the arm, which points up from (60, 20).
  ASSERT_TRUE(node_->getSkeleton().computeWorldVertices(*node_->findSlot("hand"), v));
  const std::vector<float> corners = {65, 15, 65, 35, 55, 35, 55, 15};
  ASSERT_EQ(v.size(), corners.size());
  for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], corners[i], 1e-4) << i;
  node_->getSkeleton().setAttachment("box", "");
  EXPECT_FALSE(node_->getSkeleton().computeWorldVertices(*node_->findSlot("box"), v));
  EXPECT_TRUE(v.empty());
}

TEST_F(Engine_Skeleton, WeightedMeshVerticesBlendTheirBones) {
  write("mesh.json", R"({"bones": [{"name": "root"}, {"name": "up", "parent": "root", "y": 100}],
    "slots": [{"name": "skin", "bone": "root", "attachment": "m"}],
    "skins": {"default": {"skin": {"m": {"type": "weightedmesh",
      "vertices": [2, 0, 10, 0, 0.5, 1, 10, 0, 0.5,  1, 1, 0, 0, 1]}}}}})");
  std::shared_ptr<SkeletonData> data = SkeletonJson(nullptr, 2).readFile("mesh.json");
  ASSERT_TRUE(data);
  Skeleton sk(data);
  std::vector<float> v;
  ASSERT_TRUE(sk.computeWorldVertices(sk.getSlots()[0], v));
  EXPECT_EQ(v, (std::vector<float>{20, 100, 0, 200}));  // scale 2 at loading
}

TEST_F(Engine_Skeleton, ListenerMayChangeTheTrackWhileNoticesAreDue) {
  node_->setCompleteListener([this](int t, int) {
    record(t, "complete");
    node_->setAnimation(0, "idle", false);
  });
  node_->setAnimation(0, "swing", false);
  node_->addAnimation(0, "swing", false, 0);
  heard.clear();
  node_->advance(1);
  // The queued swing's start is told after the listener's change, so it names what is current then.
  EXPECT_EQ(heard, (std::vector<std::string>{"0 event step 3 0.250000 left", "0 complete", "0 end",
                                             "0 start idle", "0 end", "0 start idle"}));
  EXPECT_EQ(currentName(0), "idle");
}

TEST_F(Engine_Skeleton, DrawsRegionsAndDebugLinesOnlyWhenAsked) {
  test::RecordingRenderer renderer;
  DrawContext context;
  context.renderer = &renderer;
  node_->draw(context);
  // Hand and dress, both on the one page with the normal blend: one list of two corner sets.
  ASSERT_EQ(renderer.triangles.size(), 1u);  // the box is no picture
  const test::RecordingRenderer::RecordedTriangles& list = renderer.triangles[0];
  ASSERT_EQ(list.vertices.size(), 8u);
  EXPECT_EQ(list.indices, (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
  EXPECT_EQ(list.blend, BlendMode::Alpha);
  // The hand: 20 x 10 centred 5 along the arm, which points up from (60, 20).
  Vec2 centre;
  for (std::size_t i = 0; i < 4; ++i) centre = centre + list.designPosition(i) / 4;
  EXPECT_NEAR(centre.x, 60, 1e-4);
  EXPECT_NEAR(centre.y, 25, 1e-4);
  // Its picture is the region (0, 0, 20, 10) of the 64 x 64 page, y down: bottom-left first.
  EXPECT_NEAR(list.vertices[0].uv.x, 0, 1e-6);
  EXPECT_NEAR(list.vertices[0].uv.y, 10.f / 64, 1e-6);
  EXPECT_NEAR(list.vertices[2].uv.x, 20.f / 64, 1e-6);
  EXPECT_NEAR(list.vertices[2].uv.y, 0, 1e-6);
  EXPECT_TRUE(renderer.quads.empty());
  renderer.beginFrame(Color4B());
  node_->setDebugBonesEnabled(true);
  node_->draw(context);
  EXPECT_EQ(renderer.quads.size(), 2u);  // one line per bone
  renderer.beginFrame(Color4B());
  node_->setDebugSlotsEnabled(true);
  node_->draw(context);
  EXPECT_EQ(renderer.quads.size(), 2u + 3 * 4);  // and four edges per slot outline
}

// A page of one colour in a real file, a skeleton whose slots show it through meshes and a
// region, drawn by the headless renderer at one design point a pixel.
class Engine_SkeletonPixels : public Engine_Skeleton {
 protected:
  void SetUp() override {
    Engine_Skeleton::SetUp();
    Director::getInstance()->getOpenGLView()->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
    ASSERT_TRUE(Image(16, 16, Color4B(255, 255, 255, 255)).savePNG(driver().assetRoot() + "/mesh_page.png"));
    write("mesh.atlas", "page mesh_page.png\nwhite 0 0 16 16\n");
  }
  // Draws the file's skeleton at the origin of a fresh scene; the frame's pixels.
  Image drawn(const std::string& json) {
    write("mesh.json", json);
    SkeletonNode* node = SkeletonNode::createWithFile("mesh.json", "mesh.atlas");
    EXPECT_NE(node, nullptr);
    Scene* scene = Scene::create();
    if (node != nullptr) scene->addChild(node);
    driver().runScene(scene);
    driver().step();
    Image out;
    EXPECT_TRUE(Director::getInstance()->getRenderer()->readFrame(out));
    return out;
  }
  // The pixel at a design point (y up).
  static Color4B at(const Image& frame, int x, int y) { return frame.pixel(x, frame.height() - 1 - y); }
};

// Bone at (100, 100); the triangle (0, 0), (60, 0), (0, 60) of bone space, tinted by its slot.
const char* const kMeshSkeleton = R"({
  "bones": [{"name": "root", "x": 100, "y": 100}, {"name": "up", "parent": "root", "y": 200}],
  "slots": [{"name": "cloth", "bone": "root", "attachment": "tri", "color": "00ff00ff"}],
  "skins": {"default": {"cloth": {"tri": {"type": "mesh", "name": "white",
    "vertices": [0, 0, 60, 0, 0, 60], "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2], "hull": 3}}}}
})";

TEST_F(Engine_SkeletonPixels, AMeshTriangleIsDrawnInsideAndNothingOutside) {
  const Image frame = drawn(kMeshSkeleton);
  ASSERT_FALSE(frame.empty());
  const Color4B green(0, 255, 0, 255);
  for (const Vec2& inside : {Vec2(110, 110), Vec2(150, 105), Vec2(105, 150), Vec2(125, 125)})
    EXPECT_EQ(at(frame, int(inside.x), int(inside.y)), green) << inside.x << "," << inside.y;
  // Beyond the long edge, left of and below the triangle.
  for (const Vec2& outside : {Vec2(140, 140), Vec2(160, 110), Vec2(95, 120), Vec2(120, 95)})
    EXPECT_NE(at(frame, int(outside.x), int(outside.y)), green) << outside.x << "," << outside.y;
}

TEST_F(Engine_SkeletonPixels, AWeightedMeshFollowsItsBonesAndARegionAndABlendGoThroughTriangles) {
  // Each corner weighted half to "root" and half to "up" (200 higher): the triangle lands 100
  // higher than the plain mesh, at (100, 200) in the node.
  const Image frame = drawn(R"({
    "bones": [{"name": "root", "x": 100, "y": 100}, {"name": "up", "parent": "root", "y": 200}],
    "slots": [{"name": "cloth", "bone": "root", "attachment": "tri", "color": "ff0000ff"},
              {"name": "tag", "bone": "root", "attachment": "white", "color": "0000ffff", "blend": "additive"}],
    "skins": {"default": {
      "cloth": {"tri": {"type": "weightedmesh", "name": "white",
        "vertices": [2, 0, 0, 0, 0.5, 1, 0, -200, 0.5,  2, 0, 60, 0, 0.5, 1, 60, -200, 0.5,
                     2, 0, 0, 60, 0.5, 1, 0, -140, 0.5],
        "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2]}},
      "tag": {"white": {"x": 300, "width": 20, "height": 20}}}}
  })");
  ASSERT_FALSE(frame.empty());
  EXPECT_EQ(at(frame, 110, 110), Color4B(255, 0, 0, 255));
  EXPECT_EQ(at(frame, 140, 140), Color4B(0, 0, 0, 255));  // beyond the long edge: the clear colour
  EXPECT_NE(at(frame, 110, 90), Color4B(255, 0, 0, 255));
  // The region: 20 x 20 around (400, 100), blue added onto the black clear colour.
  EXPECT_EQ(at(frame, 400, 100), Color4B(0, 0, 255, 255));
  EXPECT_EQ(at(frame, 415, 100), Color4B(0, 0, 0, 255));
}

TEST_F(Engine_SkeletonPixels, SlotsDrawInOrderWithTheirBlendAndTheNodeTint) {
  write("mesh.json", kMeshSkeleton);
  SkeletonNode* node = SkeletonNode::createWithFile("mesh.json", "mesh.atlas");
  ASSERT_NE(node, nullptr);
  node->setColor(Color3B(255, 255, 0));
  node->setOpacity(128);
  test::RecordingRenderer renderer;
  DrawContext context;
  context.renderer = &renderer;
  context.color = node->getColor();
  context.opacity = node->getOpacity();
  node->draw(context);
  ASSERT_EQ(renderer.triangles.size(), 1u);
  EXPECT_EQ(renderer.triangles[0].vertices[0].color, Color4B(0, 255, 0, 128));  // node yellow x slot green
  EXPECT_EQ(renderer.triangles[0].indices, (std::vector<int>{0, 1, 2}));
}

TEST_F(Engine_Skeleton, MeshUvsTrianglesAndHullAreReadAndChecked) {
  write("m.atlas", "page skeleton_test_page.png\nwhite 8 8 16 16\n");
  const std::string head =
      R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "m"}],
    "skins": {"default": {"s": {"m": {"type": "mesh", "name": "white", "vertices": [0, 0, 10, 0, 10, 10, 0, 10], )";
  write("m.json",
        head + R"("uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 0, 2, 3], "hull": 4}}}}})");
  SkeletonAtlas atlas;
  ASSERT_TRUE(atlas.load("m.atlas"));
  std::shared_ptr<SkeletonData> data = SkeletonJson(&atlas).readFile("m.json");
  ASSERT_TRUE(data);
  const Attachment* m = data->defaultSkin->find(0, "m");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->vertexCount, 4);
  EXPECT_EQ(m->uvs.size(), 8u);
  EXPECT_EQ(m->triangles, (std::vector<int>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(m->hullLength, 4);
  EXPECT_NE(m->region.texture, nullptr);
  EXPECT_EQ(m->region.rect, Rect(8, 8, 16, 16));

  const struct {
    const char* tail;
    const char* expect;
  } bad[] = {
      {R"("uvs": [0, 0, 1, 0], "triangles": [0, 1, 2]}}}}})", "not one uv pair per vertex"},
      {R"("uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1]}}}}})", "triangles not in threes"},
      {R"("uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 4]}}}}})", "a triangle names no vertex"},
      {R"("uvs": [0, 0, 1, 0, 1, 1, 0, 1]}}}}})", "uvs and triangles go together"},
      {R"("hull": 5}}}}})", "hull beyond the vertices"},
  };
  for (const auto& c : bad) {
    write("m.json", head + c.tail);
    driver().clearLog();
    EXPECT_FALSE(SkeletonJson(&atlas).readFile("m.json")) << c.expect;
    EXPECT_TRUE(driver().logContains(c.expect)) << c.expect;
  }
}

// Issue 34: the numbers of a skeleton file are checked before they are cast.
TEST_F(Engine_Skeleton, AWeightedCountBeyondItsLimitIsRefusedBeforeItBecomesAnInteger) {
  const struct {
    const char* count;
    const char* expect;
  } cases[] = {{"3e9", "vertices: a number out of range"},
               {"1e8", "weighted vertex bone count"},
               {"65", "weighted vertex bone count"},
               {"1.5", "weighted vertex bone count"}};
  for (const auto& c : cases) {
    write("w.json", std::string(R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
      "skins": {"default": {"s": {"m": {"type": "weightedmesh", "vertices": [)") +
                        c.count + R"(, 0, 0, 0, 1]}}}}})");
    driver().clearLog();
    EXPECT_FALSE(SkeletonJson(nullptr).readFile("w.json")) << c.count;
    EXPECT_TRUE(driver().logContains(c.expect)) << c.count;
  }
}

TEST_F(Engine_Skeleton, NumbersBeyondAFloatOrTheirLimitAreRefused) {
  const struct {
    const char* json;
    const char* expect;
  } cases[] = {
      {R"({"bones": [{"name": "a", "x": 1e300}]})", "\"x\" out of range"},
      {R"({"bones": [{"name": "a", "rotation": -1e39}]})", "\"rotation\" out of range"},
      {R"({"bones": [{"name": "a"}], "animations": {"w": {"bones": {"a": {"rotate": [{"time": 1e6}]}}}}})",
       "\"time\" out of range"},
      {R"({"bones": [{"name": "a"}], "events": {"e": {}}, "animations": {"w": {"events": [{"time": 1e40, "name": "e"}]}}})",
       "\"time\" out of range"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
          "skins": {"default": {"s": {"m": {"type": "mesh", "vertices": [0, 1e20]}}}}})",
       "a number out of range"},
  };
  for (const auto& c : cases) {
    write("n.json", c.json);
    driver().clearLog();
    EXPECT_FALSE(SkeletonJson(nullptr).readFile("n.json")) << c.expect;
    EXPECT_TRUE(driver().logContains(c.expect)) << c.expect;
  }
}

const char* const kTickJson = R"({"bones": [{"name": "a"}], "events": {"tick": {}},
  "animations": {"tick": {"events": [{"time": %s, "name": "tick"}]},
                 "burst": {"events": [%s]}}})";

std::string tickJson(const char* time, int burst) {
  std::string events;
  for (int i = 0; i < burst; ++i) events += std::string(i ? ", " : "") + R"({"time": 0.01, "name": "tick"})";
  char text[8192];
  std::snprintf(text, sizeof text, kTickJson, time, events.c_str());
  return text;
}

TEST_F(Engine_Skeleton, ALoopTooShortToPlayIsRefusedAndTheUpdateStaysSound) {
  for (const char* time : {"1e-30", "1e-8"}) {
    write("t.json", tickJson(time, 1));
    std::shared_ptr<SkeletonData> data = SkeletonJson(nullptr).readFile("t.json");
    ASSERT_TRUE(data) << time;
    AnimationState state(data);
    long events = 0;
    state.setEventListener([&](int, const SkeletonEvent&) { ++events; });
    driver().clearLog();
    ASSERT_EQ(state.setAnimation(0, "tick", true), nullptr) << time;
    EXPECT_TRUE(driver().logContains("too short to loop")) << time;
    ASSERT_EQ(state.addAnimation(0, "tick", true, 0), nullptr) << time;
    // Played once it is fine: one event, one complete.
    ASSERT_NE(state.setAnimation(0, "tick", false), nullptr) << time;
    state.update(1.f / 60);
    EXPECT_EQ(events, 1) << time;
  }
}

TEST_F(Engine_Skeleton, NoticesOfOneUpdateAreCapped) {
  // 0.01 s loops of 50 events each, stepped by a minute at once: 300,000 notices are due.
  write("t.json", tickJson("0.01", 50));
  std::shared_ptr<SkeletonData> data = SkeletonJson(nullptr).readFile("t.json");
  ASSERT_TRUE(data);
  AnimationState state(data);
  long notices = 0;
  state.setEventListener([&](int, const SkeletonEvent&) { ++notices; });
  state.setCompleteListener([&](int, int) { ++notices; });
  ASSERT_NE(state.setAnimation(0, "burst", true), nullptr);
  driver().clearLog();
  state.update(60);
  EXPECT_EQ(notices, AnimationState::kMaxNoticesPerUpdate);
  EXPECT_TRUE(driver().logContains("dropped"));
  // A frame later the loops go on at their usual pace.
  notices = 0;
  state.update(0.01f);
  EXPECT_GE(notices, 50);
  EXPECT_LE(notices, 102);
  // A step that is not a number moves nothing.
  state.update(std::nanf(""));
  EXPECT_TRUE(std::isfinite(state.getCurrent(0)->getTime()));
}

TEST_F(Engine_Skeleton, BrokenFilesLoadNothingWithOneClearLine) {
  const std::string good = kTwoBones;
  struct Case {
    const char* name;
    std::string json;
    const char* expect;
  };
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() / 2), "two_bad.json"},
      {"empty object", "{}", "no \"bones\""},
      {"array", "[1, 2]", "not a JSON object"},
      {"late parent",
       R"({"bones": [{"name": "a"}, {"name": "b", "parent": "c"}, {"name": "c", "parent": "a"}]})",
       "parent \"c\" not listed before it"},
      {"unknown slot bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "z"}]})",
       "unknown bone"},
      {"wrong type", R"({"bones": [{"name": "a", "x": "ten"}]})", "\"x\" is not a number"},
      {"keys out of order",
       R"({"bones": [{"name": "a"}], "animations": {"w": {"bones": {"a": {"rotate": [{"time": 1}, {"time": 0.5}]}}}}})",
       "keys out of time order"},
      {"unknown event",
       R"({"bones": [{"name": "a"}], "animations": {"w": {"events": [{"time": 0, "name": "x"}]}}})",
       "unknown event"},
      {"bad weights",
       R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
          "skins": {"default": {"s": {"m": {"type": "weightedmesh", "vertices": [1, 4, 0, 0, 1]}}}}})",
       "weighted vertex names an unknown bone"},
  };
  for (const Case& c : cases) {
    write("two_bad.json", c.json);
    driver().clearLog();
    EXPECT_EQ(SkeletonNode::createWithFile("two_bad.json", "two.atlas"), nullptr) << c.name;
    const std::vector<std::string> lines = driver().logLines();
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find("two_bad.json"), std::string::npos) << c.name << ": " << lines[0];
    EXPECT_NE(lines[0].find(c.expect), std::string::npos) << c.name << ": " << lines[0];
  }
  driver().clearLog();
  EXPECT_EQ(SkeletonNode::createWithFile("absent.json", "two.atlas"), nullptr);
  EXPECT_TRUE(driver().logContains("absent.json"));
  write("bad.atlas", "hand 0 0 20 10\n");  // a region before any page
  EXPECT_EQ(SkeletonNode::createWithFile("two.json", "bad.atlas"), nullptr);
  EXPECT_TRUE(driver().logContains("bad.atlas: bad region at line 1"));
}

}  // namespace
