/*
 * Forwards promotion, device and reward calls to the bridge functions, and builds the daily-bonus
 * reminders from plain local notifications. The reminders take a run of consecutive ids given by
 * the two globals, so they can be cancelled without a stored list. Delays are cut to whole seconds
 * on the way, because the Java method takes an int.
 */
#include "app/bridge/QKSpread.h"

#include <climits>
#include <cmath>

#include "app/bridge/QKJni.h"
#include "engine/base/Log.h"

// Ids 1, 2 and 3 belong to the bonus reminders; another notification using one of them would be
// cancelled with them.
int kBonusNotificationFirstId = 1;
int kBonusNotificationCount = 3;

namespace {

const char kBonusMessage[] = "Your Daily Bonus is ready! Get it Now!";
// In seconds, and long long so that the product with the loop counter is computed wide too.
const long long kOneDay = 86400;

// Truncates toward zero; out-of-range delays are clamped and NaN becomes 0 instead of undefined.
int wholeSeconds(double delay) {
  // NaN fails both comparisons below and would otherwise reach the cast.
  if (std::isnan(delay)) return 0;
  if (delay >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (delay <= static_cast<double>(INT_MIN)) return INT_MIN;
  // In range by now: 2.9 becomes 2 and -2.9 becomes -2.
  return static_cast<int>(delay);
}

}  // namespace

void QKSpread::showMoreApp() { showMoreAppJNI(); }
void QKSpread::loadChartBoost(bool) { loadChartBoostJNI(); }
void QKSpread::openZyphrUrl() { openZyphrUrlJNI(); }
void QKSpread::addToScreen() { addToScreenJNI(); }
bool QKSpread::isAppInstalled(const char* bundleId) { return isAppInstalledJNI(bundleId); }

std::string QKSpread::getAppVersion() { return getAppVersionJNI(); }
std::string QKSpread::getAlbumPath() { return getAlbumPathJNI(); }
bool QKSpread::isChargingBoostOpen() { return isChargingBoostOpenJNI(); }
void QKSpread::showChargingBoostAlert() { showChargingBoostAlertJNI(); }
void QKSpread::showPrivacyPolicy() { showPrivacyPolicyJNI(); }

bool QKSpread::shouldShowReward() { return shouldShowRewardJNI(); }
void QKSpread::loadRewardRequest(const char* text) { loadRewardRequestJNI(text); }
void QKSpread::cancleRewardRequest() { cancleRewardRequestJNI(); }

void QKSpread::openUrl(const char* text1, const char* text2, const char* text3, const char* text4,
                       const char*) {
  engine::log(">>>>>>openRewardUrl1");
  openRewardUrlJNI(text1, text2, text3, text4);
  engine::log(">>>>>>openRewardUrl2");
}

void QKSpread::setLocalNotification(const char* text, int id, double delay, int) {
  setLocalNotificationJNI(id, "", text, wholeSeconds(delay));
}

void QKSpread::cancelLocalNotification(int id) { cancelLocalNotificationJNI(id); }

void QKSpread::scheduleBonusNotification(int seconds) {
  // Must come before the loop: the new reminders reuse the same ids, so cancelling afterwards
  // would remove them.
  cancelBonusNotification();
  for (int i = 0; i < kBonusNotificationCount; ++i) {
    // Summed wide so a huge start cannot overflow; wholeSeconds clamps it back.
    const long long delay = static_cast<long long>(seconds) + kOneDay * i;
    // With seconds at 3600, id 1 is set for 3600, id 2 for 90000 and id 3 for 176400.
    setLocalNotification(kBonusMessage, kBonusNotificationFirstId + i, static_cast<double>(delay), 1);
  }
}

void QKSpread::cancelBonusNotification() {
  // Reads the globals as they are now; were they changed after scheduling, reminders under the old
  // ids would be missed.
  for (int i = 0; i < kBonusNotificationCount; ++i) cancelLocalNotification(kBonusNotificationFirstId + i);
}

void QKSpread::saveStartGameFlurryEvent() {}
void QKSpread::saveDrawEvent() {}
void QKSpread::schedulePrincessNotification() {}
void QKSpread::cancelPrincessNotification() {}
void QKSpread::showRewardDownloadView1() {}
void QKSpread::showRewardDownloadView2() {}
void QKSpread::showRewardDownloadView3() {}
void QKSpread::showRewardDownloadView4() {}
void QKSpread::showRewardDownloadView5() {}
void QKSpread::showRewardDownloadView6() {}
void QKSpread::showRewardDownloadView7() {}
void QKSpread::showRewardDownloadView8() {}
