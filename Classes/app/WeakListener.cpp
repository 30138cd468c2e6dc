/*
 * Puts the configuration refresh on the director's scheduler as a one-shot timer, and passes an
 * entry's bundle id on to the Java side's installed test.
 */
#include "app/WeakListener.h"

#include "app/bridge/QKSpread.h"
#include "app/config/AppConfig.h"
#include "app/config/CustomCBData.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace {
constexpr float kRefreshDelay = 0.4f;
}

WeakListener* WeakListener::create() { return engine::createAutoreleased<WeakListener>(); }

bool WeakListener::init() { return engine::Node::init(); }

void WeakListener::refreshConfig() {
  // Interval 0 and repeat 0 leave one call, made once the delay has passed.
  engine::Director::getInstance()->getScheduler()->schedule(
      engine::scheduleSelector(&WeakListener::doRefreshConfig), this, 0, 0, kRefreshDelay, false);
}

void WeakListener::doRefreshConfig(float /*dt*/) { AppConfig::getInstance()->refreshConfig(); }

bool WeakListener::checkAppIsInstall(const CustomCBData& entry) {
  return QKSpread::isAppInstalled(entry.bundleId.c_str());
}
