/*
 * Hands sharing, album and indicator calls to the bridge functions with their texts unchecked; a
 * null one is replaced there.
 */
#include "app/bridge/QKSharers.h"

#include "app/bridge/QKJni.h"

void QKSharers::showNativeShareUI(const char* text, const char* imagePath) {
  showNativeShareUIJNI(text, imagePath);
}
// A constant that does not consult canShareJNI, so it says nothing about whether a Java side is
// present.
bool QKSharers::isSupportNativeShare() { return true; }
void QKSharers::saveToAlbumWithFile(const char* path) { saveToAlbumWithFileJNI(path); }
void QKSharers::shareByEmailWithFile(const char* path) { shareByEmailWithFileJNI(path); }
void QKSharers::showPickPhotoWindow() { showPickPhotoWindowJNI(); }

void QKSharers::showLoadingIndicator() { showLoadingIndicatorJNI(); }
void QKSharers::hideLoadingIndicator() { hideLoadingIndicatorJNI(); }

// From here down the arguments are dropped and nothing reaches the Java side.
void QKSharers::showActivity(const char*) {}
void QKSharers::hideActivity() {}
void QKSharers::pictureDidSave(int) {}
void QKSharers::shareToTwitterWithFile(const char*) {}
void QKSharers::shareToFaceBookWithFile(const char*) {}
void QKSharers::photoIsPickedWithPath(const char*) {}
void QKSharers::photoIsPickedWithData(const void*, unsigned int) {}
