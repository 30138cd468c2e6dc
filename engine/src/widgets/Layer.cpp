/*
 * Gives a scene node optional touch, key and accelerometer input, plus a variant that fills its
 * rectangle with one colour. Enabling an input builds a listener whose lambdas forward to the
 * layer's own methods, retains it in a member and registers it with the Director's event
 * dispatcher. Whether an input is on is read back from that registration, not from a separate
 * flag. The colour variant runs the base setup first, then sets its own size, and hands the
 * renderer a quad when drawn.
 */
#include "engine/widgets/Layer.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/services/Device.h"

namespace engine {
namespace {

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

// A held pointer alone is not enough: once unregistered, a listener delivers nothing, even while
// the layer still keeps a reference to it.
bool isLive(const EventListener* listener) { return listener != nullptr && listener->isRegistered(); }

}  // namespace

// --- Layer ---

Layer* Layer::create() { return createAutoreleased<Layer>(); }

Layer::~Layer() {
  // The node's destructor removes them from the dispatcher; only our references go here.
  for (EventListener* l : {touchListener_, keypadListener_, keyboardListener_, accelerometerListener_})
    if (l) l->release();
}

bool Layer::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

// Takes the pointer by reference so that the member is already cleared when the dispatcher is
// called. The release comes last because it may free the listener. Null is accepted, so the
// setters call this without checking.
void Layer::dropListener(EventListener*& listener) {
  if (listener == nullptr) return;
  EventListener* l = listener;
  listener = nullptr;
  if (l->isRegistered()) dispatcher()->removeEventListener(l);
  l->release();
}

// --- Touches ---

void Layer::setTouchEnabled(bool enabled) {
  if (enabled == isTouchEnabled()) return;
  // When switching on, the member may still hold a listener that is no longer registered; its
  // reference must be given back before the member is overwritten.
  dropListener(touchListener_);
  if (enabled) addTouchListener();
}

bool Layer::isTouchEnabled() const { return isLive(touchListener_); }

void Layer::addTouchListener() {
  // The dispatcher keeps this layer alive while a handler runs and removes the listener when the
  // layer dies, so capturing the raw pointer is safe.
  if (touchMode_ == TouchMode::OneByOne) {
    auto* l = handlerListener(swallowsTouches_);
    if (l == nullptr) return;
    touchListener_ = l;
  } else {
    auto* l = EventListenerTouchAllAtOnce::create();
    if (l == nullptr) return;
    l->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
    l->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
    l->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
    l->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) { onTouchesCancelled(t, e); };
    touchListener_ = l;
  }
  // This is the layer's own reference, given back by dropListener or the destructor.
  touchListener_->retain();
  dispatcher()->addEventListenerWithSceneGraphPriority(touchListener_, this);
}

// Neither registers nor retains the listener, because addTouchListener keeps it in touchListener_
// while addTouchHandlerListener hands it to the caller.
EventListenerTouchOneByOne* Layer::handlerListener(bool swallow) {
  auto* l = EventListenerTouchOneByOne::create();
  if (l == nullptr) return nullptr;
  l->setSwallowTouches(swallow);
  l->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  l->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  l->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  l->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
  return l;
}

// The result is not stored in the layer, so setTouchEnabled, setTouchMode and setSwallowsTouches
// do not affect it. Null means that nothing was registered.
EventListenerTouchOneByOne* Layer::addTouchHandlerListener(bool swallow) {
  auto* l = handlerListener(swallow);
  if (l != nullptr) dispatcher()->addEventListenerWithSceneGraphPriority(l, this);
  return l;
}

void Layer::setTouchMode(TouchMode mode) {
  if (mode == touchMode_) return;
  touchMode_ = mode;
  // The two modes need different listener classes, so a live listener is replaced. With touches
  // off, the mode just waits for the next addTouchListener.
  if (isTouchEnabled()) {
    dropListener(touchListener_);
    addTouchListener();
  }
}

void Layer::setSwallowsTouches(bool swallows) {
  swallowsTouches_ = swallows;
  // The type check is what makes the cast valid. In the other mode the value waits in
  // swallowsTouches_ until a one-by-one listener is built.
  if (touchListener_ && touchListener_->getType() == EventListener::Type::TouchOneByOne)
    static_cast<EventListenerTouchOneByOne*>(touchListener_)->setSwallowTouches(swallows);
}

// The result goes back to the dispatcher through the lambda in handlerListener; Menu, for one,
// returns false when no item is hit.
bool Layer::onTouchBegan(Touch* touch, Event* event) { return true; }

// --- Keys ---

void Layer::setKeypadEnabled(bool enabled) {
  if (enabled == isKeypadEnabled()) return;
  dropListener(keypadListener_);
  if (!enabled) return;
  auto* l = EventListenerKeyboard::create();
  if (l == nullptr) return;
  // Acts on release only and ignores other keys. The listener is separate from the one in
  // setKeyboardEnabled, so either can be on alone.
  l->onKeyReleased = [this](KeyCode key, Event*) {
    if (key == KeyCode::Back)
      keyBackClicked();
    else if (key == KeyCode::Menu)
      keyMenuClicked();
  };
  l->retain();
  keypadListener_ = l;
  dispatcher()->addEventListenerWithSceneGraphPriority(l, this);
}

bool Layer::isKeypadEnabled() const { return isLive(keypadListener_); }

void Layer::setKeyboardEnabled(bool enabled) {
  if (enabled == isKeyboardEnabled()) return;
  dropListener(keyboardListener_);
  if (!enabled) return;
  auto* l = EventListenerKeyboard::create();
  if (l == nullptr) return;
  l->onKeyPressed = [this](KeyCode key, Event* e) { onKeyPressed(key, e); };
  l->onKeyReleased = [this](KeyCode key, Event* e) { onKeyReleased(key, e); };
  l->retain();
  keyboardListener_ = l;
  dispatcher()->addEventListenerWithSceneGraphPriority(l, this);
}

bool Layer::isKeyboardEnabled() const { return isLive(keyboardListener_); }

// --- Accelerometer ---

void Layer::setAccelerometerEnabled(bool enabled) {
  // Comes before the early return, so the device is told on every call, even when the listener is
  // already in the wanted state.
  Device::setAccelerometerEnabled(enabled);
  if (enabled == isAccelerometerEnabled()) return;
  dropListener(accelerometerListener_);
  if (!enabled) return;
  auto* l = EventListenerAcceleration::create([this](Acceleration* a, Event*) { didAccelerate(a); });
  if (l == nullptr) return;
  l->retain();
  accelerometerListener_ = l;
  dispatcher()->addEventListenerWithSceneGraphPriority(l, this);
}

bool Layer::isAccelerometerEnabled() const { return isLive(accelerometerListener_); }

void Layer::setAccelerometerInterval(double seconds) {
  Device::setAccelerometerInterval(static_cast<float>(seconds));
}

// --- LayerColor ---

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
  return createAutoreleased<LayerColor>([&color](LayerColor* l) { return l->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  return createAutoreleased<LayerColor>(
      [&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
  Size win = Director::getInstance()->getWinSize();
  return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  // The qualified call matters: a virtual init() would land in LayerColor::init, which calls back
  // here without end. It also sets the window's size, so the requested size has to follow it.
  if (!Layer::init()) return false;
  // Colour and opacity are stored apart: Color4B(255, 0, 0, 128) becomes colour 255, 0, 0 and
  // opacity 128.
  setColor(Color3B(color.r, color.g, color.b));
  setOpacity(color.a);
  setContentSize(Size(width, height));
  return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, contentSize_.height)); }

void LayerColor::changeHeight(float height) { setContentSize(Size(contentSize_.width, height)); }

void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

// Colour, opacity and transform come from the context, not from the layer's own fields; only size
// and blend are its own.
void LayerColor::draw(const DrawContext& context) {
  if (context.renderer == nullptr || context.opacity == 0) return;
  if (contentSize_.width <= 0 || contentSize_.height <= 0) return;
  Quad q;
  q.size = contentSize_;
  q.transform = context.transform;
  q.color = Color4B(context.color, context.opacity);
  q.blend = blend_;
  context.renderer->drawQuad(q);
}

}  // namespace engine
