// Sharing and pictures for the whole game, over the QKJni bridge functions. Static members only:
// no instances, no state. Several members are kept for their callers and do nothing.
#pragma once

class QKSharers {
 public:
  QKSharers() = delete;

  // --- Share sheet and album ---
  static void showNativeShareUI(const char* text, const char* imagePath);
  static bool isSupportNativeShare();  // always true
  static void saveToAlbumWithFile(const char* path);
  static void shareByEmailWithFile(const char* path);
  static void showPickPhotoWindow();

  // --- Indicators ---
  static void showLoadingIndicator();
  static void hideLoadingIndicator();

  // --- Do nothing ---
  static void showActivity(const char* text);
  static void hideActivity();
  static void pictureDidSave(int result);
  static void shareToTwitterWithFile(const char* path);
  static void shareToFaceBookWithFile(const char* path);
  static void photoIsPickedWithPath(const char* path);
  static void photoIsPickedWithData(const void* data, unsigned int length);
};
