// The skeletal-animation runtime on a two-bone skeleton of the tests' own: world transforms at
// known times, loops, delays, mixing, listener order, time scale, the set-up pose, skins,
// polygon vertices at negative coordinates, drawing, and broken files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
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
  ASSERT_EQ(renderer.quads.size(), 2u);  // hand and dress; the box is no picture
  EXPECT_EQ(renderer.quads[0].size, Size(20, 10));
  const Vec2 centre = renderer.quads[0].transform.apply(Vec2(10, 5));
  EXPECT_NEAR(centre.x, 60, 1e-4);
  EXPECT_NEAR(centre.y, 25, 1e-4);
  renderer.quads.clear();
  node_->setDebugBonesEnabled(true);
  node_->draw(context);
  EXPECT_EQ(renderer.quads.size(), 4u);  // and one line per bone
  renderer.quads.clear();
  node_->setDebugSlotsEnabled(true);
  node_->draw(context);
  EXPECT_EQ(renderer.quads.size(), 4u + 3 * 4);  // and four edges per slot outline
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
