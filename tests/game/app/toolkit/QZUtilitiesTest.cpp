// Shared utilities: computations as tables, touch conversion, the screenshot, the digit-label
// factories, the bonus reminders and the coin balance.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/toolkit/QZUtilities.h"
#include "app/toolkit/VQImageLabelSpriteFormated.h"
#include "engine/base/Counters.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/Device.h"
#include "engine/services/FileUtils.h"
#include "engine/services/RecordingJavaBackend.h"
#include "engine/services/UserDefault.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Layer.h"

namespace {

using engine::Vec2;

class Game_Utilities : public engine::test::EngineTest {
 protected:
  // Reads the saved file back and decodes it, so the tests judge what reached the disk. The result
  // of decoding is left to the callers, who check the size or empty() before they read a pixel.
  engine::Image readPng(const std::string& path) {
    engine::Image image;
    image.decode(engine::FileUtils::getInstance()->getDataFromFile(path));
    return image;
  }

  // Saves the list and steps until the callback ran; the paths it was given.
  std::vector<std::string> save(const char* name, const engine::RefVector<engine::Node>* nodes) {
    std::vector<std::string> paths;
    // The callback writes into the local vector by reference, so it has to run before this helper
    // returns; the three frames below give it that time. An empty result therefore means that the
    // callback was not called.
    QZUtilities::saveScreenToFile(name, nodes, [&paths](const std::string& path) { paths.push_back(path); });
    EXPECT_TRUE(paths.empty());  // never within the call
    driver().step(3);
    return paths;
  }
};

TEST_F(Game_Utilities, ConvertIntToStringGivesTheDecimalTextOfEveryInt) {
  // The edges are the sign, the ten-digit lengths and the two limits. INT_MIN has no positive
  // counterpart in an int, so a conversion that negates first would overflow on it.
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "0"},
      {-5, "-5"},
      {7, "7"},
      {123456789, "123456789"},
      {1234567890, "1234567890"},  // ten characters: no room for a terminator in ten
      {-123456789, "-123456789"},
      {INT_MAX, "2147483647"},
      {INT_MIN, "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(QZUtilities::convertIntToString(c.first), c.second) << c.first;
}

TEST_F(Game_Utilities, LevelUpCostsAreTheTableForLevelsTwoToFourAndZeroOtherwise) {
  struct Case {
    int level, coins, gems;
  };
  // Levels 1 and 5 are the neighbours just outside the table. The extreme values would expose a
  // lookup that indexes by level before checking the range.
  const std::vector<Case> cases = {
      {2, 100, 0}, {3, 600, 30}, {4, 1500, 90},   {1, 0, 0},       {5, 0, 0},
      {0, 0, 0},   {-1, 0, 0},   {INT_MIN, 0, 0}, {INT_MAX, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(QZUtilities::getLevelUpNeedCoins(c.level), c.coins);
    EXPECT_EQ(QZUtilities::getLevelUpNeedGems(c.level), c.gems);
  }
}

TEST_F(Game_Utilities, FillScaleCoversTheWindow) {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  // The scales in the table are worked out for this window size; with another one they would all
  // be meaningless, so the test stops here.
  ASSERT_EQ(win, engine::Size(640, 960));
  struct Case {
    engine::Size size;
    float scale;
  };
  // The scale is the larger of 640 / width and 960 / height, so that both sides are covered. For
  // 640x480 that is max(1, 2) = 2, and for 1280x960 it is max(0.5, 1) = 1, with the width
  // overhanging.
  const std::vector<Case> cases = {
      {{320, 480}, 2.0f},  {{640, 960}, 1.0f}, {{640, 480}, 2.0f},
      {{1280, 960}, 1.0f}, {{320, 960}, 2.0f}, {{1280, 1920}, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height);
    EXPECT_FLOAT_EQ(QZUtilities::calculateFillScaleTimes(c.size), c.scale);
  }
  // An empty size would divide by zero: no scaling, logged.
  EXPECT_FLOAT_EQ(QZUtilities::calculateFillScaleTimes(engine::Size(0, 480)), 1.0f);
  EXPECT_TRUE(driver().logContains("calculateFillScaleTimes: empty size"));
}

TEST_F(Game_Utilities, DeviceTestsAndFixedAnswersOnAndroid) {
  // The answers below are those for this platform, so the test makes sure of it first.
  ASSERT_EQ(engine::Device::getPlatform(), engine::Device::Platform::Android);
  EXPECT_FALSE(QZUtilities::isShowHighRetinaImages());
  EXPECT_FALSE(QZUtilities::shouldShowHighRetinaImages());
  EXPECT_FALSE(QZUtilities::isIpadShow());
  EXPECT_FALSE(QZUtilities::isGlVersionCorrect());
  EXPECT_FALSE(QZUtilities::doWithTiLiNotEnough());
  for (auto language : {engine::Device::Language::English, engine::Device::Language::Japanese,
                        engine::Device::Language::Chinese}) {
    // Changing the device's language must not change the answer: the utility gives 0 for all
    // three.
    engine::Device::setCurrentLanguage(language);
    EXPECT_EQ(QZUtilities::getCurrentLanguage(), 0);
  }
}

TEST_F(Game_Utilities, TouchIsConvertedFromTheViewIntoTheNodesSpace) {
  engine::Scene* scene = engine::Scene::create();
  driver().runScene(scene);
  engine::Node* node = engine::Node::create();
  node->setPosition(100, 200);
  scene->addChild(node);
  engine::Node* scaled = engine::Node::create();
  scaled->setPosition(100, 200);
  scaled->setScale(2);
  scene->addChild(scaled);

  struct Case {
    Vec2 inView;
    const engine::Node* into;
    Vec2 local;
  };
  // View y runs down from the top and node y runs up, so y becomes 960 - y. The view point (320,
  // 480) is (320, 480) on the scene; less the node's position (100, 200) it is (220, 280), and in
  // the node scaled by 2 half of that, (110, 140).
  const std::vector<Case> cases = {
      {{0, 0}, scene, {0, 960}},  // the top-left corner
      {{640, 960}, scene, {640, 0}},
      {{320, 480}, node, {220, 280}},
      {{320, 480}, scaled, {110, 140}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inView.x << "," << c.inView.y);
    engine::Touch* touch = engine::Touch::create(0);
    // The design location is deliberately wrong: only the view location counts.
    touch->setTouchInfo(Vec2(-1, -1), c.inView);
    const Vec2 got = QZUtilities::getPointInParentNode(touch, c.into);
    EXPECT_FLOAT_EQ(got.x, c.local.x);
    EXPECT_FLOAT_EQ(got.y, c.local.y);
  }
  // A null touch gives the zero vector and a log line instead of a crash.
  EXPECT_EQ(QZUtilities::getPointInParentNode(nullptr, scene), Vec2());
  EXPECT_TRUE(driver().logContains("getPointInParentNode: null touch or node"));
}

TEST_F(Game_Utilities, ScreenshotOfNoNodesIsATransparentWindowSizedPicture) {
  engine::RefVector<engine::Node> empty;
  // Both ways of saying "no nodes" must give the same picture, and a missing list is not an error.
  for (const engine::RefVector<engine::Node>* list :
       {static_cast<engine::RefVector<engine::Node>*>(nullptr), &empty}) {
    SCOPED_TRACE(list == nullptr ? "null list" : "empty list");
    const std::vector<std::string> paths = save("screen.png", list);
    ASSERT_EQ(paths.size(), 1u);
    // The callback gets the full path, not the bare name that was passed in.
    EXPECT_EQ(paths[0], driver().writablePath() + "screen.png");
    const engine::Image image = readPng(paths[0]);
    ASSERT_EQ(image.width(), 640);
    ASSERT_EQ(image.height(), 960);
    // Samples a grid instead of reading all 614,400 pixels: 26 rows by 23 columns, 598 points
    // spread over the whole picture.
    for (int y = 0; y < image.height(); y += 37)
      for (int x = 0; x < image.width(); x += 29) ASSERT_EQ(image.pixel(x, y).a, 0) << x << "," << y;
  }
}

TEST_F(Game_Utilities, ScreenshotDrawsTheNodesInListOrder) {
  const engine::Color4B red(255, 0, 0, 255), blue(0, 0, 255, 255);
  engine::LayerColor* background = engine::LayerColor::create(red, 640, 960);
  engine::LayerColor* body = engine::LayerColor::create(blue, 100, 100);
  body->setPosition(200, 300);
  // The layers are in no scene, and save() runs frames that drain the autorelease pool. These
  // references keep them alive from one row to the next, when each row's list has gone.
  background->retain();
  body->retain();

  struct Case {
    std::vector<engine::Node*> order;
    engine::Color4B atBody;
  };
  // Later nodes cover earlier ones. With the body last its blue shows; with the full-window
  // background last, red hides it.
  const std::vector<Case> cases = {{{background, body}, blue}, {{body, background}, red}};
  for (const Case& c : cases) {
    engine::RefVector<engine::Node> list;
    for (engine::Node* n : c.order) list.pushBack(n);
    const std::vector<std::string> paths = save("screen.png", &list);
    ASSERT_EQ(paths.size(), 1u);
    const engine::Image image = readPng(paths[0]);
    ASSERT_FALSE(image.empty());
    // Pixel rows run from the top; the body's middle is at design (250, 350).
    EXPECT_EQ(image.pixel(250, 960 - 350), c.atBody);
    // This point lies outside the body, which spans x from 200 to 300, so it is red in either
    // order.
    EXPECT_EQ(image.pixel(50, 50), red);
  }
  // Balances the retain() calls above.
  background->release();
  body->release();
}

TEST_F(Game_Utilities, AScreenshotThatCannotBeSavedIsLoggedAndNotHandedOn) {
  // The name leads out of the writable directory. The failure shows as a log line and a callback
  // that is not called, so callers must not wait for it.
  EXPECT_TRUE(save("../outside.png", nullptr).empty());
  EXPECT_TRUE(driver().logContains("saveScreenToFile: ../outside.png was not saved"));
  EXPECT_TRUE(save(nullptr, nullptr).empty());
  EXPECT_TRUE(driver().logContains("saveScreenToFile: null file name"));
}

TEST_F(Game_Utilities, DigitLabelFactoriesMapEachDigitToItsNumberedPicture) {
  struct Factory {
    const char* prefix;
    VQImageLabelSpriteFormated* (*make)(VQImageLabelSpriteFileType, VQImageLabelSpriteTextAlignment, unsigned,
                                        unsigned);
  };
  // Picture numbers start at 1, so a digit d uses number d + 1: '0' shows the picture ending in 1
  // and '9' the one ending in 10. Both families share the rule and differ in their prefix.
  for (const Factory& f : {Factory{"ui_fstd_lvsz_", &QZUtilities::font_gk_number},
                           Factory{"ui_gold_", &QZUtilities::font_coins_number}}) {
    SCOPED_TRACE(f.prefix);
    VQImageLabelSpriteFormated* label =
        f.make(kVQImageLabelSpriteFileTypeFile, kVQImageLabelSpriteTextAlignmentCenter, 5, 2);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAlignment(), kVQImageLabelSpriteTextAlignmentCenter);
    EXPECT_EQ(label->getMaxLength(), 5u);
    EXPECT_EQ(label->getRemainder(), 2u);
    // Ten characters against a maximum length of 5: all ten glyphs appear, so the maximum does not
    // cut the text.
    label->setText("0123456789");
    ASSERT_EQ(label->getImageLabelCount(), 10u);
    // Negative means that no glyph has been measured yet; the first one sets the width the others
    // must match.
    float width = -1;
    for (unsigned d = 0; d < 10; ++d) {
      engine::Sprite* glyph = label->getGlyphs().at(d);
      EXPECT_EQ(engine::test::TestDriver::pictureOf(glyph), f.prefix + std::to_string(d + 1) + ".png");
      if (width < 0) width = glyph->getContentSize().width;
      EXPECT_EQ(glyph->getContentSize().width, width);  // one width per family keeps the row even
    }
    // Centred text straddles the label's origin. Ten glyphs are 10 widths long, so the first is
    // placed half of that, 5 widths, to the left.
    EXPECT_EQ(label->getGlyphs().at(0)->getPositionX(), -5 * width);
  }
  EXPECT_FALSE(driver().logContains("no picture for character"));
}

TEST_F(Game_Utilities, BonusPathLastsUntilTheFrameEnds) {
  // Both results are read after the second call, which shows that calls within a frame do not
  // share one buffer that the next call overwrites.
  const char* first = QZUtilities::getBonusPath("day_1.png");
  const char* second = QZUtilities::getBonusPath("chest.png");
  EXPECT_STREQ(first, "bonus/day_1.png");
  EXPECT_STREQ(second, "bonus/chest.png");
  EXPECT_STREQ(QZUtilities::getBonusPath(nullptr), "bonus/");
  EXPECT_TRUE(driver().logContains("getBonusPath: null name"));
  // Ends the frame, and with it the life of the returned pointers, so they are not read after
  // this.
  driver().step();
}

TEST_F(Game_Utilities, BonusRemindersAreScheduledUpToNineBonusesAndCancelledFromTen) {
  struct Case {
    int taken;
    bool schedules;
  };
  // 9 and 10 stand on either side of the limit; 0 and 25 lie well inside and beyond it.
  for (const Case& c : std::vector<Case>{{0, true}, {9, true}, {10, false}, {25, false}}) {
    SCOPED_TRACE(c.taken);
    // Writes the stored count directly, which sets up the row without collecting bonuses.
    driver().store()->setIntegerForKey("SANDBOX_CURRENT_BONUS_TIMES", c.taken);
    // The journal keeps growing across rows, so it is emptied to count this row's calls alone.
    driver().java().clearJournal();
    QZUtilities::sendLifeFullNotification(3600);
    std::vector<std::string> set, cancelled;
    for (const engine::JavaCall& call : driver().java().calls()) {
      if (call.method == "setLocalNotification") set.push_back(call.toString());
      if (call.method == "cancelLocalNotification") cancelled.push_back(call.toString());
    }
    EXPECT_EQ(cancelled.size(), 3u);  // old reminders go in both cases
    if (c.schedules) {
      ASSERT_EQ(set.size(), 3u);
      // The delay that was passed in has to reach the first reminder's call.
      EXPECT_NE(set[0].find("3600"), std::string::npos) << set[0];
    } else {
      EXPECT_TRUE(set.empty());
    }
  }
}

TEST_F(Game_Utilities, SetMyCoinsStoresDurablyAndAlwaysAnnounces) {
  EXPECT_EQ(QZUtilities::getMyCoins(), 0);
  QZUtilities::setMyCoins(250);
  // The same balance again: nothing changes in the store, but listeners must still hear of it, so
  // two notifications are expected below.
  QZUtilities::setMyCoins(250);
  EXPECT_EQ(QZUtilities::getMyCoins(), 250);
  // Reads the value from a reloaded store, so a balance kept only in memory would fail here.
  EXPECT_EQ(driver().reloadStore()->getIntegerForKey("My_Coins", 0), 250);
  EXPECT_EQ(QZUtilities::getMyCoins(), 250);
  int posted = 0;
  for (const std::string& name : driver().notificationsPosted())
    posted += name == "NOTIFICATION_COINS_NUM_CHANGE";
  EXPECT_EQ(posted, 2);
}

// A session that ends before the screenshot's completion ran must not keep the picture alive.
TEST(Game_UtilitiesSession, AScreenshotPendingAtTheEndOfTheSessionIsFreed) {
  // Taken before the session exists, so whatever the session creates must be gone again for the
  // two counts to match.
  const long before = engine::counters().liveNodes;
  {
    // The test owns this driver, instead of using the fixture's, so that the session ends at the
    // closing brace and the count can be read afterwards.
    engine::test::TestDriver session;
    bool called = false;
    QZUtilities::saveScreenToFile("screen.png", nullptr, [&called](const std::string&) { called = true; });
    // No frame is stepped, so the completion is still pending when the session is torn down.
    EXPECT_FALSE(called);
  }
  EXPECT_EQ(engine::counters().liveNodes, before);
}

}  // namespace
