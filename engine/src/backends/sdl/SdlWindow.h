// The desktop platform: one SDL window with a GPU renderer (software when no GPU renderer opens),
// its input turned into the engine's, and its state changes turned into the application's. Owns
// the window, its SdlRenderer and the SDL video subsystem reference it took; input goes to the
// director's event dispatcher, frame size changes to the director's view.
//
// Input rules:
// - mouse (left button) and fingers are touches; a tap arrives from SDL as both a finger and a
//   synthesised mouse event: mouse events from touch (which == SDL_TOUCH_MOUSEID) are dropped,
//   and SDL is told not to make touches from the mouse. Each pointer gets the lowest free id;
// - screen coordinates (window units, fingers scaled from 0..1) become view pixels through one
//   conversion, toViewPixels, since window and drawable sizes differ on HiDPI screens;
// - Escape (and the Android back key) is the back key; arrows tilt and S shakes the simulated
//   accelerometer; key repeats are dropped;
// - minimising (or an app-background event) is background, restoring is foreground, each sent
//   once; losing focus or going to the background cancels the live touches;
// - the device's question opens the system's box, or the window's own where that cannot open;
// - the device's notice shows in the title ("<title> - <notice>"), from whatever thread it
//   comes, once the engine thread next handles events.
// Limits:
// - the frame is the window's drawable: --size x --scale sets the window's first size in screen
//   units, shrunk to fit the display;
// - only the left mouse button touches.
#pragma once

#include <SDL.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AccelerometerSimulator.h"
#include "SdlRenderer.h"
#include "engine/base/Geometry.h"
#include "engine/events/Event.h"

namespace engine {

class SdlWindow {
 public:
  // Null (logged) when there is no display or no renderer opens. SDL's offscreen and dummy video
  // drivers count as a display only when SDL_VIDEODRIVER names them (tests do).
  static std::unique_ptr<SdlWindow> open(const std::string& title, const Size& framePixels, float scale);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SdlRenderer& renderer() { return *renderer_; }
  Size framePixels() const;  // the drawable, in pixels

  // Handles every pending SDL event. False once the user asked to quit.
  bool pumpEvents();
  // Produces accelerometer readings for dt of wall time (queued to the dispatcher).
  void advanceAccelerometer(double dt);
  bool isInBackground() const { return background_; }
  std::string title() const;

  // The device's yes/no question: the system's box, or where that cannot open the window's own
  // (SdlQuestionBox). The replacement for the system's box is for tests that make it fail.
  bool ask(const std::string& title, const std::string& message, bool onEngineThread);
  using SystemBox = int (*)(const SDL_MessageBoxData*, int*);
  void setSystemBox(SystemBox box) { systemBox_ = box; }

  // Screen coordinates (window units, y down) to view pixels (y down).
  Vec2 toViewPixels(float windowX, float windowY) const;
  static KeyCode keyCodeFor(SDL_Keycode key);

 private:
  SdlWindow() = default;
  struct Pointer {
    bool mouse;
    SDL_FingerID finger;
    int id;
    Vec2 last;  // view pixels
  };
  void handle(const SDL_Event& e, bool& quit);
  void handleKey(const SDL_KeyboardEvent& key, bool pressed);
  void pointer(bool mouse, SDL_FingerID finger, EventTouch::Code code, Vec2 viewPoint);
  void cancelTouches();
  void frameChanged();
  void enterBackground();
  void enterForeground();

  // Written by the notice handler on any thread, shown by pumpEvents on the engine thread.
  struct Notice {
    std::mutex mutex;
    std::string text;
    bool changed = false;
  };
  void showNotice();

  SDL_Window* window_ = nullptr;
  std::string title_;
  std::shared_ptr<Notice> notice_ = std::make_shared<Notice>();
  std::unique_ptr<SdlRenderer> renderer_;
  bool ownsVideo_ = false;
  bool background_ = false;
  std::vector<Pointer> pointers_;  // live touches
  AccelerometerSimulator accelerometer_;
  SystemBox systemBox_ = SDL_ShowMessageBox;
};

}  // namespace engine
