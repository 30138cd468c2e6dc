// Skeleton files with their atlas: the input is the atlas text, a NUL byte, then the skeleton's
// JSON (without a NUL, all of it is the JSON and the atlas is the running figure's). What loads is
// posed in every skin, animated on two tracks through each of its first animations (looping and
// not) and drawn on a small headless renderer each frame, debug lines included.
#include <cmath>
#include <memory>
#include <string>

#include "FuzzTargets.h"
#include "engine/host/Backends.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkeletonNode.h"

namespace fuzz {
namespace {

constexpr const char* kTarget = "skeleton_json";
constexpr const char* kDefaultAtlas =
    "page armature/spineboy.png\n"
    "leg 0 0 100 26\ntorso 0 26 90 60\nhead 100 0 64 64\narm 0 86 60 20\ngun 60 86 50 24\n"
    "cape 164 0 92 128\n";
constexpr int kFrames = 20;
constexpr std::size_t kMostAnimations = 6, kMostSkins = 4;

engine::Renderer* headless() {
  static std::unique_ptr<engine::Renderer> renderer = engine::createHeadlessRenderer(engine::Size(96, 96));
  return renderer.get();
}

// What a slot shows has the vertices its attachment promises.
void checkVertices(const engine::Skeleton& skeleton) {
  std::vector<float> world;
  for (const engine::Slot& slot : skeleton.getSlots()) {
    if (!skeleton.computeWorldVertices(slot, world)) continue;
    const engine::Attachment* a = slot.attachment;
    const std::size_t expected =
        a->type == engine::AttachmentType::Region ? 8 : 2 * std::size_t(a->vertexCount);
    check(world.size() == expected, kTarget, "an attachment's world vertices are not its vertex count");
    check(a->uvs.empty() || a->uvs.size() == 2 * std::size_t(a->vertexCount), kTarget,
          "uvs not a pair per vertex");
    for (int index : a->triangles)
      check(index >= 0 && index < a->vertexCount, kTarget, "a triangle names no vertex");
  }
}

void play(engine::SkeletonNode* node, engine::Renderer* renderer, long& notices) {
  engine::DrawContext context;
  context.renderer = renderer;
  context.transform = engine::AffineTransform::make(0.25f, 0, 0, 0.25f, 48, 8);
  for (int frame = 0; frame < kFrames; ++frame) {
    notices = 0;
    node->advance(frame == kFrames / 2 ? 5.0f : 1.0f / 30);  // one long step among short ones
    check(notices <= engine::AnimationState::kMaxNoticesPerUpdate + 16, kTarget,
          "too many notices in one update");
    if (renderer != nullptr) {
      renderer->beginFrame(engine::Color4B(0, 0, 0, 255));
      node->draw(context);
      renderer->endFrame();
    }
  }
}

}  // namespace

void skeletonJson(const std::string& input) {
  const std::size_t nul = input.find('\0');
  const std::string atlasText = nul == std::string::npos ? kDefaultAtlas : input.substr(0, nul);
  const std::string json = nul == std::string::npos ? input : input.substr(nul + 1);
  engine::SkeletonAtlas atlas;
  const bool haveAtlas = atlas.parse(atlasText, "fuzz.atlas");
  std::shared_ptr<engine::SkeletonData> data =
      engine::SkeletonJson(haveAtlas ? &atlas : nullptr, 1).read(json, "fuzz.json");
  if (!data) return;
  check(!data->bones.empty(), kTarget, "a skeleton without bones loaded");
  for (const engine::SlotData& slot : data->slots)
    check(slot.bone >= 0 && std::size_t(slot.bone) < data->bones.size(), kTarget, "a slot names no bone");
  for (std::size_t i = 0; i < data->bones.size(); ++i)
    check(data->bones[i].parent < int(i), kTarget, "a bone's parent comes after it");
  for (const engine::SkeletonAnimation& anim : data->animations)
    check(std::isfinite(anim.duration) && anim.duration >= 0, kTarget,
          "an animation's duration is not a time");

  engine::RefPtr<engine::SkeletonNode> node(new engine::SkeletonNode());
  node->release();  // the RefPtr holds the one reference (nothing drains a pool here)
  const bool made = node->initWithData(data);
  check(made, kTarget, "loaded data made no node");
  if (!made) return;
  long notices = 0;
  node->setEventListener([&notices](int, const engine::SkeletonEvent&) { ++notices; });
  node->setCompleteListener([&notices](int, int) { ++notices; });
  engine::Renderer* renderer = headless();

  for (std::size_t s = 0; s < data->skins.size() && s < kMostSkins; ++s) {
    node->setSkin(data->skins[s].name);
    checkVertices(node->getSkeleton());
  }
  for (std::size_t a = 0; a < data->animations.size() && a < kMostAnimations; ++a) {
    const std::string& name = data->animations[a].name;
    node->setToSetupPose();
    node->setAnimation(0, name, a % 2 == 0);
    node->addAnimation(0, name, false, 0.1f);
    node->addAnimation(1, name, true, 0);
    node->setMix(name, name, 0.2f);
    node->setDebugBonesEnabled(a == 0);
    node->setDebugSlotsEnabled(a == 0);
    play(node.get(), renderer, notices);
    checkVertices(node->getSkeleton());
  }
  node->clearTracks();
  if (data->animations.empty()) play(node.get(), renderer, notices);
}

}  // namespace fuzz
