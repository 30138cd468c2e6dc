/*
 * Turns picture names into what the treatment scenes need before and while they show them. A
 * picture that will not load does not stop the caller: it gets an empty size, a null animation or
 * a pause instead. playOrWait builds on animation and replaces its null.
 */
#include "treatments/frame/TreatmentPictures.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"

std::string TreatmentPictures::numbered(const char* pattern, int n) {
  char buffer[96];
  // Longer names are cut to 95 characters plus the terminator.
  std::snprintf(buffer, sizeof buffer, pattern, n);
  return buffer;
}

engine::Size TreatmentPictures::sizeOf(const char* picture) {
  engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(picture);
  return texture != nullptr ? texture->getContentSize() : engine::Size();
}

engine::Animation* TreatmentPictures::animation(const std::vector<const char*>& pictures, float perFrame) {
  engine::Animation* animation = engine::Animation::create();
  if (animation == nullptr) return nullptr;
  for (const char* picture : pictures) {
    if (!animation->addSpriteFrameWithFile(picture)) {
      engine::logError("TreatmentPictures: no picture %s for an animation", picture);
      return nullptr;
    }
  }
  animation->setDelayPerUnit(perFrame);
  return animation;
}

engine::FiniteTimeAction* TreatmentPictures::playOrWait(const std::vector<const char*>& pictures,
                                                        float perFrame, unsigned loops) {
  engine::Animation* frames = animation(pictures, perFrame);
  if (frames == nullptr) {
    // Keeps the timing of the sequence: 4 pictures at 0.1 s each, looped twice, give a pause of
    // 0.8 s.
    return engine::DelayTime::create(perFrame * static_cast<float>(pictures.size() * loops));
  }
  frames->setLoops(loops);
  return engine::Animate::create(frames);
}
