// The property-list reader on any input; a list that reads is then played as a particle effect in
// its own mode and in the other (gravity and radius), embedded picture and all.
#include <cmath>
#include <string>

#include "FuzzTargets.h"
#include "engine/base/Ref.h"
#include "engine/render/PropertyList.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/widgets/ParticleSystem.h"

namespace fuzz {
namespace {

constexpr const char* kTarget = "property_list";

// Every conversion of every value, containers walked; deeper levels are what the parse capped.
void readAll(const engine::PlistValue& v) {
  check(std::isfinite(v.asDouble()), kTarget, "a number is not finite");
  v.asFloat();
  v.asInteger();
  v.asInt();
  v.asBool();
  v.asString();
  for (const engine::PlistValue& item : v.items()) readAll(item);
  for (const engine::PlistValue::Entry& entry : v.entries()) readAll(entry.second);
}

}  // namespace

void propertyList(const std::string& input) {
  engine::PlistValue value;
  std::string error;
  if (!engine::parsePropertyList(input, value, error)) {
    check(value.isNone(), kTarget, "a refused list left a value");
    check(!error.empty(), kTarget, "a refused list gave no reason");
    return;
  }
  readAll(value);
  value.description();

  // As an effect file: a second of frames, each drawn, in the file's mode and then in the other
  // (gravity and radius), from the start again.
  engine::RefPtr<engine::ParticleSystem> system(new engine::ParticleSystem());
  system->release();  // the RefPtr holds the one reference
  // As a frame would: an embedded picture's autorelease ends with this input, not with the run.
  struct DrainAtEnd {
    ~DrainAtEnd() { engine::AutoreleasePool::instance().drain(); }
  } drainAtEnd;
  if (!system->initWithDictionary(value, "fuzz.plist")) return;
  check(system->getTotalParticles() <= engine::ParticleSystem::kMaxParticles, kTarget, "too many particles");
  engine::DrawContext context;
  context.renderer = engine::Director::getInstance()->getRenderer();
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      const bool gravity = system->getEmitterMode() == engine::ParticleSystem::Mode::Gravity;
      system->setEmitterMode(gravity ? engine::ParticleSystem::Mode::Radius
                                     : engine::ParticleSystem::Mode::Gravity);
      system->resetSystem();
    }
    for (int frame = 0; frame < 60; ++frame) {
      system->update(1.0f / 60);
      system->draw(context);
    }
    for (int i = 0; i < system->getParticleCount(); ++i) {
      const float size = system->getParticleSize(i);
      check(size >= 0 && size <= 2 * engine::ParticleSystem::kMaxParticleSize, kTarget,
            "a particle size is out of bounds");
      const engine::Vec2 at = system->getParticlePosition(i);
      check(std::isfinite(at.x) && std::isfinite(at.y), kTarget, "a particle position is not finite");
    }
  }
}

}  // namespace fuzz
