// Render textures: scene nodes drawn into one land where they are on screen, the picture saved
// as a PNG (read back through Image::decode) has the right size, alpha and pixels, the completion
// call-back comes in a later frame with the full path and the outcome, failures and refused
// names are reported, and what begin, clears, clips and the sprite do with the picture.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Counters.h"
#include "engine/base/Ref.h"
#include "engine/host/Backends.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/EngineTest.h"
#include "engine/widgets/ClippingRectangleNode.h"
#include "engine/widgets/Layer.h"
#include "engine/widgets/RenderTexture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const Color4B kClear(0, 0, 0, 0), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kRed(255, 0, 0, 255);

// What a save reported.
struct Saved {
  int calls = 0;
  std::string path;
  bool ok = false;
  unsigned long frame = 0;
  int pixelsWide = 0;  // of the render texture handed back
};

class Engine_RenderTexture : public test::EngineTest {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rtex-assets-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    assets_ = pattern + "/";
    std::ofstream(assets_ + "placeholders.txt") << "bg.png 200x100\nbody.png 40x40\n";
    EngineTest::SetUp();
  }
  void TearDown() override {
    EngineTest::TearDown();
    fs::remove_all(assets_);
  }
  test::DriverOptions driverOptions() const override {
    test::DriverOptions options;
    options.assetRoot = assets_;
    return options;
  }

  static RenderTexture::SaveCallback recorder(Saved& saved) {
    return [&saved](RenderTexture* rt, const std::string& path, bool ok) {
      ++saved.calls;
      saved.path = path;
      saved.ok = ok;
      saved.frame = Director::getInstance()->getTotalFrames();
      saved.pixelsWide = rt->getPixelsWide();
    };
  }
  static Image readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Image image;
    image.decode(bytes);
    return image;
  }
  // The texel of a picture under a point of its sprite's content box.
  static Color4B texelOf(const std::string& picture, Vec2 local, float factor) {
    const Image& image = TextureCache::getInstance()->addImage(picture)->getImage();
    return image.pixel(static_cast<int>(local.x * factor),
                       static_cast<int>(image.height() - local.y * factor));
  }
  // A render texture's pixel under a design point, for a picture of the window's size.
  static Color4B pixelAt(const Image& image, Vec2 design, float factor) {
    return image.pixel(static_cast<int>(design.x * factor), static_cast<int>((960 - design.y) * factor));
  }

  std::string assets_;  // ends in '/'
};

}  // namespace

TEST_F(Engine_RenderTexture, SceneNodesLandWhereTheyAreOnScreenAndSaveAsPng) {
  for (float factor : {1.0f, 0.5f}) {
    SCOPED_TRACE(factor);
    TextureCache::getInstance()->removeAllTextures();
    Director::getInstance()->setContentScaleFactor(factor);
    Scene* scene = Scene::create();
    Sprite* bg = Sprite::create("bg.png");
    ASSERT_NE(bg, nullptr);
    bg->setPosition(200, 300);  // (100, 250)-(300, 350)
    scene->addChild(bg);
    Node* holder = Node::create();
    holder->setPosition(150, 250);
    scene->addChild(holder);
    Sprite* body = Sprite::create("body.png");
    body->setPosition(50, 50);  // world (180, 280)-(220, 320), over the background
    holder->addChild(body);
    driver().runScene(scene);

    RenderTexture* rt = RenderTexture::create(640, 960);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getPixelsWide(), static_cast<int>(640 * factor));
    EXPECT_EQ(rt->getPixelsHigh(), static_cast<int>(960 * factor));
    EXPECT_EQ(rt->getSprite()->getContentSize(), Size(640, 960));
    ASSERT_TRUE(rt->begin());
    EXPECT_TRUE(rt->visitNode(bg));
    EXPECT_TRUE(rt->visitNode(body));
    ASSERT_TRUE(rt->end());

    Saved saved;
    const unsigned long savedIn = Director::getInstance()->getTotalFrames();
    EXPECT_TRUE(rt->saveToFile("screen.png", true, recorder(saved)));
    EXPECT_EQ(saved.calls, 0);  // never inside the call
    driver().step();
    ASSERT_EQ(saved.calls, 1);
    EXPECT_GT(saved.frame, savedIn);
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.path, driver().writablePath() + "screen.png");

    const Image file = readPng(saved.path);
    ASSERT_EQ(file.width(), static_cast<int>(640 * factor));
    ASSERT_EQ(file.height(), static_cast<int>(960 * factor));
    EXPECT_EQ(pixelAt(file, Vec2(10.5f, 10.5f), factor), kClear);  // nothing drawn there
    EXPECT_EQ(pixelAt(file, Vec2(400.5f, 300.5f), factor), kClear);
    EXPECT_EQ(pixelAt(file, Vec2(120.5f, 260.5f), factor), texelOf("bg.png", Vec2(20.5f, 10.5f), factor));
    EXPECT_EQ(pixelAt(file, Vec2(290.5f, 340.5f), factor), texelOf("bg.png", Vec2(190.5f, 90.5f), factor));
    EXPECT_EQ(pixelAt(file, Vec2(190.5f, 290.5f), factor), texelOf("body.png", Vec2(10.5f, 10.5f), factor));
    EXPECT_EQ(pixelAt(file, Vec2(210.5f, 310.5f), factor), texelOf("body.png", Vec2(30.5f, 30.5f), factor));
    // The same pixels as the frame on screen.
    const Image frame = driver().frame();
    for (Vec2 p : {Vec2(120.5f, 260.5f), Vec2(190.5f, 290.5f), Vec2(250.5f, 330.5f)})
      EXPECT_EQ(pixelAt(file, p, factor), frame.pixel(static_cast<int>(p.x), static_cast<int>(960 - p.y)));
  }
}

TEST_F(Engine_RenderTexture, BeginKeepsClearsFillAndTheSpriteShowsThePicture) {
  Scene* scene = Scene::create();
  driver().runScene(scene);
  RenderTexture* rt = RenderTexture::create(100, 100);
  ASSERT_TRUE(rt->beginWithClear(0, 0, 1, 1));
  ASSERT_TRUE(rt->end());
  EXPECT_EQ(rt->getImage().pixel(75, 25), kBlue);

  // begin() keeps what was there; a clipping node clips inside the picture too.
  RefPtr<LayerColor> green(LayerColor::create(kGreen, 50, 50));  // outlives the frames below
  ClippingRectangleNode* clip = ClippingRectangleNode::create(Size(100, 20));
  clip->setPosition(0, 80);
  clip->addChild(LayerColor::create(kRed, 100, 100));
  ASSERT_TRUE(rt->begin());
  rt->visitNode(green.get());
  rt->visitNode(clip);
  ASSERT_TRUE(rt->end());
  const Image& kept = rt->getImage();
  EXPECT_EQ(kept.pixel(25, 75), kGreen);  // (25, 25) in points, y up
  EXPECT_EQ(kept.pixel(75, 75), kBlue);
  EXPECT_EQ(kept.pixel(50, 10), kRed);   // inside the clip, y 80..100
  EXPECT_EQ(kept.pixel(50, 30), kBlue);  // the red fill beyond the clip

  // Shown through its sprite, centred on the render texture's position.
  scene->addChild(rt);
  rt->setPosition(320, 480);
  driver().step();
  const Image frame = driver().frame();
  EXPECT_EQ(frame.pixel(320 - 25, 960 - (480 - 25)), kGreen);
  EXPECT_EQ(frame.pixel(320 + 25, 960 - (480 - 25)), kBlue);

  // Saved without alpha: unpainted pixels become opaque.
  ASSERT_TRUE(rt->beginWithClear(kClear));
  rt->visitNode(green.get());
  ASSERT_TRUE(rt->end());
  EXPECT_EQ(rt->getImage().pixel(75, 25), kClear);
  Saved opaque, withAlpha;
  EXPECT_TRUE(rt->saveToFile("opaque.png", false, recorder(opaque)));
  EXPECT_TRUE(rt->saveToFile("alpha.png", true, recorder(withAlpha)));
  driver().step();
  ASSERT_TRUE(opaque.ok && withAlpha.ok);
  const Image o = readPng(opaque.path), a = readPng(withAlpha.path);
  EXPECT_EQ(o.pixel(75, 25).a, 255);
  EXPECT_EQ(o.pixel(25, 75), kGreen);
  EXPECT_EQ(a.pixel(75, 25).a, 0);
  EXPECT_EQ(a.pixel(25, 75), kGreen);
}

TEST_F(Engine_RenderTexture, TheCallBackKeepsTheRenderTextureAliveUntilItRuns) {
  driver().runScene(Scene::create());
  const long liveBefore = counters().liveNodes;
  Saved saved;
  {
    RenderTexture* rt = RenderTexture::create(64, 32);
    ASSERT_TRUE(rt->beginWithClear(kGreen));
    ASSERT_TRUE(rt->end());
    rt->saveToFile("kept.png", true, recorder(saved));
  }
  AutoreleasePool::instance().drain();  // nobody but the pending save holds it now
  driver().step();
  ASSERT_EQ(saved.calls, 1);
  EXPECT_TRUE(saved.ok);
  EXPECT_EQ(saved.pixelsWide, 64);
  driver().step();
  EXPECT_EQ(counters().liveNodes, liveBefore);
  EXPECT_EQ(readPng(saved.path).pixel(10, 10), kGreen);
}

TEST_F(Engine_RenderTexture, FailedWritesAndRefusedNamesAreReportedInALaterFrame) {
  driver().runScene(Scene::create());
  RenderTexture* rt = RenderTexture::create(32, 32);
  rt->retain();
  ASSERT_TRUE(rt->beginWithClear(kGreen) && rt->end());
  const std::string dir = driver().writablePath();

  // A folder in the way of the file.
  fs::create_directory(dir + "taken.png");
  Saved taken;
  EXPECT_FALSE(rt->saveToFile("taken.png", true, recorder(taken)));
  EXPECT_EQ(taken.calls, 0);
  driver().step();
  ASSERT_EQ(taken.calls, 1);
  EXPECT_FALSE(taken.ok);
  EXPECT_EQ(taken.path, dir + "taken.png");
  for (const auto& entry : fs::directory_iterator(dir))  // no temporary left beside it
    EXPECT_EQ(entry.path().filename().string().find("taken.png."), std::string::npos) << entry.path();
  EXPECT_TRUE(driver().logContains("writing " + dir + "taken.png failed"));

  // The writable directory gone, a plain file in its place.
  fs::remove_all(dir);
  std::ofstream(dir.substr(0, dir.size() - 1)) << "not a folder";
  Saved gone;
  EXPECT_FALSE(rt->saveToFile("shot.png", true, recorder(gone)));
  driver().step();
  EXPECT_EQ(gone.calls, 1);
  EXPECT_FALSE(gone.ok);
  fs::remove(dir.substr(0, dir.size() - 1));
  fs::create_directory(dir);

  // A NUL byte would cut the name short in the file calls: "a" would be written for "a\0b.png".
  for (const std::string& name :
       {std::string(), std::string(".."), std::string("../up.png"), std::string("sub/x.png"),
        std::string("/tmp/abs.png"), std::string("back\\slash.png"), std::string("a..b.png"),
        std::string("a\0b.png", 7)}) {
    Saved refused;
    driver().clearLog();
    EXPECT_FALSE(rt->saveToFile(name, true, recorder(refused))) << name;
    EXPECT_TRUE(driver().logContains("refused")) << name;
    driver().step();
    EXPECT_EQ(refused.calls, 1) << name;
    EXPECT_FALSE(refused.ok) << name;
    EXPECT_EQ(refused.path, "") << name;
  }
  EXPECT_FALSE(fs::exists(fs::path(dir).parent_path().parent_path() / "up.png"));
  EXPECT_FALSE(fs::exists(dir + "a"));
  rt->release();
}

// Links planted at the picture's name or at a temporary name beside it are never written through.
TEST_F(Engine_RenderTexture, ASaveNeverWritesThroughAPlantedLink) {
  driver().runScene(Scene::create());
  RenderTexture* rt = RenderTexture::create(16, 16);
  rt->retain();
  ASSERT_TRUE(rt->beginWithClear(kGreen) && rt->end());
  const std::string dir = driver().writablePath();
  const std::string victim = dir + "victim.txt";
  std::ofstream(victim) << "precious";
  fs::create_symlink(victim, dir + "shot.png");
  fs::create_symlink(victim, dir + "shot.png.part");
  EXPECT_TRUE(rt->saveToFile("shot.png", true, nullptr));
  driver().step();
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "precious");
  EXPECT_FALSE(fs::is_symlink(dir + "shot.png"));
  EXPECT_EQ(readPng(dir + "shot.png").pixel(3, 3), kGreen);
  rt->release();
}

TEST_F(Engine_RenderTexture, MisuseIsRefusedAndARendererWithoutPixelsNeverPretends) {
  driver().runScene(Scene::create());
  RenderTexture* rt = RenderTexture::create(32, 32);
  rt->retain();
  EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
  EXPECT_FALSE(rt->end());
  EXPECT_FALSE(rt->visitNode(Node::create()));
  ASSERT_TRUE(rt->begin());
  EXPECT_FALSE(rt->begin());
  EXPECT_FALSE(rt->visitNode(nullptr));
  EXPECT_TRUE(rt->end());

  Renderer* headless = Director::getInstance()->getRenderer();
  std::unique_ptr<Renderer> none = createNullRenderer(Size(640, 960));
  Director::getInstance()->setRenderer(none.get());
  ASSERT_TRUE(rt->begin());
  EXPECT_FALSE(rt->end());
  Saved saved;
  EXPECT_FALSE(rt->saveToFile("none.png", true, recorder(saved)));
  driver().step();
  EXPECT_EQ(saved.calls, 1);
  EXPECT_FALSE(saved.ok);
  EXPECT_FALSE(fs::exists(driver().writablePath() + "none.png"));

  // Back on a renderer with pixels, the picture is readable again.
  Director::getInstance()->setRenderer(headless);
  ASSERT_TRUE(rt->beginWithClear(kBlue));
  EXPECT_TRUE(rt->end());
  EXPECT_TRUE(rt->saveToFile("again.png", true, RenderTexture::SaveCallback()));
  driver().step();
  rt->release();
}
