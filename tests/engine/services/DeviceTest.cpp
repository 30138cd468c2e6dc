/*
 * Drives the process-wide settings and host callbacks of Device through static calls and checks
 * both what they return and what they log. A test starts from the defaults, changes a setting or
 * installs a handler, and calls reset() where it needs the defaults back. Handlers are lambdas
 * that record into local variables by reference, so the expected values compare what the handler
 * received with the lines LogCapture collected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/services/Device.h"
#include "engine/testing/EngineTest.h"

namespace {

using engine::Device;

class Engine_Device : public engine::test::EngineTest {};

TEST_F(Engine_Device, AnswersThePhonePlatformAndTheHostsLanguage) {
  EXPECT_EQ(Device::getPlatform(), Device::Platform::Android);
  EXPECT_EQ(Device::getCurrentLanguage(), Device::Language::English);
  Device::setCurrentLanguage(Device::Language::Japanese);
  EXPECT_EQ(Device::getCurrentLanguage(), Device::Language::Japanese);
  // A language set by hand holds until reset(), which brings back the English seen at the start.
  Device::reset();
  EXPECT_EQ(Device::getCurrentLanguage(), Device::Language::English);
}

TEST_F(Engine_Device, LanguageCodes) {
  // Only the first two letters count, in either case, and they must end the string or be followed
  // by a separator: "ZH_tw" gives Chinese, while "jav" does not pass for "ja". Unknown, empty and
  // one-letter codes fall back to English.
  const std::pair<const char*, Device::Language> cases[] = {
      {"en", Device::Language::English},      {"ja_JP.UTF-8", Device::Language::Japanese},
      {"zh-Hans", Device::Language::Chinese}, {"ZH_tw", Device::Language::Chinese},
      {"fr", Device::Language::French},       {"ko_KR", Device::Language::Korean},
      {"xx", Device::Language::English},      {"", Device::Language::English},
      {"C", Device::Language::English},       {"jav", Device::Language::English},  // not a two-letter prefix
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(Device::languageFromCode(c.first), c.second);
  }
  EXPECT_STREQ(Device::languageCode(Device::Language::Japanese), "ja");
  // A code produced by languageCode has to be readable by languageFromCode, so the pair is checked
  // as a round trip.
  EXPECT_EQ(Device::languageFromCode(Device::languageCode(Device::Language::Russian)),
            Device::Language::Russian);
}

TEST_F(Engine_Device, AccelerometerSwitchAndInterval) {
  EXPECT_FALSE(Device::isAccelerometerEnabled());
  EXPECT_FLOAT_EQ(Device::getAccelerometerInterval(), 1.0f / 60.0f);
  Device::setAccelerometerEnabled(true);
  Device::setAccelerometerInterval(0.05f);
  EXPECT_TRUE(Device::isAccelerometerEnabled());
  EXPECT_FLOAT_EQ(Device::getAccelerometerInterval(), 0.05f);
  services_test::LogCapture log;
  // Zero, negative, NaN and infinite intervals are refused and the previous 0.05 stays. NaN needs
  // its own case because it compares false with everything, so a plain "less than or equal to
  // zero" test would let it through.
  for (float bad :
       {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    Device::setAccelerometerInterval(bad);
    EXPECT_FLOAT_EQ(Device::getAccelerometerInterval(), 0.05f);
  }
  // One line per refused value; the two valid setter calls came before the capture began.
  EXPECT_EQ(log.lines().size(), 4u);
  Device::reset();
  EXPECT_FALSE(Device::isAccelerometerEnabled());
  EXPECT_FLOAT_EQ(Device::getAccelerometerInterval(), 1.0f / 60.0f);
}

TEST_F(Engine_Device, AMessageBoxIsLoggedAndShownByTheHandler) {
  services_test::LogCapture log;
  Device::messageBox("Out of coins", "Shop");  // no handler: only the log
  std::vector<std::pair<std::string, std::string>> shown;
  Device::setMessageBoxHandler([&](const std::string& m, const std::string& t) { shown.emplace_back(m, t); });
  Device::messageBox("Saved", "Game");
  // Null text and title arrive at the handler as empty strings, and the log line keeps its
  // separators: "message box: : ".
  Device::messageBox(nullptr, nullptr);
  // The log puts the title first, whereas the handler takes the message first and the title
  // second.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"message box: Shop: Out of coins",
                                                   "message box: Game: Saved", "message box: : "}));
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{"Saved", "Game"}, {"", ""}}));
  Device::reset();  // the handler goes with it
  Device::messageBox("x", "y");
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(Engine_Device, AQuestionIsNoUnlessTheHandlerAnswersYes) {
  services_test::LogCapture log;
  EXPECT_FALSE(Device::askYesNo("Leave?", "Exit")) << "nobody to ask";
  std::vector<std::string> asked;
  // Captured by reference, so changing it later alters the reply without installing another
  // handler.
  bool answer = true;
  Device::setQuestionHandler([&](const std::string& m, const std::string& t) {
    asked.push_back(t + ": " + m);
    return answer;
  });
  EXPECT_TRUE(Device::askYesNo("Leave?", "Exit"));
  answer = false;
  EXPECT_FALSE(Device::askYesNo(nullptr, nullptr));
  EXPECT_EQ(asked, (std::vector<std::string>{"Exit: Leave?", ": "}));
  // Each question logs two lines, the question and then its outcome, and a missing handler is
  // marked apart from a real no.
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"question: Exit: Leave?", "question: Exit: answered no (nobody to ask)",
                                      "question: Exit: Leave?", "question: Exit: answered yes",
                                      "question: : ", "question: : answered no"}));
  Device::reset();
  EXPECT_FALSE(Device::askYesNo("Leave?", "Exit"));
  // The reply would be no either way here, so the unchanged count is what shows the handler was
  // not called.
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(Engine_Device, ANoticeIsLoggedAndHandedToTheHost) {
  services_test::LogCapture log;
  std::vector<std::string> shown;
  // A notice shown without a handler is only logged; it is not kept for one installed later, so
  // shown starts with the second notice.
  Device::showNotice("before any host");
  Device::setNoticeHandler([&](const std::string& text) { shown.push_back(text); });
  Device::showNotice("rewarded video playing");
  Device::showNotice("");
  Device::showNotice(nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"rewarded video playing", "", ""}));
  // Empty and null notices are both logged as "none", though the handler receives an empty string
  // for each.
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"notice: before any host", "notice: rewarded video playing",
                                      "notice: none", "notice: none"}));
}

}  // namespace
