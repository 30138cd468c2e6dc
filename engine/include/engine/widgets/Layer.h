// Layers: window-sized nodes that place their bottom-left corner at their position, with switches
// that bind the layer's own virtual input handlers. Each switch owns one listener (retained by the
// layer and by the dispatcher) bound to the layer at scene-graph priority; listeners added to the
// layer by other code are independent of the switches. Clean-up removes the switch listeners too
// (as any listener of the node); switching on again makes a new one.
#pragma once

#include <vector>

#include "engine/base/Types.h"
#include "engine/events/Event.h"
#include "engine/scene/Node.h"

namespace engine {

class EventListener;
class EventListenerTouchOneByOne;
class Touch;

enum class TouchMode { OneByOne, AllAtOnce };

class Layer : public Node {
 public:
  static Layer* create();
  static Layer* node() { return create(); }
  ~Layer() override;
  bool init() override;

  // --- Touches ---
  // One one-by-one listener with swallowing (or one all-at-once listener) calling the handlers
  // below while the layer is running. Switching off removes it.
  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const;
  // Changing the mode while touches are on replaces the listener.
  virtual void setTouchMode(TouchMode mode);
  TouchMode getTouchMode() const { return touchMode_; }
  void setSwallowsTouches(bool swallows);
  bool isSwallowsTouches() const { return swallowsTouches_; }

  // The default began claims the touch, so a touch-enabled layer that does not override it
  // blocks (with swallowing) everything below it. The others do nothing.
  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event) {}
  virtual void onTouchEnded(Touch* touch, Event* event) {}
  virtual void onTouchCancelled(Touch* touch, Event* event) {}
  virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event) {}
  virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event) {}
  virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event) {}
  virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) {}

  // --- Keys ---
  // Keypad: the back key (escape) and the menu key, reported on release.
  virtual void setKeypadEnabled(bool enabled);
  bool isKeypadEnabled() const;
  virtual void keyBackClicked() {}
  virtual void keyMenuClicked() {}
  // Keyboard: every key, pressed and released. Its own listener, apart from the keypad's.
  virtual void setKeyboardEnabled(bool enabled);
  bool isKeyboardEnabled() const;
  virtual void onKeyPressed(KeyCode key, Event* event) {}
  virtual void onKeyReleased(KeyCode key, Event* event) {}

  // --- Accelerometer ---
  // Also switches the device's accelerometer on or off.
  virtual void setAccelerometerEnabled(bool enabled);
  bool isAccelerometerEnabled() const;
  virtual void setAccelerometerInterval(double seconds);
  virtual void didAccelerate(Acceleration* acceleration) {}

  // The listener behind each switch, or null while it is off (for tests and tools).
  EventListener* getTouchListener() const { return touchListener_; }
  EventListener* getKeypadListener() const { return keypadListener_; }
  EventListener* getKeyboardListener() const { return keyboardListener_; }
  EventListener* getAccelerometerListener() const { return accelerometerListener_; }

 public:
  Layer() = default;  // use create()

 protected:
  // Registers one more one-by-one listener, bound to this layer at its scene-graph priority and to
  // its four virtual touch handlers, independent of the touch switch (for subclasses that want a
  // listener of their own). The dispatcher owns it; it goes with the layer's clean-up.
  EventListenerTouchOneByOne* addTouchHandlerListener(bool swallow);
  // Removes and releases a switch listener; safe when clean-up already removed it.
  static void dropListener(EventListener*& listener);
  void addTouchListener();
  EventListenerTouchOneByOne* handlerListener(bool swallow);  // autoreleased, not registered

  TouchMode touchMode_ = TouchMode::OneByOne;
  bool swallowsTouches_ = true;
  EventListener* touchListener_ = nullptr;          // retained
  EventListener* keypadListener_ = nullptr;         // retained
  EventListener* keyboardListener_ = nullptr;       // retained
  EventListener* accelerometerListener_ = nullptr;  // retained
};

// A layer filled with one colour. Its opacity is its fill's only: children keep their own.
class LayerColor : public Layer {
 public:
  static LayerColor* create();  // transparent black, window size
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);
  bool init() override;
  bool initWithColor(const Color4B& color);
  bool initWithColor(const Color4B& color, float width, float height);

  // --- Size ---
  void changeWidth(float width);
  void changeHeight(float height);
  void changeWidthAndHeight(float width, float height);

  // --- Fill ---
  void setBlendMode(BlendMode mode) { blend_ = mode; }
  BlendMode getBlendMode() const { return blend_; }

  // One solid quad over (0, 0, content size).
  void draw(const DrawContext& context) override;

 public:
  LayerColor() = default;  // use create()

 private:
  BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
