// The app services' saved values: the shortcut prompt's comeback count and answer, and the remote
// configuration's cached version and documents (keys in StoreKeys.h). It keeps no data of its
// own; each call goes straight to the store, so it serves any thread the store serves.
#pragma once

#include <string>

class AppServiceStore {
 public:
  // --- Shortcut prompt; the writes wait for a flush ---
  static int getShortcutOfferCount();
  static void writeShortcutOfferCount(int count);
  static bool getHasShortcut();
  static void writeHasShortcut();
  static void flush();

  // --- Remote configuration cache; every write is flushed ---
  static std::string getConfigVersion();
  static void setConfigVersion(const std::string& version);
  // Downloaded documents are the store's documents, in files of their own: however long a list
  // is, it never pushes the progress past the store's cap.
  static std::string getConfigDocument();
  static void setConfigDocument(const std::string& text);
  static std::string getCustomCBDocument();
  static void setCustomCBDocument(const std::string& text);
};
