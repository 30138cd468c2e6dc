/*
 * Builds a picture menu item in two steps, the engine's own set-up from three file names and then
 * the reset of the lock flag, and logs when that yields no item.
 */
#include "app/toolkit/QZMenuLockItemImage.h"

#include <string>

#include "engine/base/Log.h"

namespace {

std::string fileOrEmpty(const char* file) { return file == nullptr ? std::string() : std::string(file); }

}  // namespace

QZMenuLockItemImage* QZMenuLockItemImage::createLockItem(const char* normalFile, const char* selectedFile,
                                                         const char* disabledFile,
                                                         const engine::MenuCallback& callback) {
  QZMenuLockItemImage* item =
      engine::createAutoreleased<QZMenuLockItemImage>([&](QZMenuLockItemImage* created) {
        if (!created->initWithFiles(fileOrEmpty(normalFile), fileOrEmpty(selectedFile),
                                    fileOrEmpty(disabledFile), callback))
          return false;
        // Runs only after initWithFiles has succeeded; being virtual, it lets a subclass start
        // with other values.
        created->initSprite();
        return true;
      });
  if (item == nullptr)
    engine::log("QZMenuLockItemImage: no item for %s", normalFile == nullptr ? "(null)" : normalFile);
  return item;
}

void QZMenuLockItemImage::initSprite() { isLock_ = false; }
