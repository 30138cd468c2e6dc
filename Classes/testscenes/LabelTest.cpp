/*
 * Shows the current time as bitmap text and rewrites it, with a new colour, on each update. init
 * builds the label before it schedules update, which uses the label without a null test.
 * Accelerometer readings go straight from the event listener to the log and touch no member.
 */
#include "testscenes/LabelTest.h"

#include <cinttypes>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Clock.h"
#include "engine/services/Device.h"
#include "engine/services/Random.h"
#include "testscenes/TestSceneFrame.h"

engine::Scene* LabelTest::createScene() { return TestSceneFrame::createScene<LabelTest>(); }

LabelTest* LabelTest::create() { return engine::createAutoreleased<LabelTest>(); }

bool LabelTest::init() {
  if (!engine::Layer::init()) return false;
  engine::Director* director = engine::Director::getInstance();
  const engine::Size visible = director->getVisibleSize();
  // The starting text is made of the characters update prints: the ten digits and the closing "m".
  label = engine::Label::createWithBMFont("bmfonts/fnt.fnt", "0123456789m", engine::TextHAlignment::Left, 0);
  if (label == nullptr) return false;
  label->setPosition(visible.width / 2, visible.height / 2);
  label->setScale(2.0f);
  addChild(label, 0);

  engine::Sprite* corner = engine::Sprite::create("ui_yw.png");
  if (corner == nullptr) return false;
  const engine::Size size = corner->getContentSize();
  corner->setPosition(size.width * 0.5f, size.height * 0.5f);
  addChild(corner, 0);

  scheduleUpdate();
  engine::Device::setAccelerometerEnabled(true);
  // Asks for readings at the director's frame interval, about one for each frame.
  engine::Device::setAccelerometerInterval(static_cast<float>(director->getAnimationInterval()));
  auto* listener = engine::EventListenerAcceleration::create([](engine::Acceleration* a, engine::Event*) {
    engine::log("acc: x = %lf, y = %lf, z = %lf", a->x, a->y, a->z);
  });
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}

void LabelTest::update(float) {
  // Seconds since the epoch outgrow a 32-bit int in 2038, so they print as 64 bits.
  char text[32];
  // The longest 64-bit number takes 20 characters with its sign; with "m" and the terminator that
  // is 22, within the 32 of the buffer.
  std::snprintf(text, sizeof text, "%" PRId64 "m", engine::Clock::now());
  label->setString(text);
  engine::Random& random = engine::Random::instance();
  // The remainder brings each channel into the range of a byte: 300 gives 44.
  label->setColor(engine::Color3B(static_cast<uint8_t>(random.nextInt() % 256),
                                  static_cast<uint8_t>(random.nextInt() % 256),
                                  static_cast<uint8_t>(random.nextInt() % 256)));
}

void LabelTest::menuCloseCallback(engine::Ref*) { TestSceneFrame::quit(); }
