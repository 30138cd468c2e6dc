// A particle emitter node: read from a property-list effect file or set up in code, simulated in
// its per-frame update and drawn as one quad per live particle. It retains its texture (through
// the texture cache). Random draws go through engine::Random, so a seeded session repeats.
// A finite system (duration >= 0) stops emitting once its duration has passed; with auto-remove
// on, it then removes itself from its parent with clean-up in the frame its last particle dies.
// An endless one (duration -1) runs until stopped or removed.
//
// Modes (emitterType): gravity (0) moves each particle from its emission angle at its speed under
// gravity and its radial and tangential accelerations; radius (1) turns each particle around the
// emission origin at its rotation per second (degrees, counter-clockwise) while its radius goes
// from its start radius (maxRadius) to its end radius (minRadius) over its life, the particle at
// angle a and radius r being drawn at -(cos a, sin a) * r from the origin (as the usual editors
// show it); an end radius of kStartRadiusEqualToEndRadius keeps the start radius. The emission
// angle (angle and its variance) is the start angle in radius mode.
// Pictures: textureFileName names a picture file, found beside the effect file first, then
// through the search paths. When no file of that name exists and the effect embeds a picture
// (textureImageData: base64 of a gzip- or zlib-compressed PNG, or of a plain PNG), the embedded
// picture is drawn; otherwise the name goes to the texture cache (a placeholder may stand in), and
// without any picture the particles are solid quads. An embedded picture is refused (logged) past
// kMaxEmbeddedBytes of text or of inflated bytes, or when it is not a PNG of at most
// kMaxEmbeddedSide pixels a side.
//
// Limits:
// - Emission rate is maxParticles / particleLifespan (the file's own rate key is not read).
// - Emission starts at the node's origin (its position in the parent); sourcePosition keys other
//   than the variances are ignored.
// - Position types: Free (default) keeps emitted particles where they were in the world when the
//   emitter moves; Relative keeps them in the parent's space; Grouped moves them with the node.
//   In every type, the node's own scale and rotation apply to how particles are drawn.
// - An effect file's numbers are cut to what a phone screen can show (the limits below), each
//   cut logged with the file and key: at most kMaxParticles particles (also in code), sizes
//   0..kMaxParticleSize points, lives and duration up to kMaxSeconds, speeds, accelerations,
//   distances and angles within plus or minus their limit, radii 0..kMaxDistance, rotations per
//   second within plus or minus kMaxDegrees, colours 0..1, and the emission rate at most
//   kMaxEmissionRate. Out-of-range modes fall back to their default (gravity for emitterType).
// - A particle's quad is its size wide and as tall as the picture's aspect makes it, centred on
//   the particle; a particle is born, then moved by the same frame's dt.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {

class PlistValue;
class Texture2D;

// Colours of particles, channels 0..1.
struct ParticleColor {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr ParticleColor() = default;
  constexpr ParticleColor(float ar, float ag, float ab, float aa) : r(ar), g(ag), b(ab), a(aa) {}
};

class ParticleSystem : public Node {
 public:
  static constexpr float kDurationInfinity = -1;
  static constexpr float kStartSizeEqualToEndSize = -1;
  static constexpr float kStartRadiusEqualToEndRadius = -1;
  enum class PositionType { Free, Relative, Grouped };
  enum class Mode { Gravity, Radius };
  static constexpr int kMaxParticles = 2000;
  static constexpr float kMaxParticleSize = 1024;    // points
  static constexpr float kMaxSeconds = 3600;         // duration, lives
  static constexpr float kMaxEmissionRate = 100000;  // per second
  static constexpr float kMaxSpeed = 10000;          // points per second
  static constexpr float kMaxAcceleration = 100000;  // points per second squared
  static constexpr float kMaxDistance = 10000;       // points
  static constexpr float kMaxDegrees = 36000;
  static constexpr std::size_t kMaxEmbeddedBytes = 4u << 20;  // base64 text, and inflated
  static constexpr int kMaxEmbeddedSide = 2048;               // pixels

  // --- Factories: autoreleased, null when the file is missing or broken (logged) ---
  static ParticleSystem* create(const std::string& plistFile);
  // Room for n particles, no texture (solid quads), endless, nothing emitted until the keys are set.
  static ParticleSystem* createWithTotalParticles(int n);
  ~ParticleSystem() override;

  bool initWithFile(const std::string& plistFile);
  // From an already-read dictionary; `name` is for log lines.
  bool initWithDictionary(const PlistValue& dict, const std::string& name);
  virtual bool initWithTotalParticles(int n);

  // --- Running ---
  void stopSystem();   // stops emitting; live particles go on until they die
  void resetSystem();  // kills every particle and starts emitting again from time 0
  bool isActive() const { return active_; }
  bool isFull() const { return count_ >= static_cast<int>(particles_.size()); }
  int getParticleCount() const { return count_; }
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }
  // Time emitted so far, in seconds.
  double getElapsed() const { return elapsed_; }

  // --- Emitter keys ---
  void setEmitterMode(Mode mode) { mode_ = mode; }
  Mode getEmitterMode() const { return mode_; }
  void setDuration(float seconds) { duration_ = seconds; }  // kDurationInfinity: endless
  float getDuration() const { return duration_; }
  void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
  float getEmissionRate() const { return emissionRate_; }
  // Live particles beyond the new total are dropped.
  void setTotalParticles(int n);
  int getTotalParticles() const { return static_cast<int>(particles_.size()); }
  void setPositionType(PositionType type) { positionType_ = type; }
  PositionType getPositionType() const { return positionType_; }
  void setPosVar(const Vec2& v) { posVar_ = v; }
  const Vec2& getPosVar() const { return posVar_; }

  void setLife(float seconds) { life_ = seconds; }
  float getLife() const { return life_; }
  void setLifeVar(float seconds) { lifeVar_ = seconds; }
  float getLifeVar() const { return lifeVar_; }
  void setAngle(float degrees) { angle_ = degrees; }  // 90 is up
  float getAngle() const { return angle_; }
  void setAngleVar(float degrees) { angleVar_ = degrees; }
  float getAngleVar() const { return angleVar_; }
  void setSpeed(float pointsPerSecond) { speed_ = pointsPerSecond; }
  float getSpeed() const { return speed_; }
  void setSpeedVar(float v) { speedVar_ = v; }
  float getSpeedVar() const { return speedVar_; }
  void setGravity(const Vec2& g) { gravity_ = g; }
  const Vec2& getGravity() const { return gravity_; }
  void setRadialAccel(float a) { radialAccel_ = a; }
  float getRadialAccel() const { return radialAccel_; }
  void setRadialAccelVar(float a) { radialAccelVar_ = a; }
  float getRadialAccelVar() const { return radialAccelVar_; }
  void setTangentialAccel(float a) { tangentialAccel_ = a; }
  float getTangentialAccel() const { return tangentialAccel_; }
  void setTangentialAccelVar(float a) { tangentialAccelVar_ = a; }
  float getTangentialAccelVar() const { return tangentialAccelVar_; }

  // Radius mode (points, degrees per second).
  void setStartRadius(float points) { startRadius_ = points; }
  float getStartRadius() const { return startRadius_; }
  void setStartRadiusVar(float points) { startRadiusVar_ = points; }
  float getStartRadiusVar() const { return startRadiusVar_; }
  void setEndRadius(float points) { endRadius_ = points; }  // kStartRadiusEqualToEndRadius: keeps it
  float getEndRadius() const { return endRadius_; }
  void setEndRadiusVar(float points) { endRadiusVar_ = points; }
  float getEndRadiusVar() const { return endRadiusVar_; }
  void setRotatePerSecond(float degrees) { rotatePerSecond_ = degrees; }
  float getRotatePerSecond() const { return rotatePerSecond_; }
  void setRotatePerSecondVar(float degrees) { rotatePerSecondVar_ = degrees; }
  float getRotatePerSecondVar() const { return rotatePerSecondVar_; }

  void setStartSize(float points) { startSize_ = points; }
  float getStartSize() const { return startSize_; }
  void setStartSizeVar(float v) { startSizeVar_ = v; }
  float getStartSizeVar() const { return startSizeVar_; }
  void setEndSize(float points) { endSize_ = points; }  // kStartSizeEqualToEndSize: keeps the start
  float getEndSize() const { return endSize_; }
  void setEndSizeVar(float v) { endSizeVar_ = v; }
  float getEndSizeVar() const { return endSizeVar_; }
  void setStartSpin(float degrees) { startSpin_ = degrees; }  // clockwise, like node rotation
  float getStartSpin() const { return startSpin_; }
  void setStartSpinVar(float v) { startSpinVar_ = v; }
  float getStartSpinVar() const { return startSpinVar_; }
  void setEndSpin(float degrees) { endSpin_ = degrees; }
  float getEndSpin() const { return endSpin_; }
  void setEndSpinVar(float v) { endSpinVar_ = v; }
  float getEndSpinVar() const { return endSpinVar_; }
  void setStartColor(const ParticleColor& c) { startColor_ = c; }
  const ParticleColor& getStartColor() const { return startColor_; }
  void setStartColorVar(const ParticleColor& c) { startColorVar_ = c; }
  const ParticleColor& getStartColorVar() const { return startColorVar_; }
  void setEndColor(const ParticleColor& c) { endColor_ = c; }
  const ParticleColor& getEndColor() const { return endColor_; }
  void setEndColorVar(const ParticleColor& c) { endColorVar_ = c; }
  const ParticleColor& getEndColorVar() const { return endColorVar_; }

  // --- Look ---
  void setTexture(Texture2D* texture);  // retained; null draws solid quads
  Texture2D* getTexture() const { return texture_; }
  void setBlendMode(BlendMode mode) { blend_ = mode; }
  BlendMode getBlendMode() const { return blend_; }
  // Additive is destination factor GL_ONE; (GL_ONE, GL_ZERO) is None; everything else Alpha.
  static BlendMode blendModeFromFactors(int source, int destination);

  // --- Reading the particles (tests, tools) ---
  // Where live particle i is drawn, in this node's space.
  Vec2 getParticlePosition(int i) const;
  float getParticleSize(int i) const;

  // --- Frame ---
  void onEnter() override;  // switches the update on again after a clean-up
  void update(float dt) override;
  void draw(const DrawContext& context) override;

 public:
  ParticleSystem() = default;  // use a factory

 private:
  struct Particle {
    Vec2 pos;       // from the emission origin, node units
    Vec2 startPos;  // the emission origin, in the space of the position type
    Vec2 dir;       // velocity, points per second
    ParticleColor color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    double timeToLive = 0;                       // seconds left; double so that a life ends on its frame
    float radialAccel = 0, tangentialAccel = 0;  // gravity mode
    float angle = 0, degreesPerSecond = 0;       // radius mode, radians and radians per second
    float radius = 0, deltaRadius = 0;
  };
  void addParticle();
  Vec2 emissionOrigin() const;  // for a new particle, in the position type's space
  Vec2 drawnPosition(const Particle& p) const;
  void finish();  // auto-remove once the last particle has died

  std::vector<Particle> particles_;  // capacity = total particles; the first count_ are live
  int count_ = 0;
  bool active_ = true;
  bool autoRemove_ = false;
  double elapsed_ = 0;      // time emitted, seconds
  double emitCounter_ = 0;  // time owed to the emitter, seconds
  std::string file_;        // the effect file, for log lines

  Mode mode_ = Mode::Gravity;
  float duration_ = kDurationInfinity;
  float emissionRate_ = 0;
  PositionType positionType_ = PositionType::Free;
  Vec2 posVar_;
  float life_ = 0, lifeVar_ = 0;
  float angle_ = 0, angleVar_ = 0;
  float speed_ = 0, speedVar_ = 0;
  Vec2 gravity_;
  float radialAccel_ = 0, radialAccelVar_ = 0;
  float tangentialAccel_ = 0, tangentialAccelVar_ = 0;
  float startRadius_ = 0, startRadiusVar_ = 0;
  float endRadius_ = kStartRadiusEqualToEndRadius, endRadiusVar_ = 0;
  float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;
  float startSize_ = 0, startSizeVar_ = 0;
  float endSize_ = kStartSizeEqualToEndSize, endSizeVar_ = 0;
  float startSpin_ = 0, startSpinVar_ = 0;
  float endSpin_ = 0, endSpinVar_ = 0;
  ParticleColor startColor_, startColorVar_{0, 0, 0, 0};
  ParticleColor endColor_, endColorVar_{0, 0, 0, 0};

  Texture2D* texture_ = nullptr;  // retained
  BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
