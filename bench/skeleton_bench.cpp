// Skeletons of N bones (a tree four children wide, each bone showing a 32x32 blended region,
// every bone keyed by a looping rotate and translate timeline): the update (animation state,
// pose, world transforms) and the draw (the node's triangles on the headless software renderer),
// each reported as bones per microsecond. BM_SkeletonDrawMesh shows a 3x3-vertex mesh per bone
// in place of the region (arg 1: weighted half to the bone and half to its parent).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "backends/headless/HeadlessRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"
#include "engine/skeleton/SkeletonNode.h"

using namespace engine;

namespace {

// The view size also places the root bone, at (320, 480). kPicture is the side of the texture, the
// region and the mesh alike.
constexpr int kWidth = 640, kHeight = 960, kPicture = 32;

enum Look { kRegion, kMesh, kWeightedMesh };

// A 32x32 square of 3x3 vertices and 8 triangles centred on the bone, uvs over the whole picture.
Attachment meshAttachment(Texture2D* texture, int bone, int parent, bool weighted) {
  // The name must stay "r", because the slots made in makeSkeleton ask for their attachment by
  // that name.
  Attachment a;
  a.type = weighted ? AttachmentType::WeightedMesh : AttachmentType::Mesh;
  a.name = "r";
  a.region = AtlasRegion{texture, Rect(0, 0, kPicture, kPicture)};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      const float x = (column - 1) * kPicture / 2.f, y = (row - 1) * kPicture / 2.f;
      if (weighted) {
        // A weighted vertex starts with its influence count, then gives bone index, x, y and
        // weight for each influence. The parent's x is shifted by 30, the offset makeSkeleton
        // gives a child bone, and the two weights add up to 1.
        a.vertices.insert(a.vertices.end(), {2, float(bone), x, y, 0.5f, float(parent), x + 30, y, 0.5f});
      } else {
        a.vertices.insert(a.vertices.end(), {x, y});
      }
      // Row 0 lies at y = -16 and gets v = 1, so v falls as y rises.
      a.uvs.insert(a.uvs.end(), {column / 2.f, 1 - row / 2.f});
    }
  // Set by hand since the array length differs by type: 18 floats for a plain mesh, 81 for a
  // weighted one.
  a.vertexCount = 9;
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 2; ++column) {
      // i is the cell's corner with the lowest row and column. For row 1, column 1 it is 4, giving
      // triangles 4, 5, 8 and 4, 8, 7.
      const int i = row * 3 + column;
      a.triangles.insert(a.triangles.end(), {i, i + 1, i + 4, i, i + 4, i + 3});
    }
  a.hullLength = 0;
  return a;
}

std::shared_ptr<SkeletonData> makeSkeleton(int bones, Texture2D* texture, Look look = kRegion) {
  auto data = std::make_shared<SkeletonData>();
  data->pages.emplace_back(texture);
  SkeletonAnimation wave;
  wave.name = "wave";
  wave.duration = 1;
  Skin skin;
  skin.name = "default";
  for (int i = 0; i < bones; ++i) {
    BoneData bone;
    bone.name = "b" + std::to_string(i);
    // Bones 1 to 4 hang from bone 0 and 5 to 8 from bone 1, so a parent's index is always lower
    // than its child's.
    bone.parent = i == 0 ? -1 : (i - 1) / 4;
    bone.x = i == 0 ? kWidth / 2.f : 30;
    bone.y = i == 0 ? kHeight / 2.f : 0;
    bone.rotation = float(i % 4) * 90;
    bone.length = 30;
    data->bones.push_back(bone);
    data->slots.push_back(SlotData{bone.name, i, "r", Color4B(), BlendMode::Alpha});
    Attachment region;
    region.name = "r";
    region.width = region.height = kPicture;
    region.region = AtlasRegion{texture, Rect(0, 0, kPicture, kPicture)};
    // Slot i belongs to bone i, so one index serves both. The root has no parent and passes its
    // own index instead, which keeps -1 out of the weights.
    skin.attachments[{i, "r"}] =
        look == kRegion
            ? region
            : meshAttachment(texture, i, bone.parent < 0 ? i : bone.parent, look == kWeightedMesh);
    BoneTimelines timelines;
    timelines.bone = i;
    // The last key repeats the first at the full duration of 1, so the loop closes without a jump.
    timelines.rotate = {{0, 0}, {0.5f, 20}, {1, 0}};
    timelines.translate = {{0, 0, 0}, {0.5f, 2, 3}, {1, 0, 0}};
    wave.bones.push_back(timelines);
  }
  data->skins.push_back(skin);
  // Taken only after the skin is stored, as it points into data->skins; adding skins later could
  // move them and leave it dangling.
  data->defaultSkin = &data->skins.front();
  data->animations.push_back(wave);
  return data;
}

Image pictureImage() {
  Image image(kPicture, kPicture);
  // The largest channel value is 8 * 31 = 248, which fits a byte. Alpha 180 keeps every pixel
  // translucent, so drawing has to blend.
  for (int y = 0; y < kPicture; ++y)
    for (int x = 0; x < kPicture; ++x)
      image.setPixel(x, y, Color4B(uint8_t(8 * x), uint8_t(8 * y), 200, 180));
  return image;
}

// One session: a director with the headless renderer and a skeleton node playing "wave".
struct Session {
  explicit Session(int bones, Look look = kRegion) {
    Director::reset();
    View::setDefaultFrameSize(Size(kWidth, kHeight));
    Director::getInstance()->setOpenGLView(View::create("bench"));
    renderer = createHeadlessSdlRenderer(kWidth, kHeight);
    Director::getInstance()->setRenderer(renderer.get());
    texture = Texture2D::createWithImage(pictureImage(), "bench_skeleton");
    node = SkeletonNode::createWithData(makeSkeleton(bones, texture.get(), look));
    node->setAnimation(0, "wave", true);
    node->advance(0);
  }
  // The node and texture go before the director is reset. The renderer, which the director holds
  // only as a raw pointer, is destroyed after this body and so outlives the reset.
  ~Session() {
    node.reset();
    texture.reset();
    Director::reset();
  }
  std::unique_ptr<SdlRenderer> renderer;
  RefPtr<Texture2D> texture;
  RefPtr<SkeletonNode> node;
};

void report(benchmark::State& state, int bones, double seconds) {
  // For example, 256 bones over 1000 iterations in 0.0128 s is 256000 bone steps in 12800 us, or
  // 20.
  const double boneSteps = double(bones) * double(state.iterations());
  state.counters["bones_per_us"] = seconds > 0 ? boneSteps / (seconds * 1e6) : 0;
}

void BM_SkeletonUpdate(benchmark::State& state) {
  const int bones = int(state.range(0));
  Session session(bones);
  double seconds = 0;
  for (auto _ : state) {
    // This clock covers advance alone, while the benchmark's own time also includes the clock
    // reads.
    const auto t0 = std::chrono::steady_clock::now();
    session.node->advance(1.f / 60);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(session.node->getSkeleton().getBones().back().worldX);
  }
  report(state, bones, seconds);
}

void draw(benchmark::State& state, Look look) {
  const int bones = int(state.range(0));
  Session session(bones, look);
  DrawContext context;
  context.renderer = session.renderer.get();
  double seconds = 0;
  for (auto _ : state) {
    // Advancing and clearing stay outside the timed span, so bones_per_us covers only draw and
    // endFrame, though the benchmark's own time includes them.
    session.node->advance(1.f / 60);
    session.renderer->beginFrame(Color4B(0, 0, 0, 255));
    const auto t0 = std::chrono::steady_clock::now();
    session.node->draw(context);
    session.renderer->endFrame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  report(state, bones, seconds);
  state.counters["draw_calls"] = double(session.renderer->drawCalls());
}

void BM_SkeletonDraw(benchmark::State& state) { draw(state, kRegion); }
// Reads a second argument, so each registration must pass a pair.
void BM_SkeletonDrawMesh(benchmark::State& state) {
  draw(state, state.range(1) != 0 ? kWeightedMesh : kMesh);
}

}  // namespace

BENCHMARK(BM_SkeletonUpdate)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkeletonDraw)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkeletonDrawMesh)
    ->ArgNames({"bones", "weighted"})
    ->Args({16, 0})
    ->Args({256, 0})
    ->Args({256, 1})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
