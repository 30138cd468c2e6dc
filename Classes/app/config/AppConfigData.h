// The parsed remote configuration: the switches and numbers handed to the Java side and the
// version of the cross-promotion list to use. A plain copyable value; it is valid once a
// configuration document was read into it.
#pragma once

#include <string>

class AppConfigData {
 public:
  AppConfigData() = default;
  AppConfigData(const AppConfigData&) = default;
  AppConfigData& operator=(const AppConfigData&) = default;

  explicit operator bool() const { return isValid; }

  bool isValid = false;              // set when a configuration document was read
  bool isFriendGame = false;         // "friendGame"
  bool isMoreGame = false;           // "moreGame"
  bool isRatingPage = false;         // "ratingPage"
  float showCBRateMiniGame = 0.5f;   // "showCBRateMiniGame"
  float showCBRateGame = 1.0f;       // "showCBRateGame"
  float hBannerShowTime = 2.0f;      // "HBannerShowTime", integers only
  bool isStickee = false;            // "stickee"
  float friendGameRate = 0.7f;       // "friendGameRate"
  std::string ccbVersion = "1.0.0";  // "ccbVersion": names the list document
};
