// One cross-promotion entry: reading it from a list element, its order, and the order of the
// availability tests (id, icon, installed, shown).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/config/CustomCBData.h"
#include "app/config/CustomCBImageDownload.h"
#include "engine/testing/EngineTest.h"

namespace {

// Parses JSON text into an entry that was filled with stale values first, so anything readFrom
// fails to reset shows up in the comparison. The remaining tests cover the sort order, the static
// set of shown bundle ids, and isAvailable, which combines id, icon file, installed checker and
// shown marks. Checker and marks are shared by the whole process, so the availability fixture
// saves or clears them before each test and puts things back afterwards. Icons are written to the
// download folder by hand, which keeps these tests off the network.
CustomCBData read(const std::string& json, bool* isObject = nullptr) {
  rapidjson::Document doc;
  doc.Parse(json.c_str());
  EXPECT_FALSE(doc.HasParseError()) << json;
  CustomCBData entry;
  entry.id = 99;  // readFrom must start from the defaults
  entry.name = "stale";
  bool ok = entry.readFrom(doc);
  if (isObject != nullptr) *isObject = ok;
  return entry;
}

TEST(Config_CustomCBData, ReadFromAppliesOnlyKeysOfTheirType) {
  struct Case {
    const char* json;
    bool object;
    int id, weight;
    const char *name, *description, *bundleId, *imageURL, *storeURL;
  };
  // A real such as 5.0 is not taken as an integer, and 4294967296, which is 2 to the power of 32,
  // is ignored instead of wrapping to 0. Negative integers are applied. A value that is not an
  // object returns false but still leaves an entry with all defaults, not the stale one.
  const Case cases[] = {
      {R"({"id":3,"name":"N","description":"D","weight":7,"bundleId":"com.a","imageURL":"http://h/i.png",
          "storeURL":"market://x","extra":1})",
       true, 3, 7, "N", "D", "com.a", "http://h/i.png", "market://x"},
      {R"({"id":5.0,"weight":2.5})", true, -1, 0, "", "", "", "", ""},
      {R"({"id":"5","weight":"3","name":7,"bundleId":null,"imageURL":["u"],"storeURL":{}})", true, -1, 0, "",
       "", "", "", ""},
      {R"({"id":-7,"weight":-2,"name":""})", true, -7, -2, "", "", "", "", ""},
      {R"({"id":4294967296})", true, -1, 0, "", "", "", "", ""},
      {R"({})", true, -1, 0, "", "", "", "", ""},
      {R"([1,2])", false, -1, 0, "", "", "", "", ""},
      {R"("text")", false, -1, 0, "", "", "", "", ""},
      {R"(null)", false, -1, 0, "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Starts as the opposite of the expected answer, so the comparison fails if the flag is never
    // written.
    bool object = !c.object;
    CustomCBData e = read(c.json, &object);
    EXPECT_EQ(object, c.object);
    EXPECT_EQ(e.id, c.id);
    EXPECT_EQ(e.weight, c.weight);
    EXPECT_EQ(e.name, c.name);
    EXPECT_EQ(e.description, c.description);
    EXPECT_EQ(e.bundleId, c.bundleId);
    EXPECT_EQ(e.imageURL, c.imageURL);
    EXPECT_EQ(e.storeURL, c.storeURL);
  }
}

TEST(Config_CustomCBData, OrdersByHigherWeightThenLowerId) {
  auto make = [](int id, int weight) {
    CustomCBData e;
    e.id = id;
    e.weight = weight;
    return e;
  };
  // Two entries share weight 1 and two share weight 0, so the id has to break the tie: 1 comes
  // before 2, and -1 before 4. The default id gets no special place when sorting.
  std::vector<CustomCBData> list = {make(4, 0), make(2, 1), make(9, 2), make(1, 1), make(-1, 0)};
  std::sort(list.begin(), list.end());
  std::vector<std::pair<int, int>> order;
  for (const CustomCBData& e : list) order.emplace_back(e.weight, e.id);
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{2, 9}, {1, 1}, {1, 2}, {0, -1}, {0, 4}}));
  // An entry must not sort before its equal, because std::sort requires a strict ordering and may
  // misbehave without one.
  EXPECT_FALSE(make(3, 1) < make(3, 1));
}

TEST(Config_CustomCBData, DefaultEntryAndShownMarks) {
  const CustomCBData& d = CustomCBData::defaultEntry();
  EXPECT_EQ(d.id, -1);
  EXPECT_TRUE(d.name.empty() && d.bundleId.empty() && d.imageURL.empty() && d.storeURL.empty());
  // The marks are static and may hold what an earlier test left, so they are cleared before
  // anything is checked.
  CustomCBData::clearShownMarks();
  CustomCBData::markShown("com.a");
  EXPECT_TRUE(CustomCBData::isShown("com.a"));
  EXPECT_FALSE(CustomCBData::isShown("com.b"));
  CustomCBData::clearShownMarks();
  EXPECT_FALSE(CustomCBData::isShown("com.a"));
}

class Config_CustomCBAvailability : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    saved_ = CustomCBData::getInstalledChecker();
    CustomCBData::clearShownMarks();
    CustomCBData::setInstalledChecker([this](const CustomCBData& e) {
      // Recording each question lets a test prove that the checker was not consulted at all, which
      // the result of isAvailable alone could not show.
      asked_.push_back(e.bundleId);
      return installed_;
    });
  }
  void TearDown() override {
    // The installed lambda holds a pointer to this fixture, so it must be replaced before the
    // fixture is destroyed.
    CustomCBData::setInstalledChecker(saved_);
    CustomCBData::clearShownMarks();
    EngineTest::TearDown();
  }
  // An entry whose icon is already in the download folder (no network needed).
  CustomCBData withIcon(int id, const std::string& file) {
    std::string dir = CustomCBImageDownload::getIconDirectory();
    std::filesystem::create_directories(dir);
    // The content is no real picture; a file of the right name is enough for the entry to count as
    // having an icon. The directory already ends in a slash, so the name can be appended directly.
    std::ofstream(dir + file) << "png";
    CustomCBData e;
    e.id = id;
    e.bundleId = "com.maker." + file;
    e.imageURL = "http://127.0.0.1:9/icons/" + file;
    return e;
  }

  CustomCBData::InstalledChecker saved_;
  std::vector<std::string> asked_;
  bool installed_ = false;
};

TEST_F(Config_CustomCBAvailability, TestsIdThenIconThenInstalledThenShown) {
  CustomCBData ok = withIcon(1, "ok.png");
  EXPECT_EQ(ok.getLocalImagePath(), CustomCBImageDownload::getIconDirectory() + "ok.png");
  EXPECT_TRUE(ok.isAvailable());
  EXPECT_EQ(asked_, std::vector<std::string>{"com.maker.ok.png"});

  // Neither an id of -1 nor an entry without icon asks the Java side.
  asked_.clear();
  CustomCBData noId = withIcon(-1, "noid.png");
  EXPECT_FALSE(noId.isAvailable());
  CustomCBData noIcon = ok;
  // Nothing follows the last slash, so there is no icon name to look for. The id is still valid,
  // which leaves the icon test as the only reason for the refusal.
  noIcon.imageURL = "http://127.0.0.1:9/icons/";
  EXPECT_FALSE(noIcon.isAvailable());
  EXPECT_TRUE(asked_.empty());

  installed_ = true;
  EXPECT_FALSE(ok.isAvailable());
  installed_ = false;
  // Each condition is switched on alone and then undone, so the last expectation shows that
  // neither of them leaves a lasting effect on the entry.
  CustomCBData::markShown(ok.bundleId);
  EXPECT_FALSE(ok.isAvailable());
  CustomCBData::clearShownMarks();
  EXPECT_TRUE(ok.isAvailable());
}

TEST_F(Config_CustomCBAvailability, WithoutACheckerNothingCountsAsInstalled) {
  CustomCBData::setInstalledChecker(nullptr);
  EXPECT_FALSE(CustomCBData::getInstalledChecker());
  EXPECT_TRUE(withIcon(2, "free.png").isAvailable());
}

// The checker may call back into the entry statics (it runs outside their lock).
TEST_F(Config_CustomCBAvailability, CheckerMayUseTheStatics) {
  CustomCBData::setInstalledChecker([](const CustomCBData& e) {
    // The mark goes to a prefixed id, so the entry itself stays unshown and the checker answers
    // false. Were the lock held during this call, a plain mutex would block on itself here.
    CustomCBData::markShown("seen." + e.bundleId);
    return CustomCBData::isShown(e.bundleId);
  });
  CustomCBData e = withIcon(3, "re.png");
  EXPECT_TRUE(e.isAvailable());
  EXPECT_TRUE(CustomCBData::isShown("seen." + e.bundleId));
}

}  // namespace
