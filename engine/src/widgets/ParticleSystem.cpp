#include "engine/widgets/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/PropertyList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Random.h"

namespace engine {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr double kTimeEpsilon = 1e-6;  // accumulated time against a duration

// Uniform in [-1, 1] from the session's one source.
float minus1To1() { return Random::instance().nextFloat() * 2.0f - 1.0f; }

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// An effect file's key within [lo, hi]; a value outside is cut to the nearer end, logged.
float bounded(const PlistValue& d, const std::string& file, const std::string& key, double fallback,
              double lo, double hi) {
  const double v = d.number(key, fallback);
  if (v >= lo && v <= hi) return static_cast<float>(v);
  const double cut = v > hi ? hi : lo;
  log("particle system %s: %s %g cut to %g", file.c_str(), key.c_str(), v, cut);
  return static_cast<float>(cut);
}

// An integer key (a mode or a GL factor) without a cast that could overflow.
int integerKey(const PlistValue& d, const char* key, int fallback) {
  const PlistValue* v = d.find(key);
  return v != nullptr && v->isNumber() ? v->asInt(fallback) : fallback;
}

ParticleColor colorFrom(const PlistValue& d, const std::string& file, const char* prefix,
                        const ParticleColor& fallback) {
  std::string p(prefix);
  return ParticleColor(
      bounded(d, file, p + "Red", fallback.r, 0, 1), bounded(d, file, p + "Green", fallback.g, 0, 1),
      bounded(d, file, p + "Blue", fallback.b, 0, 1), bounded(d, file, p + "Alpha", fallback.a, 0, 1));
}

ParticleColor varied(const ParticleColor& base, const ParticleColor& var) {
  // Draw order r, g, b, a keeps a seeded run repeatable.
  float r = clamp01(base.r + var.r * minus1To1());
  float g = clamp01(base.g + var.g * minus1To1());
  float b = clamp01(base.b + var.b * minus1To1());
  float a = clamp01(base.a + var.a * minus1To1());
  return ParticleColor(r, g, b, a);
}

// The texture named by an effect: beside the effect file first, then through the search paths.
Texture2D* textureFor(const std::string& effectFile, const std::string& textureName) {
  std::size_t slash = effectFile.find_last_of('/');
  if (slash != std::string::npos && textureName.find('/') == std::string::npos) {
    std::string beside = effectFile.substr(0, slash + 1) + textureName;
    if (FileUtils::getInstance()->isFileExist(beside)) return TextureCache::getInstance()->addImage(beside);
  }
  return TextureCache::getInstance()->addImage(textureName);
}

}  // namespace

// --- Factories ---

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  return createAutoreleased<ParticleSystem>([&](ParticleSystem* p) { return p->initWithFile(plistFile); });
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int n) {
  return createAutoreleased<ParticleSystem>([n](ParticleSystem* p) { return p->initWithTotalParticles(n); });
}

ParticleSystem::~ParticleSystem() {
  if (texture_ != nullptr) texture_->release();
}

bool ParticleSystem::initWithTotalParticles(int n) {
  if (n <= 0) {
    logError("particle system: %d particles is not a size", n);
    return false;
  }
  if (n > kMaxParticles) {
    log("particle system: %d particles cut to %d", n, kMaxParticles);
    n = kMaxParticles;
  }
  if (!Node::init()) return false;
  particles_.assign(static_cast<std::size_t>(n), Particle());
  count_ = 0;
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  scheduleUpdate();
  return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
  PlistValue dict;
  if (!readPropertyList(plistFile, dict)) {
    logError("particle system %s: not loaded", plistFile.c_str());
    return false;
  }
  return initWithDictionary(dict, plistFile);
}

bool ParticleSystem::initWithDictionary(const PlistValue& d, const std::string& name) {
  file_ = name;
  if (!d.isDictionary()) {
    logError("particle system %s: the property list is not a dictionary", name.c_str());
    return false;
  }
  if (!(d.number("maxParticles", 0) >= 1)) {
    logError("particle system %s: maxParticles missing or not positive", name.c_str());
    return false;
  }
  const int total = static_cast<int>(bounded(d, name, "maxParticles", 0, 1, kMaxParticles));
  if (!initWithTotalParticles(total)) return false;

  duration_ = d.number("duration", kDurationInfinity) < 0 ? kDurationInfinity
                                                          : bounded(d, name, "duration", 0, 0, kMaxSeconds);
  if (d.number("emitterType", 0) != 0)
    log("particle system %s: radius mode is not supported; running it in gravity mode", name.c_str());
  switch (integerKey(d, "positionType", 0)) {
    case 1:
      positionType_ = PositionType::Relative;
      break;
    case 2:
      positionType_ = PositionType::Grouped;
      break;
    default:
      positionType_ = PositionType::Free;
      break;
  }
  auto key = [&](const char* k, double fallback, double limit) {
    return bounded(d, name, k, fallback, -limit, limit);
  };
  auto size = [&](const char* k, double fallback) {
    return bounded(d, name, k, fallback, 0, kMaxParticleSize);
  };
  posVar_ =
      Vec2(key("sourcePositionVariancex", 0, kMaxDistance), key("sourcePositionVariancey", 0, kMaxDistance));
  angle_ = key("angle", 0, kMaxDegrees);
  angleVar_ = key("angleVariance", 0, kMaxDegrees);
  speed_ = key("speed", 0, kMaxSpeed);
  speedVar_ = key("speedVariance", 0, kMaxSpeed);
  gravity_ = Vec2(key("gravityx", 0, kMaxAcceleration), key("gravityy", 0, kMaxAcceleration));
  radialAccel_ = key("radialAcceleration", 0, kMaxAcceleration);
  radialAccelVar_ = key("radialAccelVariance", d.number("radialAccelerationVariance", 0), kMaxAcceleration);
  tangentialAccel_ = key("tangentialAcceleration", 0, kMaxAcceleration);
  tangentialAccelVar_ =
      key("tangentialAccelVariance", d.number("tangentialAccelerationVariance", 0), kMaxAcceleration);
  life_ = bounded(d, name, "particleLifespan", 0, 0, kMaxSeconds);
  lifeVar_ = bounded(d, name, "particleLifespanVariance", 0, 0, kMaxSeconds);
  startSize_ = size("startParticleSize", 0);
  startSizeVar_ = size("startParticleSizeVariance", 0);
  endSize_ = d.number("finishParticleSize", kStartSizeEqualToEndSize) == kStartSizeEqualToEndSize
                 ? kStartSizeEqualToEndSize
                 : size("finishParticleSize", 0);
  endSizeVar_ = size("finishParticleSizeVariance", 0);
  startSpin_ = key("rotationStart", 0, kMaxDegrees);
  startSpinVar_ = key("rotationStartVariance", 0, kMaxDegrees);
  endSpin_ = key("rotationEnd", 0, kMaxDegrees);
  endSpinVar_ = key("rotationEndVariance", 0, kMaxDegrees);
  startColor_ = colorFrom(d, name, "startColor", ParticleColor(1, 1, 1, 1));
  startColorVar_ = colorFrom(d, name, "startColorVariance", ParticleColor(0, 0, 0, 0));
  endColor_ = colorFrom(d, name, "finishColor", startColor_);
  endColorVar_ = colorFrom(d, name, "finishColorVariance", ParticleColor(0, 0, 0, 0));
  blend_ =
      blendModeFromFactors(integerKey(d, "blendFuncSource", 770), integerKey(d, "blendFuncDestination", 771));
  if (life_ > 0) {
    emissionRate_ = static_cast<float>(total) / life_;
    if (emissionRate_ > kMaxEmissionRate) {
      log("particle system %s: emission rate %g cut to %g", name.c_str(), static_cast<double>(emissionRate_),
          static_cast<double>(kMaxEmissionRate));
      emissionRate_ = kMaxEmissionRate;
    }
  } else {
    emissionRate_ = 0;
    log("particle system %s: particleLifespan is not positive; nothing is emitted", name.c_str());
  }

  std::string textureName = d.text("textureFileName");
  if (textureName.empty() && d.find("textureImageData") != nullptr)
    log("particle system %s: embedded textureImageData is not supported; drawing solid particles",
        name.c_str());
  else if (d.find("textureImageData") != nullptr)
    log("particle system %s: embedded textureImageData ignored; using %s", name.c_str(), textureName.c_str());
  if (!textureName.empty()) {
    Texture2D* texture = textureFor(name, textureName);
    if (texture == nullptr)
      log("particle system %s: picture %s missing; drawing solid particles", name.c_str(),
          textureName.c_str());
    setTexture(texture);
  }
  return true;
}

// --- Running ---

void ParticleSystem::stopSystem() {
  active_ = false;
  emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  count_ = 0;
}

void ParticleSystem::setTotalParticles(int n) {
  if (n <= 0) {
    logError("particle system %s: %d particles is not a size", file_.c_str(), n);
    return;
  }
  if (n > kMaxParticles) {
    log("particle system %s: %d particles cut to %d", file_.c_str(), n, kMaxParticles);
    n = kMaxParticles;
  }
  particles_.resize(static_cast<std::size_t>(n));
  count_ = std::min(count_, n);
}

// --- Look ---

void ParticleSystem::setTexture(Texture2D* texture) {
  if (texture == texture_) return;
  if (texture != nullptr) texture->retain();
  if (texture_ != nullptr) texture_->release();
  texture_ = texture;
}

BlendMode ParticleSystem::blendModeFromFactors(int source, int destination) {
  constexpr int kZero = 0, kOne = 1;
  if (destination == kOne) return BlendMode::Additive;
  if (source == kOne && destination == kZero) return BlendMode::None;
  return BlendMode::Alpha;
}

// --- Simulation ---

Vec2 ParticleSystem::emissionOrigin() const {
  switch (positionType_) {
    case PositionType::Free:
      return getNodeToWorldTransform().apply(Vec2());
    case PositionType::Relative:
      return getNodeToParentTransform().apply(Vec2());
    case PositionType::Grouped:
      break;
  }
  return Vec2();
}

void ParticleSystem::addParticle() {
  if (isFull()) return;
  Particle& p = particles_[static_cast<std::size_t>(count_)];
  // The order of the draws is fixed so that a seeded run places every particle the same way.
  p.timeToLive = std::max(0.0f, life_ + lifeVar_ * minus1To1());
  p.pos = Vec2(posVar_.x * minus1To1(), posVar_.y * minus1To1());
  p.startPos = emissionOrigin();

  const float ttl = p.timeToLive > 0 ? static_cast<float>(p.timeToLive) : 1.0f;
  ParticleColor start = varied(startColor_, startColorVar_);
  ParticleColor end = varied(endColor_, endColorVar_);
  p.color = start;
  p.deltaColor = ParticleColor((end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl,
                               (end.a - start.a) / ttl);

  float startSize = std::max(0.0f, startSize_ + startSizeVar_ * minus1To1());
  p.size = startSize;
  if (endSize_ == kStartSizeEqualToEndSize) {
    p.deltaSize = 0;
  } else {
    float endSize = std::max(0.0f, endSize_ + endSizeVar_ * minus1To1());
    p.deltaSize = (endSize - startSize) / ttl;
  }

  float startSpin = startSpin_ + startSpinVar_ * minus1To1();
  float endSpin = endSpin_ + endSpinVar_ * minus1To1();
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) / ttl;

  float a = (angle_ + angleVar_ * minus1To1()) * kDegToRad;
  float s = speed_ + speedVar_ * minus1To1();
  p.dir = Vec2(std::cos(a) * s, std::sin(a) * s);
  p.radialAccel = radialAccel_ + radialAccelVar_ * minus1To1();
  p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * minus1To1();
  ++count_;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();  // no-op while still scheduled
}

void ParticleSystem::update(float dt) {
  if (active_) {
    if (emissionRate_ > 0) {
      const double rate = 1.0 / emissionRate_;
      if (!isFull()) emitCounter_ += dt;
      while (!isFull() && emitCounter_ >= rate - kTimeEpsilon) {
        addParticle();
        emitCounter_ -= rate;
      }
    }
    elapsed_ += dt;
    if (duration_ >= 0 && elapsed_ >= duration_ - kTimeEpsilon) stopSystem();
  }

  int i = 0;
  while (i < count_) {
    Particle& p = particles_[static_cast<std::size_t>(i)];
    p.timeToLive -= dt;
    if (p.timeToLive <= kTimeEpsilon) {
      // Swap the last live particle in; order is not part of the look.
      p = particles_[static_cast<std::size_t>(count_ - 1)];
      --count_;
      continue;
    }
    Vec2 radial;
    float len = p.pos.length();
    if (len > 0) radial = p.pos / len;
    Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
    Vec2 accel = radial * p.radialAccel + tangential + gravity_;
    p.dir += accel * dt;
    p.pos += p.dir * dt;
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }

  finish();
}

void ParticleSystem::finish() {
  if (active_ || count_ > 0 || !autoRemove_ || duration_ < 0 || parent_ == nullptr) return;
  // The scheduler keeps this node alive until update returns.
  removeFromParentAndCleanup(true);
}

// --- Drawing ---

Vec2 ParticleSystem::drawnPosition(const Particle& p) const {
  switch (positionType_) {
    case PositionType::Free:
      return getWorldToNodeTransform().apply(p.startPos) + p.pos;
    case PositionType::Relative:
      return getParentToNodeTransform().apply(p.startPos) + p.pos;
    case PositionType::Grouped:
      break;
  }
  return p.pos;
}

Vec2 ParticleSystem::getParticlePosition(int i) const {
  if (i < 0 || i >= count_) return Vec2();
  return drawnPosition(particles_[static_cast<std::size_t>(i)]);
}

float ParticleSystem::getParticleSize(int i) const {
  if (i < 0 || i >= count_) return 0;
  return particles_[static_cast<std::size_t>(i)].size;
}

void ParticleSystem::draw(const DrawContext& context) {
  if (context.renderer == nullptr || count_ == 0) return;
  // One inverse per frame, not per particle.
  AffineTransform toNode;
  if (positionType_ == PositionType::Free)
    toNode = getWorldToNodeTransform();
  else if (positionType_ == PositionType::Relative)
    toNode = getParentToNodeTransform();
  const float aspect = texture_ != nullptr && texture_->getPixelsWide() > 0
                           ? static_cast<float>(texture_->getPixelsHigh()) / texture_->getPixelsWide()
                           : 1.0f;
  Quad quad;
  quad.texture = texture_;
  if (texture_ != nullptr)
    quad.source = Rect(0, 0, static_cast<float>(texture_->getPixelsWide()),
                       static_cast<float>(texture_->getPixelsHigh()));
  quad.blend = blend_;
  for (int i = 0; i < count_; ++i) {
    const Particle& p = particles_[static_cast<std::size_t>(i)];
    if (p.size <= 0) continue;
    Vec2 at = positionType_ == PositionType::Grouped ? p.pos : toNode.apply(p.startPos) + p.pos;
    const float w = p.size, h = p.size * aspect;
    quad.size = Size(w, h);
    quad.transform =
        context.transform.translated(at.x, at.y).rotated(-p.rotation * kDegToRad).translated(-w / 2, -h / 2);
    quad.color = Color4B(static_cast<uint8_t>(std::lround(clamp01(p.color.r) * context.color.r)),
                         static_cast<uint8_t>(std::lround(clamp01(p.color.g) * context.color.g)),
                         static_cast<uint8_t>(std::lround(clamp01(p.color.b) * context.color.b)),
                         static_cast<uint8_t>(std::lround(clamp01(p.color.a) * context.opacity)));
    context.renderer->drawQuad(quad);
  }
}

}  // namespace engine
