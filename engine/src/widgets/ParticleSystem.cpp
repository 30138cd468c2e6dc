/*
 * Runs a particle effect: it reads the settings from a property list, emits particles over time,
 * moves them and draws each as a quad. Most settings are a base value and a variance; addParticle
 * turns each pair into one particle's own start values and rates of change per second, which
 * update then applies. The live particles are the first count_ entries of particles_, in no
 * lasting order, and the entries behind them are spare. An init method has to size that pool
 * before anything can be emitted. The helpers at the top bound the numbers a file gives and unpack
 * a picture embedded in it.
 */
#include "engine/widgets/ParticleSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/PropertyList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Random.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr double kTimeEpsilon = 1e-6;  // accumulated time against a duration

// Uniform in [-1, 1] from the session's one source.
float minus1To1() { return Random::instance().nextFloat() * 2.0f - 1.0f; }

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// An effect file's key within [lo, hi]; a value outside is cut to the nearer end, logged.
float bounded(const PlistValue& d, const std::string& file, const std::string& key, double fallback,
              double lo, double hi) {
  const double v = d.number(key, fallback);
  // A NaN fails both comparisons here and the one below, so it ends as lo.
  if (v >= lo && v <= hi) return static_cast<float>(v);
  const double cut = v > hi ? hi : lo;
  log("particle system %s: %s %g cut to %g", file.c_str(), key.c_str(), v, cut);
  return static_cast<float>(cut);
}

// An integer key (a mode or a GL factor) without a cast that could overflow.
int integerKey(const PlistValue& d, const char* key, int fallback) {
  const PlistValue* v = d.find(key);
  // A key that is absent or holds something other than a number gives the fallback, with no log
  // line.
  return v != nullptr && v->isNumber() ? v->asInt(fallback) : fallback;
}

// Reads four keys made from the prefix, such as startColorRed. Each channel falls back by itself,
// so a file that gives just the red key keeps green, blue and alpha from the fallback.
ParticleColor colorFrom(const PlistValue& d, const std::string& file, const char* prefix,
                        const ParticleColor& fallback) {
  std::string p(prefix);
  return ParticleColor(
      bounded(d, file, p + "Red", fallback.r, 0, 1), bounded(d, file, p + "Green", fallback.g, 0, 1),
      bounded(d, file, p + "Blue", fallback.b, 0, 1), bounded(d, file, p + "Alpha", fallback.a, 0, 1));
}

// Moves each channel by up to its variance either way and clamps the result: base 0.9 with
// variance 0.3 spans 0.6 to 1.2, and whatever passes 1 is stored as 1.
ParticleColor varied(const ParticleColor& base, const ParticleColor& var) {
  // Draw order r, g, b, a keeps a seeded run repeatable.
  float r = clamp01(base.r + var.r * minus1To1());
  float g = clamp01(base.g + var.g * minus1To1());
  float b = clamp01(base.b + var.b * minus1To1());
  float a = clamp01(base.a + var.a * minus1To1());
  // The draws are separate statements above because C++ does not fix the order in which
  // constructor arguments are evaluated.
  return ParticleColor(r, g, b, a);
}

// The picture file an effect names: beside the effect file first, then through the search paths;
// empty when no such file exists.
std::string pictureFileFor(const std::string& effectFile, const std::string& textureName) {
  if (textureName.empty()) return std::string();
  FileUtils* files = FileUtils::getInstance();
  std::size_t slash = effectFile.find_last_of('/');
  if (slash != std::string::npos && textureName.find('/') == std::string::npos) {
    std::string beside = effectFile.substr(0, slash + 1) + textureName;
    if (files->isFileExist(beside)) return beside;
  }
  return files->isFileExist(textureName) ? textureName : std::string();
}

// Base64 with whitespace between the characters and optional '=' padding; false on anything else.
bool decodeBase64(const std::string& text, std::vector<std::uint8_t>& out) {
  out.clear();
  // Four characters carry three bytes. Whitespace makes this an overestimate, which costs a little
  // memory and nothing else.
  out.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  int count = 0;
  bool padding = false;
  for (const char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    else if (c == '=') {
      // Padding adds no bits; it just forbids further data characters. Whitespace and more '=' may
      // still follow.
      padding = true;
      continue;
    } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
      continue;
    else
      return false;
    if (padding) return false;  // data after the padding
    // Each character adds six bits at the low end, so four of them fill the 24 bits that the casts
    // below cut into three bytes, highest first.
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<std::uint8_t>(bits >> 16));
      out.push_back(static_cast<std::uint8_t>(bits >> 8));
      out.push_back(static_cast<std::uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  // One leftover character holds six bits, too few for a byte, so the text was cut in the wrong
  // place.
  if (count == 1) return false;
  // Two leftover characters hold 12 bits: one byte and four spare bits, which are dropped. "TQ" is
  // 19 and 16, so bits is 19 * 64 + 16 = 1232, and 1232 >> 4 is 77, the letter M.
  if (count == 2) out.push_back(static_cast<std::uint8_t>(bits >> 4));
  // Three leftover characters hold 18 bits: two bytes and two spare bits.
  if (count == 3) {
    out.push_back(static_cast<std::uint8_t>(bits >> 10));
    out.push_back(static_cast<std::uint8_t>(bits >> 2));
  }
  // Text without a single data character also counts as a failure, so a caller that gets true has
  // at least one byte.
  return !out.empty();
}

// Inflates gzip or zlib data whole, up to `most` bytes; false when it is neither, is broken, is
// cut short or inflates beyond `most`.
bool inflateAll(const std::vector<std::uint8_t>& in, std::size_t most, std::vector<std::uint8_t>& out) {
  out.clear();
  z_stream z;
  // Zeroed allocator fields make zlib use its own default allocator.
  std::memset(&z, 0, sizeof z);
  if (inflateInit2(&z, 15 + 32) != Z_OK) return false;  // 32: gzip or zlib, told by the header
  // The cast is needed where zlib declares next_in without const; inflate reads the input and does
  // not write to it.
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  int status = Z_OK;
  std::uint8_t chunk[16384];
  while (status == Z_OK) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    // Damaged data and a stream that needs a preset dictionary both leave here, with a status
    // other than Z_STREAM_END, and so return false.
    if (status != Z_OK && status != Z_STREAM_END) break;
    const std::size_t made = sizeof chunk - z.avail_out;
    // Checked before the append, so out never grows past the limit, and a small input that expands
    // enormously is stopped within one chunk of it.
    if (out.size() + made > most) {
      status = Z_BUF_ERROR;
      break;
    }
    out.insert(out.end(), chunk, chunk + made);
    if (status == Z_OK && made == 0 && z.avail_in == 0) {
      status = Z_BUF_ERROR;  // cut short
      break;
    }
  }
  // The loop leaves by break and not by return so that zlib's state is freed on failure as well.
  inflateEnd(&z);
  return status == Z_STREAM_END;
}

// The PNG's width and height from its header, without decoding it; false for what is not a PNG.
bool pngSize(const std::vector<std::uint8_t>& bytes, std::uint32_t& width, std::uint32_t& height) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk type, 4
  // of width and 4 of height. That puts the type at 12, the width at 16 and the height at 20.
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
      std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
    return false;
  // PNG stores numbers with the highest byte first, so 00 00 01 00 is 256. The widening comes
  // before the shift because a byte of 0x80 or more, shifted by 24 as an int, would not fit.
  auto be32 = [&](std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
           std::uint32_t(bytes[at + 2]) << 8 | std::uint32_t(bytes[at + 3]);
  };
  width = be32(16);
  height = be32(20);
  return true;
}

// The picture embedded in an effect (textureImageData), or null (logged with the reason).
Texture2D* embeddedTexture(const std::string& effect, const std::string& text) {
  // Returns nullptr so that each check below can log and leave in one statement.
  auto refuse = [&](const char* why) {
    log("particle system %s: embedded textureImageData %s; not drawn", effect.c_str(), why);
    return nullptr;
  };
  // The length is tested before decoding, so an oversized text costs no further memory.
  if (text.size() > ParticleSystem::kMaxEmbeddedBytes) return refuse("is too long");
  std::vector<std::uint8_t> packed;
  if (!decodeBase64(text, packed)) return refuse("is not base64");
  std::vector<std::uint8_t> bytes;
  // Gzip data starts with 1f 8b. A zlib header read as one big-endian number is a multiple of 31:
  // 78 9c is 30876, or 31 * 996. A plain PNG starts with 0x89 and matches neither, so it is passed
  // on as it is.
  const bool compressed =
      packed.size() >= 2 && ((packed[0] == 0x1f && packed[1] == 0x8b) ||
                             (packed[0] == 0x78 && (packed[0] * 256 + packed[1]) % 31 == 0));
  if (compressed) {
    if (!inflateAll(packed, ParticleSystem::kMaxEmbeddedBytes, bytes)) return refuse("does not inflate");
  } else {
    bytes = std::move(packed);
  }
  std::uint32_t w = 0, h = 0;
  // The sides come from the header before any decoding, because a short file can declare a picture
  // whose pixels would take a huge amount of memory.
  if (!pngSize(bytes, w, h)) return refuse("is not a PNG");
  const auto side = static_cast<std::uint32_t>(ParticleSystem::kMaxEmbeddedSide);
  if (w == 0 || h == 0 || w > side || h > side) return refuse("is larger than the limit");
  Image image;
  if (!image.decode(bytes)) return refuse("does not decode");
  return Texture2D::createWithImage(std::move(image), effect + "#textureImageData");
}

}  // namespace

// --- Factories ---

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  return createAutoreleased<ParticleSystem>([&](ParticleSystem* p) { return p->initWithFile(plistFile); });
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int n) {
  return createAutoreleased<ParticleSystem>([n](ParticleSystem* p) { return p->initWithTotalParticles(n); });
}

// Gives back the reference taken in setTexture.
ParticleSystem::~ParticleSystem() {
  if (texture_ != nullptr) texture_->release();
}

// Sizes the pool and puts the emitter in its starting state. A size of zero or less is refused
// before the node is initialised, while one that is too large is cut and accepted.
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
  // Assigning replaces old entries too, so no particle survives a second initialisation.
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

// Fails when the list is not a dictionary, when maxParticles is below 1 or when the node cannot be
// initialised. Any other odd value is replaced by a default or cut to its range, so a flawed
// effect still runs. After a failure the members may be partly set.
bool ParticleSystem::initWithDictionary(const PlistValue& d, const std::string& name) {
  file_ = name;
  if (!d.isDictionary()) {
    logError("particle system %s: the property list is not a dictionary", name.c_str());
    return false;
  }
  // Tested here because bounded would raise 0 or -5 to 1 and accept it. The negated comparison
  // also refuses a NaN.
  if (!(d.number("maxParticles", 0) >= 1)) {
    logError("particle system %s: maxParticles missing or not positive", name.c_str());
    return false;
  }
  const int total = static_cast<int>(bounded(d, name, "maxParticles", 0, 1, kMaxParticles));
  if (!initWithTotalParticles(total)) return false;

  // Any negative duration is stored as kDurationInfinity, which update and finish recognise by its
  // sign. Zero stays a real duration.
  duration_ = d.number("duration", kDurationInfinity) < 0 ? kDurationInfinity
                                                          : bounded(d, name, "duration", 0, 0, kMaxSeconds);
  // A missing emitterType counts as 0 and selects gravity silently; an unknown number selects it
  // too, but is logged.
  switch (integerKey(d, "emitterType", 0)) {
    case 0:
      mode_ = Mode::Gravity;
      break;
    case 1:
      mode_ = Mode::Radius;
      break;
    default:
      log("particle system %s: emitterType %s is no mode; running it in gravity mode", name.c_str(),
          d.text("emitterType").c_str());
      mode_ = Mode::Gravity;
      break;
  }
  // Missing and unknown values both mean Free, without a log line.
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
  // Signed quantities get a range that is symmetric about zero; sizes and radii, handled by the
  // other two lambdas, start at zero.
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
  // Two spellings are accepted. The second is read as the fallback of the first, so the shorter
  // key wins when both are present, and bounded limits whichever value is used.
  radialAccelVar_ = key("radialAccelVariance", d.number("radialAccelerationVariance", 0), kMaxAcceleration);
  tangentialAccel_ = key("tangentialAcceleration", 0, kMaxAcceleration);
  tangentialAccelVar_ =
      key("tangentialAccelVariance", d.number("tangentialAccelerationVariance", 0), kMaxAcceleration);
  auto radius = [&](const char* k) { return bounded(d, name, k, 0, 0, kMaxDistance); };
  // Particles travel from the file's maxRadius to its minRadius, so the larger name feeds the
  // start and the smaller one the end.
  startRadius_ = radius("maxRadius");
  startRadiusVar_ = radius("maxRadiusVariance");
  // The sentinel is compared before any bounding and stored unchanged, because addParticle later
  // tests for it with ==. A missing minRadius therefore means a constant radius.
  endRadius_ = d.number("minRadius", kStartRadiusEqualToEndRadius) == kStartRadiusEqualToEndRadius
                   ? kStartRadiusEqualToEndRadius
                   : radius("minRadius");
  endRadiusVar_ = radius("minRadiusVariance");
  rotatePerSecond_ = key("rotatePerSecond", 0, kMaxDegrees);
  rotatePerSecondVar_ = key("rotatePerSecondVariance", 0, kMaxDegrees);
  life_ = bounded(d, name, "particleLifespan", 0, 0, kMaxSeconds);
  lifeVar_ = bounded(d, name, "particleLifespanVariance", 0, 0, kMaxSeconds);
  startSize_ = size("startParticleSize", 0);
  startSizeVar_ = size("startParticleSizeVariance", 0);
  // The same sentinel scheme as for the radius: without this key a particle keeps its starting
  // size.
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
  // Falls back to the start colour just read, so this must follow startColor_. A file without a
  // finish colour then has no fade except what the variances add.
  endColor_ = colorFrom(d, name, "finishColor", startColor_);
  endColorVar_ = colorFrom(d, name, "finishColorVariance", ParticleColor(0, 0, 0, 0));
  // With both keys missing, 770 and 771 give BlendMode::Alpha.
  blend_ =
      blendModeFromFactors(integerKey(d, "blendFuncSource", 770), integerKey(d, "blendFuncDestination", 771));
  if (life_ > 0) {
    // Emitting one poolful per lifespan keeps the pool about full in a steady state: 200 particles
    // that live 2 seconds make 100 per second.
    emissionRate_ = static_cast<float>(total) / life_;
    if (emissionRate_ > kMaxEmissionRate) {
      log("particle system %s: emission rate %g cut to %g", name.c_str(), static_cast<double>(emissionRate_),
          static_cast<double>(kMaxEmissionRate));
      emissionRate_ = kMaxEmissionRate;
    }
  } else {
    // A rate of zero makes update skip emission, which also keeps it from dividing by the rate.
    emissionRate_ = 0;
    log("particle system %s: particleLifespan is not positive; nothing is emitted", name.c_str());
  }

  // A picture file of the name first, then the embedded picture, then the texture cache.
  const std::string textureName = d.text("textureFileName");
  const std::string file = pictureFileFor(name, textureName);
  Texture2D* texture = nullptr;
  // Once a picture file has been found, the embedded data is not tried, even if that file fails to
  // load.
  if (!file.empty()) {
    texture = TextureCache::getInstance()->addImage(file);
  } else if (const PlistValue* data = d.find("textureImageData")) {
    texture = embeddedTexture(name, data->asString());
  }
  if (texture == nullptr && !textureName.empty())
    texture = TextureCache::getInstance()->addImage(textureName);
  if (texture == nullptr && (!textureName.empty() || d.find("textureImageData") != nullptr))
    log("particle system %s: picture %s missing; drawing solid particles", name.c_str(), textureName.c_str());
  // Null is passed on as well, so a picture from an earlier initialisation does not linger.
  setTexture(texture);
  return true;
}

// --- Running ---

void ParticleSystem::stopSystem() {
  // Only emission ends here. Live particles go on moving and ageing in update until the last one
  // expires.
  active_ = false;
  emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  // Drops the live particles at once. Their slots keep the old values, which addParticle
  // overwrites for the mode in use before a slot counts as live again.
  count_ = 0;
}

// Live particles are kept as far as they fit, and the emission rate is not recalculated. Raising
// the limit alone therefore does not make particles appear faster.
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
  // count_ must not exceed the pool, since update and draw index by it: with 80 alive and a new
  // size of 50, the last 30 are gone.
  count_ = std::min(count_, n);
}

// --- Look ---

void ParticleSystem::setTexture(Texture2D* texture) {
  if (texture == texture_) return;
  // The new texture is retained before the old one is released, and null on either side is
  // skipped, so one reference is held for the stored pointer.
  if (texture != nullptr) texture->retain();
  if (texture_ != nullptr) texture_->release();
  texture_ = texture;
}

// Reduces a pair of GL factors to the three modes the renderer is given. Destination 1 is tested
// first, so (1, 1) and (770, 1) are both Additive; (1, 0) is None, and every other pair becomes
// Alpha.
BlendMode ParticleSystem::blendModeFromFactors(int source, int destination) {
  constexpr int kZero = 0, kOne = 1;
  if (destination == kOne) return BlendMode::Additive;
  if (source == kOne && destination == kZero) return BlendMode::None;
  return BlendMode::Alpha;
}

// --- Simulation ---

Vec2 ParticleSystem::emissionOrigin() const {
  // Gives the node's origin in the space where the birth point has to stay put: the world for
  // Free, the parent for Relative, the node itself for Grouped. drawnPosition and draw apply the
  // opposite transform, so a Free particle born at world (100, 0) keeps that birth point when the
  // node moves on.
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

// Fills the first spare slot, and the increment at the end makes it live. A full pool leaves
// everything unchanged, random draws included.
void ParticleSystem::addParticle() {
  if (isFull()) return;
  Particle& p = particles_[static_cast<std::size_t>(count_)];
  // The order of the draws is fixed so that a seeded run places every particle the same way.
  p.timeToLive = std::max(0.0f, life_ + lifeVar_ * minus1To1());
  p.pos = Vec2(posVar_.x * minus1To1(), posVar_.y * minus1To1());
  p.startPos = emissionOrigin();

  // A lifetime of zero would divide by zero in the rates below, so 1 stands in as the divisor. The
  // particle itself keeps its zero and is removed by the ageing loop of the same update.
  const float ttl = p.timeToLive > 0 ? static_cast<float>(p.timeToLive) : 1.0f;
  ParticleColor start = varied(startColor_, startColorVar_);
  ParticleColor end = varied(endColor_, endColorVar_);
  p.color = start;
  // Rates are per second of life: alpha from 1 to 0 over 2 seconds gives -0.5.
  p.deltaColor = ParticleColor((end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl,
                               (end.a - start.a) / ttl);

  float startSize = std::max(0.0f, startSize_ + startSizeVar_ * minus1To1());
  p.size = startSize;
  // With the sentinel no end size is drawn, so this setting shifts the random sequence for
  // everything drawn after it.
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
  // The mode decides which fields are filled, and update reads the same set: velocity and
  // accelerations for gravity, radius and angle otherwise.
  if (mode_ == Mode::Gravity) {
    float s = speed_ + speedVar_ * minus1To1();
    p.dir = Vec2(std::cos(a) * s, std::sin(a) * s);
    p.radialAccel = radialAccel_ + radialAccelVar_ * minus1To1();
    p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * minus1To1();
  } else {
    const float startRadius = std::max(0.0f, startRadius_ + startRadiusVar_ * minus1To1());
    const float endRadius = std::max(0.0f, endRadius_ + endRadiusVar_ * minus1To1());
    p.radius = startRadius;
    // The end radius is drawn above even if the sentinel makes it unused, so the number of draws
    // in this mode stays the same.
    p.deltaRadius = endRadius_ == kStartRadiusEqualToEndRadius ? 0 : (endRadius - startRadius) / ttl;
    p.angle = a;
    // Holds radians per second despite its name: 90 in the file becomes about 1.571. update adds
    // it directly to an angle in radians.
    p.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * minus1To1()) * kDegToRad;
    // Replaces the offset taken from posVar_ above, which has no effect in this mode. At angle 0
    // the particle sits at (-radius, 0), the same formula as in update.
    p.pos = Vec2(-std::cos(a) * startRadius, -std::sin(a) * startRadius);
  }
  ++count_;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();  // no-op while still scheduled
}

// Emits first, then ages everything, so a new particle already moves by the full dt in the frame
// of its birth. Removal from the parent comes last, after the final use of the members.
void ParticleSystem::update(float dt) {
  if (active_) {
    if (emissionRate_ > 0) {
      // The seconds between two particles, not a frequency: 100 per second gives 0.01. With dt
      // 0.025 and an empty counter two are emitted and 0.005 is carried over.
      const double rate = 1.0 / emissionRate_;
      // Time spent with a full pool is not saved up, otherwise the first free slots would be
      // followed by a burst.
      if (!isFull()) emitCounter_ += dt;
      while (!isFull() && emitCounter_ >= rate - kTimeEpsilon) {
        addParticle();
        emitCounter_ -= rate;
      }
    }
    elapsed_ += dt;
    // The tolerance accepts a sum of frame times that rounding left just short of the duration. A
    // duration of 0 stops after one update, which has already emitted its share.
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
      // i stays where it is because the particle just moved into this slot has not been aged yet
      // in this frame.
      continue;
    }
    if (mode_ == Mode::Gravity) {
      Vec2 radial;
      float len = p.pos.length();
      // A particle exactly at its birth point has no outward direction, and dividing by its length
      // would be a division by zero.
      if (len > 0) radial = p.pos / len;
      // The outward direction turned by a quarter: outward (1, 0) with acceleration 5 gives (0,
      // 5).
      Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
      Vec2 accel = radial * p.radialAccel + tangential + gravity_;
      // Velocity changes before position, so the new speed already counts in this step. From rest
      // with gravity -100 and dt 0.1, the speed becomes -10 and the particle moves by -1; swapping
      // the lines would alter every path.
      p.dir += accel * dt;
      p.pos += p.dir * dt;
    } else {
      // The angle is kept within one turn, so that a long life loses no precision.
      p.angle = std::fmod(p.angle + p.degreesPerSecond * dt, 2 * kPi);
      p.radius = std::max(0.0f, p.radius + p.deltaRadius * dt);
      p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    // Channels are not clamped while they run; draw does that when it converts them.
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
  // An endless effect stays in the tree even after stopSystem, since its duration is negative. A
  // finite one leaves only when it has stopped and its last particle is gone.
  if (active_ || count_ > 0 || !autoRemove_ || duration_ < 0 || parent_ == nullptr) return;
  // The scheduler keeps this node alive until update returns.
  removeFromParentAndCleanup(true);
}

// --- Drawing ---

Vec2 ParticleSystem::drawnPosition(const Particle& p) const {
  // Undoes the transform chosen in emissionOrigin and adds the particle's own offset. draw does
  // the same sum with a transform it computes once, so the two must be changed together.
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
  // Spare slots still hold old data, so an index outside the live range gets a default value. An
  // index does not identify a particle for long, because update moves the last one into a freed
  // slot.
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
  // A particle's size is its width, and the height follows the picture: 64 by 32 pixels gives 0.5,
  // so size 10 is drawn 10 by 5. Without a usable picture the quad is square.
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
    // The last shift centres the quad on its own origin, so that it turns about its middle before
    // being placed at the particle's position.
    quad.transform =
        context.transform.translated(at.x, at.y).rotated(-p.rotation * kDegToRad).translated(-w / 2, -h / 2);
    // Clamping keeps the product inside a byte when a channel has run slightly past its end value.
    // A channel of 0.5 under 255 gives 127.5, which rounds to 128.
    quad.color = Color4B(static_cast<uint8_t>(std::lround(clamp01(p.color.r) * context.color.r)),
                         static_cast<uint8_t>(std::lround(clamp01(p.color.g) * context.color.g)),
                         static_cast<uint8_t>(std::lround(clamp01(p.color.b) * context.color.b)),
                         static_cast<uint8_t>(std::lround(clamp01(p.color.a) * context.opacity)));
    context.renderer->drawQuad(quad);
  }
}

}  // namespace engine
