/*
 * Checks pictures on their way from disk to sprite: PNG encoding and decoding, the texture cache's
 * choice between a real file and a size listed in a catalogue, and how long textures live. The
 * tests write files and catalogue lines through the fixture, ask for pictures by name, then
 * compare pointers, pixel sizes, log lines and byte counts. A picture known from the catalogue
 * alone gets a generated placeholder. Under the fixture's starting scale one pixel spans two
 * points, so a listed 20x20 picture comes out 10 pixels wide.
 */
#include "engine/base/Counters.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "support/PicturesFixture.h"

using namespace engine;
using pictures_test::Engine_Pictures;

TEST_F(Engine_Pictures, ImageRoundTripsThroughPNGWithAlpha) {
  Image image = patterned(5, 3, 9);
  // A translucent pixel shows whether colours are stored as given: multiplied by alpha, red would
  // turn from 10 into 10 * 40 / 255, about 1, and the comparison of all pixels below would fail.
  image.setPixel(4, 2, Color4B(10, 20, 30, 40));
  ASSERT_TRUE(image.savePNG(root_ + "round.png"));
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(FileUtils::getInstance()->readData(root_ + "round.png", bytes));
  Image back;
  ASSERT_TRUE(back.decode(bytes));
  EXPECT_EQ(back.width(), 5);
  EXPECT_EQ(back.height(), 3);
  EXPECT_EQ(back.pixels(), image.pixels());

  // A failed decode also drops the picture held before: back was 5x3 and ends empty.
  EXPECT_FALSE(back.decode({'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}));
  EXPECT_TRUE(back.empty());
  EXPECT_FALSE(image.savePNG(root_ + "no/such/folder/x.png"));
  EXPECT_FALSE(Image().savePNG(root_ + "empty.png"));
}

TEST_F(Engine_Pictures, RealFileWinsOverTheListAndIsShared) {
  // The listed size differs from the file's on purpose: a placeholder for 100x100 points would be
  // 50 pixels wide, not 10.
  writeCatalogue("real.png 100x100\n");
  writePNG("real.png", 10, 8, 42);
  TextureCache* cache = TextureCache::getInstance();
  Texture2D* t = cache->addImage("real.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getPixelsWide(), 10);
  EXPECT_EQ(t->getPixelsHigh(), 8);
  EXPECT_EQ(t->getImage().pixel(3, 5), Color4B(3, 5, 42, 255));
  EXPECT_EQ(cache->addImage("real.png"), t);
  EXPECT_EQ(cache->getTextureForKey("real.png"), t);
  EXPECT_EQ(t->getKey(), "real.png");
}

TEST_F(Engine_Pictures, DecodesByContentNotByExtension) {
  writeCatalogue("broken_listed.png 20x20\n");
  writePNG("photo.jpg", 6, 4);
  writeFile("broken_listed.png", "not a picture");
  writeFile("broken.png", "not a picture");
  TextureCache* cache = TextureCache::getInstance();

  Texture2D* photo = cache->addImage("photo.jpg");
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->getPixelsWide(), 6);

  // A file that does not decode is logged; the list stands in where it can.
  Texture2D* standIn = cache->addImage("broken_listed.png");
  ASSERT_NE(standIn, nullptr);
  EXPECT_EQ(standIn->getPixelsWide(), 10);
  // This name has no catalogue line to fall back on, so the result is null. The second request
  // fails again without adding a log line.
  EXPECT_EQ(cache->addImage("broken.png"), nullptr);
  EXPECT_EQ(cache->addImage("broken.png"), nullptr);
  EXPECT_EQ(logLinesWith("broken.png does not decode"), 1);
}

TEST_F(Engine_Pictures, MissingNameGivesNullSpritesAndOneLogLine) {
  writeCatalogue("listed.png 10x10\n");
  EXPECT_EQ(Sprite::create("nowhere.png"), nullptr);
  EXPECT_EQ(Sprite::spriteWithFile("nowhere.png"), nullptr);
  EXPECT_EQ(Sprite::create("nowhere.png", Rect(0, 0, 4, 4)), nullptr);
  EXPECT_EQ(SpriteFrame::create("nowhere.png", Rect(0, 0, 4, 4)), nullptr);
  // Four failed requests through different factories share one log line, and the size query
  // further down adds none.
  EXPECT_EQ(logLinesWith("nowhere.png"), 1);
  EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("nowhere.png"), nullptr);
  EXPECT_NE(Sprite::create("listed.png"), nullptr);
  Size s;
  EXPECT_FALSE(TextureCache::getInstance()->getImageSize("nowhere.png", s));
  EXPECT_EQ(logLinesWith("nowhere.png"), 1);
}

TEST_F(Engine_Pictures, RemoveUnusedKeepsTexturesHeldBySpritesAndFrames) {
  writeCatalogue("held_by_sprite.png 20x20\nheld_by_frame.png 20x20\nloose.png 40x40\n");
  TextureCache* cache = TextureCache::getInstance();
  const std::int64_t before = counters().textureBytes;
  RefPtr<Sprite> sprite = Sprite::create("held_by_sprite.png");
  RefPtr<SpriteFrame> frame = SpriteFrame::create("held_by_frame.png", Rect(0, 0, 10, 10));
  ASSERT_TRUE(sprite && frame);
  Texture2D* loose = cache->addImage("loose.png");
  ASSERT_NE(loose, nullptr);
  // Placeholder pixels are made at the first draw; make them as a draw would.
  for (Texture2D* t : {sprite->getTexture(), frame->getTexture(), loose}) t->getImage();
  // The pool lets go of its references first, so that what survives the removal below is decided
  // by the sprite and the frame.
  drain();
  // Listed points are halved to pixels, at four bytes each: (100 + 100 + 400) * 4 = 2400 bytes.
  // Removing the loose texture takes 1600 of them away.
  EXPECT_EQ(counters().textureBytes - before, (10 * 10 + 10 * 10 + 20 * 20) * 4);

  cache->removeUnusedTextures();
  EXPECT_NE(cache->getTextureForKey("held_by_sprite.png"), nullptr);
  EXPECT_NE(cache->getTextureForKey("held_by_frame.png"), nullptr);
  EXPECT_EQ(cache->getTextureForKey("loose.png"), nullptr);
  EXPECT_EQ(counters().textureBytes - before, (10 * 10 + 10 * 10) * 4);

  // Dropped from the cache while held: the holder keeps drawing it, a new load makes another.
  Texture2D* held = sprite->getTexture();
  cache->removeTextureForKey("held_by_sprite.png");
  EXPECT_EQ(cache->getTextureForKey("held_by_sprite.png"), nullptr);
  EXPECT_EQ(sprite->getTexture(), held);
  EXPECT_EQ(held->getPixelsWide(), 10);

  // The sprite's texture has already left the cache and goes with its holder; the frame's is still
  // cached and needs the removal below. The byte count returns to its start only if both are gone.
  sprite.reset();
  frame.reset();
  drain();
  cache->removeUnusedTextures();
  EXPECT_EQ(cache->getTextureCount(), 0u);
  EXPECT_EQ(counters().textureBytes, before);
}

TEST_F(Engine_Pictures, DestroyingTheCacheLeavesHeldTexturesAlive) {
  writePNG("a.png", 4, 4);
  RefPtr<Sprite> sprite = Sprite::create("a.png");
  ASSERT_TRUE(sprite);
  drain();
  // The sprite's reference outlives the cache, and the next getInstance builds a new, empty cache
  // that knows nothing of a.png.
  TextureCache::destroyInstance();
  ASSERT_NE(sprite->getTexture(), nullptr);
  EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 4);
  EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
}

TEST_F(Engine_Pictures, ContentScaleFactorSetsPointsOfRealPictures) {
  writePNG("real.png", 10, 8);
  Sprite* sprite = Sprite::create("real.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(20, 16));
  EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 20, 16));
  // Read at each call on the texture; a sprite keeps the rect it was given.
  Director::getInstance()->setContentScaleFactor(1);
  EXPECT_EQ(sprite->getTexture()->getContentSize(), Size(10, 8));
  EXPECT_EQ(Sprite::create("real.png")->getContentSize(), Size(10, 8));
}

TEST_F(Engine_Pictures, SizeQueriesNeedNoSprite) {
  writeCatalogue("listed.png 30x46\nreal.png 99x99\n");
  // The file's 12x6 pixels become 24x12 points, overriding the listed 99x99; a listed size is
  // already in points and is returned unchanged.
  writePNG("real.png", 12, 6);
  TextureCache* cache = TextureCache::getInstance();
  Size s;
  ASSERT_TRUE(cache->getImageSize("listed.png", s));
  EXPECT_EQ(s, Size(30, 46));
  EXPECT_EQ(cache->getTextureForKey("listed.png"), nullptr);  // nothing generated for a size
  ASSERT_TRUE(cache->getImageSize("real.png", s));
  EXPECT_EQ(s, Size(24, 12));
}

TEST_F(Engine_Pictures, UpdatingPixelsBumpsGenerationDropsHandleAndRecounts) {
  // Counts live handles through an int that must outlive the texture, which is why alive is
  // declared outside the inner block.
  struct Handle : TextureHandle {
    explicit Handle(int* alive) : alive_(alive) { ++*alive_; }
    ~Handle() override { --*alive_; }
    int* alive_;
  };
  int alive = 0;
  const std::int64_t before = counters().textureBytes;
  {
    RefPtr<Texture2D> t = Texture2D::createWithImage(Image(4, 4), "label");
    ASSERT_TRUE(t);
    EXPECT_EQ(counters().textureBytes - before, 64);
    t->setHandle(std::make_unique<Handle>(&alive));
    ASSERT_NE(t->getHandle(), nullptr);
    const unsigned generation = t->getGeneration();

    // 8x2 holds as many pixels as 4x4, so the byte count stays at 16 * 4 = 64. A recount that
    // added the new size without taking off the old one would show 128.
    EXPECT_TRUE(t->updateImage(Image(8, 2)));
    EXPECT_EQ(t->getGeneration(), generation + 1);
    EXPECT_EQ(t->getHandle(), nullptr);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(counters().textureBytes - before, 64);
    EXPECT_EQ(t->getContentSize(), Size(16, 4));

    // An empty image is refused before anything changes, so the generation stays put.
    EXPECT_FALSE(t->updateImage(Image()));
    EXPECT_EQ(t->getGeneration(), generation + 1);

    // This second handle is left in place to show that the texture's own destruction frees it. The
    // drain leaves t as the last owner, so the texture dies at the closing brace.
    t->setHandle(std::make_unique<Handle>(&alive));
    t->setRepeat(true);
    EXPECT_TRUE(t->isRepeat());
    drain();
  }
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(counters().textureBytes, before);
  EXPECT_EQ(Texture2D::createWithImage(Image(), "empty"), nullptr);
}
