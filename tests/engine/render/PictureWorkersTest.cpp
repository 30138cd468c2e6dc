// Deferred textures made ahead on the picture workers: the same pixels as made at the first draw,
// a first draw that comes while a worker is on it waits for the whole picture, one that comes
// before any worker took it up makes it itself, and a texture dropped first is never made.
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "backends/headless/HeadlessRenderer.h"
#include "backends/sdl/SdlRenderer.h"
#include "engine/base/Counters.h"
#include "engine/render/Placeholders.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "render/PictureWorkers.h"
#include "support/PicturesFixture.h"

using namespace engine;
using pictures_test::countPixels;
using pictures_test::Engine_Pictures;

namespace {

const Color4B kPaint(200, 30, 90, 255);

// Waits (a few seconds at most) for what a worker does on its own.
template <class Done>
bool eventually(Done done) {
  for (int i = 0; i < 5000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return done();
}

// A picture whose making starts, then waits for the test to let it finish.
struct Gate {
  std::promise<void> started, open;
  std::shared_future<void> opened{open.get_future().share()};
  std::atomic<std::thread::id> maker{};

  std::function<Image()> make(int w, int h, Color4B c) {
    return [this, w, h, c] {
      maker = std::this_thread::get_id();
      started.set_value();
      opened.wait();
      return Image(w, h, c);
    };
  }
};

}  // namespace

TEST_F(Engine_Pictures, DeferredPicturesAreMadeAheadAndAreThePicturesOfTheirFirstDraw) {
  writeCatalogue("ahead.png 60x40\nlook ahead.png kind=tool\nunseen.png 8x8\n");
  // The fixture's renderer only counts: its placeholders wait for a first ask.
  Texture2D* unseen = TextureCache::getInstance()->addImage("unseen.png");
  ASSERT_NE(unseen, nullptr);
  Renderer* counting = Director::getInstance()->getRenderer();
  auto drawing = createHeadlessSdlRenderer(8, 8);
  Director::getInstance()->setRenderer(drawing.get());
  const std::int64_t before = counters().textureBytes;
  Texture2D* placeholder = TextureCache::getInstance()->addImage("ahead.png");
  Director::getInstance()->setRenderer(counting);
  ASSERT_NE(placeholder, nullptr);
  std::atomic<int> runs{0};
  RefPtr<Texture2D> own = Texture2D::createDeferred(
      5, 4,
      [&runs] {
        ++runs;
        return Image(5, 4, kPaint);
      },
      "own");
  ASSERT_TRUE(own);

  // Made without anyone asking; not taken up (nor counted) until the first draw asks.
  ASSERT_TRUE(eventually([&] { return placeholder->pixelsMade() && own->pixelsMade(); }));
  EXPECT_FALSE(placeholder->hasPixels());
  EXPECT_EQ(counters().textureBytes, before);

  PlaceholderLook tool;
  tool.kind = PlaceholderLook::Kind::Tool;
  EXPECT_EQ(placeholder->getImage().pixels(),
            makePlaceholderImage("ahead.png", Size(60, 40), 0.5f, tool).pixels());
  EXPECT_EQ(placeholder->getAlpha(), Image::Alpha::Soft);  // a tool's translucent inside
  EXPECT_EQ(countPixels(own->getImage(), kPaint), 5 * 4);
  EXPECT_EQ(own->getAlpha(), Image::Alpha::Opaque);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(own->hasPixels());
  EXPECT_EQ(counters().textureBytes - before, (30 * 20 + 5 * 4) * 4);
  EXPECT_FALSE(unseen->pixelsMade());
}

TEST_F(Engine_Pictures, AFirstDrawWhileAWorkerMakesThePictureWaitsAndDrawsItWhole) {
  auto renderer = createHeadlessSdlRenderer(16, 16);
  ASSERT_TRUE(renderer);
  Gate gate;
  RefPtr<Texture2D> t = Texture2D::createDeferred(16, 16, gate.make(16, 16, kPaint), "slow");
  ASSERT_TRUE(t);
  gate.started.get_future().wait();  // a worker is on it
  EXPECT_NE(gate.maker.load(), std::this_thread::get_id());
  EXPECT_FALSE(t->pixelsMade());

  std::atomic<bool> let{false};
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    let = true;
    gate.open.set_value();
  });
  Quad quad;
  quad.texture = t.get();
  quad.source = Rect(0, 0, 16, 16);
  quad.size = Size(16, 16);
  renderer->setViewTransform(AffineTransform());
  renderer->beginFrame(Color4B(0, 0, 0, 255));
  renderer->drawQuad(quad);
  EXPECT_TRUE(let);  // the draw came back only after the picture was finished
  renderer->endFrame();
  opener.join();

  Image frame;
  ASSERT_TRUE(renderer->readFrame(frame));
  EXPECT_EQ(countPixels(frame, kPaint), 16 * 16);
}

TEST_F(Engine_Pictures, APictureNoWorkerHasStartedIsMadeByItsFirstDrawAndADroppedOneNever) {
  // Every worker kept busy, so that the next pictures wait in the queue.
  std::vector<std::unique_ptr<Gate>> gates;
  std::vector<RefPtr<Texture2D>> busy;
  for (int i = 0; i < 8; ++i) {
    gates.push_back(std::make_unique<Gate>());
    busy.push_back(
        RefPtr<Texture2D>(Texture2D::createDeferred(2, 2, gates.back()->make(2, 2, kPaint), "busy")));
  }
  std::atomic<int> droppedRuns{0};
  std::thread::id queuedMaker;
  RefPtr<Texture2D> queued = Texture2D::createDeferred(
      3, 3,
      [&queuedMaker] {
        queuedMaker = std::this_thread::get_id();
        return Image(3, 3, kPaint);
      },
      "queued");
  Texture2D::createDeferred(
      3, 3,
      [&droppedRuns] {
        ++droppedRuns;
        return Image(3, 3, kPaint);
      },
      "dropped");
  AutoreleasePool::instance().drain();  // the dropped one dies here, still queued
  EXPECT_EQ(countPixels(queued->getImage(), kPaint), 9);
  EXPECT_EQ(queuedMaker, std::this_thread::get_id());

  for (auto& gate : gates) gate->open.set_value();
  for (auto& t : busy) EXPECT_EQ(countPixels(t->getImage(), kPaint), 4);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the workers pass the dropped one by
  EXPECT_EQ(droppedRuns, 0);
}

TEST_F(Engine_Pictures, AnImagesAlphaIsOpaqueHardEdgedOrSoftAndATexturesFollowsIt) {
  struct Case {
    std::uint8_t a, b;
    Image::Alpha alpha;
  } cases[] = {
      {255, 255, Image::Alpha::Opaque}, {255, 0, Image::Alpha::HardEdged}, {0, 0, Image::Alpha::HardEdged},
      {255, 128, Image::Alpha::Soft},   {0, 1, Image::Alpha::Soft},
  };
  for (const Case& c : cases) {
    Image image(3, 1, Color4B(1, 2, 3, c.a));
    image.setPixel(2, 0, Color4B(1, 2, 3, c.b));
    EXPECT_EQ(image.alpha(), c.alpha) << int(c.a) << " " << int(c.b);
  }
  EXPECT_EQ(Image().alpha(), Image::Alpha::Opaque);

  // A texture's follows its image when that changes.
  RefPtr<Texture2D> t = Texture2D::createWithImage(Image(2, 2, Color4B(1, 2, 3, 255)), "alpha");
  EXPECT_EQ(t->getAlpha(), Image::Alpha::Opaque);
  t->updateImage(Image(2, 2, Color4B(1, 2, 3, 40)));
  EXPECT_EQ(t->getAlpha(), Image::Alpha::Soft);
}

TEST(Engine_PictureJobs, AJobIsRunOnceByWhoeverClaimsItFirst) {
  std::atomic<int> runs{0};
  auto job = std::make_shared<DeferredPixels>([&runs] {
    ++runs;
    return Image(2, 1, kPaint);
  });
  std::thread worker([job] { job->runIfQueued(); });
  Image got = job->take().image;
  worker.join();
  job->runIfQueued();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(job->made());
  EXPECT_EQ(countPixels(got, kPaint), 2);

  auto dropped = std::make_shared<DeferredPixels>([&runs] {
    ++runs;
    return Image(1, 1);
  });
  dropped->drop();
  dropped->runIfQueued();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(dropped->made());
}
