/*
 * Maps each saved value of the app services to one key of the key-value store. Counts and flags
 * fall back to 0 and false when nothing is saved, and the configuration setters flush at once
 * while the shortcut writers leave that to the caller.
 */
#include "state/AppServiceStore.h"

#include "engine/services/UserDefault.h"
#include "state/StoreKeys.h"

namespace {

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

}  // namespace

int AppServiceStore::getShortcutOfferCount() {
  return store()->getIntegerForKey(StoreKeys::kShortcutOfferCount, 0);
}

void AppServiceStore::writeShortcutOfferCount(int count) {
  store()->setIntegerForKey(StoreKeys::kShortcutOfferCount, count);
}

bool AppServiceStore::getHasShortcut() { return store()->getBoolForKey(StoreKeys::kHasShortcut, false); }

// Works one way only: no method here sets the flag back to false.
void AppServiceStore::writeHasShortcut() { store()->setBoolForKey(StoreKeys::kHasShortcut, true); }

void AppServiceStore::flush() { store()->flush(); }

std::string AppServiceStore::getConfigVersion() {
  return store()->getStringForKey(StoreKeys::kConfigVersionCache);
}

void AppServiceStore::setConfigVersion(const std::string& version) {
  store()->setStringForKey(StoreKeys::kConfigVersionCache, version);
  store()->flush();
}

std::string AppServiceStore::getConfigDocument() {
  return store()->getDocumentForKey(StoreKeys::kConfigCache);
}

// Version and document are flushed by separate calls, so a process killed between the two can
// leave one new and the other old.
void AppServiceStore::setConfigDocument(const std::string& text) {
  store()->setDocumentForKey(StoreKeys::kConfigCache, text);
  store()->flush();
}

std::string AppServiceStore::getCustomCBDocument() {
  return store()->getDocumentForKey(StoreKeys::kCustomCBCache);
}

void AppServiceStore::setCustomCBDocument(const std::string& text) {
  store()->setDocumentForKey(StoreKeys::kCustomCBCache, text);
  store()->flush();
}
