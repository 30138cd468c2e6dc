// The text table (file choice by device language, the entry format, lookups, missing files) and
// the lock menu item (its pictures by state, presses while enabled and disabled).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/toolkit/QZLanguages.h"
#include "app/toolkit/QZMenuLockItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/services/Device.h"
#include "engine/services/FileUtils.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/Menu.h"

namespace {

using engine::Device;
using QZSupports::QZLanguages;

// Checks a QZLanguages table against files the tests write themselves, and a lock menu item
// against simulated touches. A table reads its file when it is constructed, so the device language
// and the file have to be set up before the table is declared. writeTable puts files in a private
// folder that is searched first, and hideAllTables takes away both that folder and the shipped
// assets. For the lock item, show puts it in a running scene and shownPicture tells which picture
// is visible.
class Game_TextTable : public engine::test::EngineTest {
 protected:
  // A folder searched before the asset root, so the test's own files win over the shipped ones.
  void useOwnFolder() {
    folder_ = driver().writablePath() + "lang/";
    std::filesystem::create_directories(folder_);
    engine::FileUtils::getInstance()->addSearchPath(folder_, true);
  }
  void writeTable(const std::string& name, const std::string& text) {
    // The folder joins the search paths only on the first write. After hideAllTables a first write
    // makes files visible again, but a folder already in use before it would not be added a second
    // time.
    if (folder_.empty()) useOwnFolder();
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(text, folder_ + name));
  }
  // Nothing to find: an empty asset root and no search paths.
  void hideAllTables() {
    const std::string empty = driver().writablePath() + "no_assets/";
    std::filesystem::create_directories(empty);
    // Both places have to go: the search paths, which may include the test's own folder, and the
    // asset root with the shipped tables.
    engine::FileUtils::getInstance()->setSearchPaths({});
    engine::FileUtils::getInstance()->setAssetRoot(empty);
  }
  // Copies the answer into a string, so comparisons go by content and the result does not depend
  // on how long the key lives.
  static std::string lookUp(QZLanguages& table, const std::string& key) {
    return table.valueForString(key.c_str());
  }

  // A menu with the item at the window's centre, in a running scene.
  void show(engine::MenuItem* item) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::Menu::createWithItem(item));
    driver().runScene(scene);
  }
  static std::string shownPicture(const engine::Node* item) {
    std::string shown;
    // Names of all visible children are joined, so two pictures showing at once give a string that
    // matches neither name.
    for (const engine::Node* child : item->getChildren())
      if (child->isVisible()) shown += engine::test::TestDriver::pictureOf(child);
    return shown;
  }

  // Empty until the first write. It ends in a slash, so file names can be appended directly.
  std::string folder_;
};

TEST_F(Game_TextTable, ShippedTablesAreChosenByTheDeviceLanguage) {
  struct Case {
    Device::Language language;
    const char* start;
    const char* wellDone;
  };
  // German and Chinese expect the same texts as English; only Japanese has its own here.
  const std::vector<Case> cases = {
      {Device::Language::English, "Start", "Well done!\nYour client feels brand new."},
      {Device::Language::German, "Start", "Well done!\nYour client feels brand new."},
      {Device::Language::Chinese, "Start", "Well done!\nYour client feels brand new."},
      {Device::Language::Japanese, "スタート", "よくできました！\nお客さまはすっかり元気です。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Device::languageCode(c.language));
    Device::setCurrentLanguage(c.language);
    // Built inside the loop, after the language is set, because the file is chosen during
    // construction.
    QZLanguages table;
    EXPECT_EQ(lookUp(table, "Start"), c.start);
    EXPECT_EQ(lookUp(table, "Well done"), c.wellDone);
  }
}

TEST_F(Game_TextTable, SharedTableFollowsALanguageChangeOnReset) {
  QZLanguages* table = QZLanguages::curLanguages();
  ASSERT_NE(table, nullptr);
  // Repeated calls return the same object, so a reset through one pointer is seen by every user of
  // the shared table.
  EXPECT_EQ(QZLanguages::curLanguages(), table);

  Device::setCurrentLanguage(Device::Language::Japanese);
  // Setting the device language is followed by a reset, which loads the table for the new
  // language.
  table->resetCurrentLanguage();
  EXPECT_STREQ(table->valueForString("Coins"), "コイン");

  Device::setCurrentLanguage(Device::Language::German);
  table->resetCurrentLanguage();
  // The expected text equals the key, so this shows that the Japanese entry is gone after the
  // reset.
  EXPECT_STREQ(table->valueForString("Coins"), "Coins");
  EXPECT_STREQ(table->valueForString("Mini Games"), "Mini Games");
}

TEST_F(Game_TextTable, EntriesAreReadByTheFileFormat) {
  struct Case {
    const char* name;
    std::string file;
    // An entry that must not be stored is expected to answer with its own key, as "blank" and
    // "joined" do below.
    std::vector<std::pair<std::string, std::string>> lookups;  // key -> what the table answers
  };
  const std::vector<Case> cases = {
      {"two entries on two lines",
       "\"play\" = \"Play\";\n\"quit\" = \"Quit\";\n",
       {{"play", "Play"}, {"quit", "Quit"}}},
      {"an empty value is not stored",
       "\"blank\" = \"\";\n\"next\" = \"Next\";",
       {{"blank", "blank"}, {"next", "Next"}}},
      {"a later entry replaces an earlier one", "\"k\" = \"first\";\n\"k\" = \"second\";", {{"k", "second"}}},
      {"anything without quotes between entries is skipped",
       "  // menu texts\r\n\r\n\"a\" = \"A\";   \t\r\n  \"b\" = \"B\";\r\n",
       {{"a", "A"}, {"b", "B"}}},
      {"any separator between the quotes", "\"x\"=\"X\";\"y\" : \"Y\";", {{"x", "X"}, {"y", "Y"}}},
      {"no separator: the value is taken as the separator", "\"joined\"\"lost\";", {{"joined", "joined"}}},
      {"the last entry may end at the end of the file",
       "\"a\" = \"A\";\n\"tail\" = \"Tail\"\n",
       {{"a", "A"}, {"tail", "Tail"}}},
      {"multi-line, equals signs and UTF-8 in values",
       "\"help\" = \"Drag the towel\nonto the arm = done\";\n\"bye\" = \"さようなら\";",
       {{"help", "Drag the towel\nonto the arm = done"}, {"bye", "さようなら"}}},
      {"backslashes are plain characters", "\"nl\" = \"one\\ntwo\";", {{"nl", "one\\ntwo"}}},
      {"a quote left open at the end reads nothing",
       "\"a\" = \"A\";\n\"open",
       {{"a", "A"}, {"open", "open"}}},
      {"an empty entry is skipped", "\";\"a\" = \"A\";", {{"a", "A"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same file and then builds a fresh table, so no entries carry over.
    // The language is left at its default, for which en.txt is the file read.
    writeTable("en.txt", c.file);
    QZLanguages table;
    for (const auto& lookup : c.lookups)
      EXPECT_EQ(lookUp(table, lookup.first), lookup.second) << lookup.first;
  }
}

TEST_F(Game_TextTable, EntriesLongerThanTenKilobytesComeBackWhole) {
  // Lengths around 10 * 1024 = 10240. The text before the value takes 10 characters, so a value of
  // 10230 ends exactly at 10240 in the file; the others reach it, pass it by one and go far
  // beyond.
  for (std::size_t length : {10230u, 10240u, 10241u, 30000u}) {
    SCOPED_TRACE(length);
    std::string value;
    // A running alphabet exposes lost or repeated pieces: 10240 is not a multiple of 26, so a slip
    // by that much would put wrong letters next to each other.
    for (std::size_t i = 0; value.size() < length; ++i) value += static_cast<char>('a' + i % 26);
    writeTable("en.txt", "\"long\" = \"" + value + "\";\n\"after\" = \"After\";\n");
    QZLanguages table;
    EXPECT_EQ(lookUp(table, "long"), value);
    EXPECT_EQ(lookUp(table, "after"), "After");  // the next entry is not thrown off
  }
}

TEST_F(Game_TextTable, LookupsAnswerTheKeyItselfWhenThereIsNoTranslation) {
  writeTable("en.txt", "\"hello\" = \"Hello there\";");
  QZLanguages table;

  // The raw pointer is kept on purpose, to be read again after many more lookups.
  const char* hello = table.valueForString("hello");
  EXPECT_STREQ(hello, "Hello there");

  const std::string absent = "not in the file";
  // Compares two char pointers, that is addresses and not text: the answer must be the very
  // pointer passed in. It is therefore valid only as long as the caller's key.
  EXPECT_EQ(table.valueForString(absent.c_str()), absent.c_str());  // the caller's own text
  EXPECT_EQ(table.valueForString(absent.c_str()), absent.c_str());  // recorded empty: still the key
  EXPECT_STREQ(table.valueForString(""), "");

  // Recording absent keys leaves earlier answers valid.
  for (int i = 0; i < 200; ++i) table.valueForString(("key " + std::to_string(i)).c_str());
  // The 200 lookups each recorded a new key, and the pointer handed out before them must still
  // lead to the same text.
  EXPECT_STREQ(hello, "Hello there");

  // A null key cannot be echoed like other absent keys, so the answer is an empty string and a log
  // line.
  EXPECT_STREQ(table.valueForString(nullptr), "");
  EXPECT_TRUE(driver().logContains("QZLanguages: null key"));
}

TEST_F(Game_TextTable, MissingEmptyOrBrokenFilesAreLoggedAndTextsShowTheirKeys) {
  hideAllTables();
  {
    QZLanguages table;
    // The messages in this test all differ in file name or wording, so an earlier one cannot
    // satisfy a later check.
    EXPECT_TRUE(driver().logContains("QZLanguages: en.txt not found"));
    EXPECT_EQ(lookUp(table, "Start"), "Start");
  }
  Device::setCurrentLanguage(Device::Language::Japanese);
  {
    QZLanguages table;
    EXPECT_TRUE(driver().logContains("QZLanguages: jp.txt not found"));
    EXPECT_EQ(lookUp(table, "Start"), "Start");
  }

  // The first write of this test, which also adds the private folder to the search paths, so
  // jp.txt is found from here on.
  writeTable("jp.txt", "");
  {
    QZLanguages table;
    EXPECT_TRUE(driver().logContains("QZLanguages: jp.txt is empty"));
    EXPECT_EQ(lookUp(table, "Start"), "Start");
  }

  // The file has content but no quoted text, which is reported differently from an empty file.
  writeTable("jp.txt", "Start = Go;\nno quotes anywhere here;\n");
  {
    QZLanguages table;
    EXPECT_TRUE(driver().logContains("QZLanguages: no entries in jp.txt"));
    EXPECT_EQ(lookUp(table, "Start"), "Start");
  }
}

TEST_F(Game_TextTable, ReloadingWithoutAFileKeepsTheTableAndResetEmptiesIt) {
  writeTable("en.txt", "\"a\" = \"A\";");
  QZLanguages table;
  ASSERT_EQ(lookUp(table, "a"), "A");

  hideAllTables();
  // Loading again finds no file and leaves the entries as they were.
  table.initCurLanguage();
  EXPECT_EQ(lookUp(table, "a"), "A");

  // Resetting drops the entries before loading, so with no file the lookup falls back to the key.
  // The value "A" and the key "a" differ in case to tell the two outcomes apart.
  table.resetCurrentLanguage();
  EXPECT_EQ(lookUp(table, "a"), "a");
  EXPECT_TRUE(driver().logContains("QZLanguages: en.txt not found"));
}

TEST_F(Game_TextTable, LockItemShowsItsPictureForEachStateAndCallsBackOnlyWhileEnabled) {
  int presses = 0;
  QZMenuLockItemImage* item = QZMenuLockItemImage::createLockItem(
      "lock_item_test_normal.png", "lock_item_test_selected.png", "lock_item_test_disabled.png",
      [&presses](engine::Ref*) { ++presses; });
  ASSERT_NE(item, nullptr);
  show(item);
  EXPECT_EQ(item->getContentSize(), engine::Size(120, 80));
  EXPECT_EQ(shownPicture(item), "lock_item_test_normal.png");

  const engine::Vec2 centre = engine::test::TestDriver::worldCenter(item);
  driver().touchDown(centre);
  // Pressing only changes the picture; the callback waits for the finger to lift.
  EXPECT_EQ(shownPicture(item), "lock_item_test_selected.png");
  EXPECT_EQ(presses, 0);
  driver().touchUp(centre);
  EXPECT_EQ(shownPicture(item), "lock_item_test_normal.png");
  EXPECT_EQ(presses, 1);

  item->setEnabled(false);
  EXPECT_EQ(shownPicture(item), "lock_item_test_disabled.png");
  // While disabled, a tap neither calls back nor shows the selected picture.
  driver().tap(centre);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(shownPicture(item), "lock_item_test_disabled.png");

  item->setEnabled(true);
  EXPECT_EQ(shownPicture(item), "lock_item_test_normal.png");
  driver().tap(item);
  EXPECT_EQ(presses, 2);
}

TEST_F(Game_TextTable, LockItemWithoutOptionalPicturesShowsTheNormalOne) {
  int presses = 0;
  // A null name and an empty one both mean "no picture", so one item covers the two forms.
  QZMenuLockItemImage* item = QZMenuLockItemImage::createLockItem("lock_item_test_normal.png", nullptr, "",
                                                                  [&presses](engine::Ref*) { ++presses; });
  ASSERT_NE(item, nullptr);
  show(item);
  driver().touchDown(engine::test::TestDriver::worldCenter(item));
  // With no selected picture the normal one stays visible during the press, and the press still
  // counts.
  EXPECT_EQ(shownPicture(item), "lock_item_test_normal.png");
  driver().touchUp(engine::test::TestDriver::worldCenter(item));
  EXPECT_EQ(presses, 1);
  item->setEnabled(false);
  EXPECT_EQ(shownPicture(item), "lock_item_test_normal.png");
}

TEST_F(Game_TextTable, LockItemWithoutItsNormalPictureIsNotMade) {
  // The other two pictures are named here, so the missing normal one alone is enough to refuse the
  // item.
  EXPECT_EQ(QZMenuLockItemImage::createLockItem("no_such_lock_item.png", "lock_item_test_selected.png",
                                                "lock_item_test_disabled.png", nullptr),
            nullptr);
  EXPECT_TRUE(driver().logContains("QZMenuLockItemImage: no item for no_such_lock_item.png"));
  // A null normal name is refused in the same way and logged as "(null)".
  EXPECT_EQ(QZMenuLockItemImage::createLockItem(nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_TRUE(driver().logContains("QZMenuLockItemImage: no item for (null)"));
}

}  // namespace
