/*
 * Makes the hint sprite and builds its two endless animations, each one a sequence of timed steps
 * wrapped in a repeat.
 */
#include "app/toolkit/ZOL_PromptSp.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"

ZOL_PromptSp* ZOL_PromptSp::spriteWithFileName(const char* file) {
  if (file == nullptr) {
    engine::logError("ZOL_PromptSp: null picture name, no sprite made");
    return nullptr;
  }
  return engine::createAutoreleased<ZOL_PromptSp>([file](ZOL_PromptSp* p) {
    if (!p->initWithFile(file)) return false;
    p->show_ = true;
    return true;
  });
}

void ZOL_PromptSp::promptPlayBlinkAnimation() {
  runAction(engine::RepeatForever::create(
      engine::Sequence::create(engine::FadeIn::create(0.3f), engine::DelayTime::create(0.1f),
                               engine::FadeOut::create(0.5f), engine::DelayTime::create(0.1f))));
}

void ZOL_PromptSp::promptPlayMoveAnimaton(const engine::Vec2& a, const engine::Vec2& b) {
  // The anchor is also the pivot of the lean and the point that MoveTo places, so this corner is
  // what lands on a and b. The first cycle starts from wherever the sprite stands, later ones from
  // b.
  setAnchorPoint(engine::Vec2(0, 1));
  // Turning back with RotateTo (not by +15) keeps the lean from piling up over the cycles.
  runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::RotateBy::create(0.2f, -15), engine::DelayTime::create(0.1f), engine::MoveTo::create(0.2f, a),
      engine::DelayTime::create(0.1f),
      engine::Spawn::create(engine::RotateTo::create(0.05f, 0), engine::MoveTo::create(0.05f, b)),
      engine::DelayTime::create(0.1f))));
}
