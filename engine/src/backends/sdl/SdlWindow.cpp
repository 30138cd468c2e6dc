/*
 * Opens a window with an SDL_Renderer behind it and turns SDL's events into the engine's own. open
 * sets everything up and installs the Device handlers; after that pumpEvents drains SDL's queue
 * through handle, which passes each event to the pointer, key, size or background code. Touches,
 * keys and accelerometer readings are queued on the Director's dispatcher. The list of open
 * pointers ties a press to its moves and release, and cancelling empties it. Notices come through
 * a mutex-guarded record, since the handler that takes them may run on another thread.
 */
#include "backends/sdl/SdlWindow.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "backends/sdl/SdlQuestionBox.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/host/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"
#include "engine/services/Device.h"

namespace engine {
namespace {

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

}  // namespace

// Returns null when there is no display, window or renderer. Once the object exists, an early
// return destroys it, and the destructor undoes whatever had been set up by then.
std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, const Size& framePixels, float scale) {
  // Both hints must be in place before the subsystem and the renderer start.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log("window: no display (%s)", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  // Set only after the subsystem has started, so that the destructor's quit pairs with a
  // successful init.
  w->ownsVideo_ = true;
  // SDL falls back to drivers that show nothing; those count as a display only when asked for.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // With SDL_VIDEODRIVER unset, a fallback to "dummy" is refused here; with SDL_VIDEODRIVER=dummy
  // the same driver is accepted.
  if (driver != nullptr &&
      (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0) &&
      (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
    log("window: no display (only the %s video driver)", driver);
    return nullptr;
  }

  // Written as a negation so that NaN, as well as zero and negative scales, becomes 1.
  if (!(scale > 0)) scale = 1;
  int width = std::max(1, int(std::lround(framePixels.width * scale)));
  int height = std::max(1, int(std::lround(framePixels.height * scale)));
  SDL_Rect usable;
  // Shrinks both sides by one factor, which keeps the proportions. A 1000x2000 window on a usable
  // 1920x1080 gives min(1.92, 993.6 / 2000) = 0.4968, hence 496x993. When the bounds cannot be
  // read, the requested size stands.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    // Leave room for the title bar.
    const double fit = std::min(1.0, std::min(double(usable.w) / width, 0.92 * usable.h / height));
    if (fit < 1.0) {
      log("window: %dx%d does not fit the display; scaled by %.2f", width, height, fit);
      width = std::max(1, int(width * fit));
      height = std::max(1, int(height * fit));
    }
  }
  w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (w->window_ == nullptr) {
    log("window: cannot open a window (%s)", SDL_GetError());
    return nullptr;
  }
  bool gpu = true;
  SDL_Renderer* r = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (r == nullptr) {
    log("window: no GPU renderer (%s); drawing in software", SDL_GetError());
    gpu = false;
    r = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (r == nullptr) {
    log("window: no renderer at all (%s)", SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) == 0) log("window: %dx%d, renderer %s", width, height, info.name);
  // The SdlRenderer takes over the SDL_Renderer and destroys it, so it has to go before the window
  // does. Linear sampling is asked for only with the GPU renderer; the software one keeps to
  // nearest, which its doubled copies need.
  SdlRenderer::Options options;
  options.present = true;
  options.ownsRenderer = true;
  options.linearFiltering = gpu;
  w->renderer_ = std::make_unique<SdlRenderer>(r, options);

  SDL_Window* handle = w->window_;
  const std::thread::id engineThread = std::this_thread::get_id();
  Device::setMessageBoxHandler([handle, engineThread](const std::string& message, const std::string& title) {
    // A parent window only from the thread that owns it.
    SDL_Window* parent = std::this_thread::get_id() == engineThread ? handle : nullptr;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), parent);
  });
  w->title_ = title;
  // The handler holds its own share of the record, so a call still running while the window is
  // destroyed writes into live memory. It only stores the text; showNotice changes the title on
  // the next pumpEvents. Of several notices between two pumps, the last one shows.
  std::shared_ptr<Notice> notice = w->notice_;
  Device::setNoticeHandler([notice](const std::string& text) {
    std::lock_guard<std::mutex> lock(notice->mutex);
    notice->text = text;
    notice->changed = true;
  });
  // A raw pointer is enough while the handler is installed: the object stays at this address when
  // the unique_ptr is moved, and the destructor removes the handler.
  SdlWindow* self = w.get();
  Device::setQuestionHandler([self, engineThread](const std::string& message, const std::string& title) {
    return self->ask(title, message, std::this_thread::get_id() == engineThread);
  });
  return w;
}

// Return picks yes, Escape no; closing the system's box (button -1) is no. Where it cannot open,
// the window asks in itself; off the engine thread, which may not draw, the answer is no.
bool SdlWindow::ask(const std::string& title, const std::string& message, bool onEngineThread) {
  enum { kNo = 0, kYes = 1 };
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNo, "No"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYes, "Yes"},
  };
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_INFORMATION;
  box.window = onEngineThread ? window_ : nullptr;
  box.title = title.c_str();
  box.message = message.c_str();
  box.numbuttons = SDL_arraysize(buttons);
  box.buttons = buttons;
  int pressed = -1;
  // Zero means the box was shown and answered; any other result falls through to the fallbacks.
  if (systemBox_(&box, &pressed) == 0) return pressed == kYes;
  if (!onEngineThread) {
    log("window: the question box cannot open (%s); answered no off the window's thread", SDL_GetError());
    return false;
  }
  log("window: the question box cannot open (%s); asking in the window", SDL_GetError());
  // Open touches are cancelled first, so the scene holds no press while the question waits. A
  // release arriving later for one of them finds no pointer and is dropped.
  cancelTouches();
  return SdlQuestionBox(renderer_->sdlRenderer(), title, message).ask();
}

// The order matters: the handlers go first because they hold pointers to this object and its
// window, then the renderer, which draws into the window, then the window, and the video subsystem
// last.
SdlWindow::~SdlWindow() {
  Device::setMessageBoxHandler(nullptr);
  Device::setQuestionHandler(nullptr);
  Device::setNoticeHandler(nullptr);
  renderer_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Size SdlWindow::framePixels() const {
  return Size(float(renderer_->outputWidth()), float(renderer_->outputHeight()));
}

// SDL reports positions in window units, while a high-DPI frame has more pixels. In an 800x600
// window with a 1600x1200 frame, (100, 50) becomes (200, 100). A window without size returns the
// point unscaled, which avoids dividing by zero.
Vec2 SdlWindow::toViewPixels(float windowX, float windowY) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  const Size frame = framePixels();
  if (ww <= 0 || wh <= 0) return Vec2(windowX, windowY);
  return Vec2(windowX * frame.width / ww, windowY * frame.height / wh);
}

// Several keys may share one code. None marks a key the engine is not told about, and handleKey
// queues nothing for it.
KeyCode SdlWindow::keyCodeFor(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Back;
    case SDLK_MENU:
    case SDLK_APPLICATION:
      return KeyCode::Menu;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Enter;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_s:
      return KeyCode::S;
    default:
      return KeyCode::None;
  }
}

std::string SdlWindow::title() const { return SDL_GetWindowTitle(window_); }

// The text is copied under the lock and the title set after it is released, so a thread giving a
// notice never waits for SDL. An empty text brings back the plain title; "Game" with the notice
// "Saved" reads "Game - Saved".
void SdlWindow::showNotice() {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(notice_->mutex);
    if (!notice_->changed) return;
    notice_->changed = false;
    text = notice_->text;
  }
  SDL_SetWindowTitle(window_, text.empty() ? title_.c_str() : (title_ + " - " + text).c_str());
}

// A quit does not stop the loop: the events behind it are still handled, and false is returned
// once the queue is empty.
bool SdlWindow::pumpEvents() {
  showNotice();
  bool quit = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e, quit);
  return !quit;
}

void SdlWindow::handle(const SDL_Event& e, bool& quit) {
  switch (e.type) {
    case SDL_QUIT:
      quit = true;
      break;
    case SDL_APP_DIDENTERBACKGROUND:
      enterBackground();
      break;
    case SDL_APP_WILLENTERFOREGROUND:
      enterForeground();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          frameChanged();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          enterBackground();
          break;
        case SDL_WINDOWEVENT_RESTORED:
          enterForeground();
          break;
        // The releases of keys and buttons held now may go to another window, which would leave a
        // touch or a tilt stuck.
        case SDL_WINDOWEVENT_FOCUS_LOST:
          cancelTouches();
          accelerometer_.releaseAll();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also makes mouse events out of touches, marked with this id. The finger events already
      // cover them, so taking both would turn one tap into two touches.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      pointer(true, 0, e.type == SDL_MOUSEBUTTONDOWN ? EventTouch::Code::Began : EventTouch::Code::Ended,
              toViewPixels(float(e.button.x), float(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      pointer(true, 0, EventTouch::Code::Moved, toViewPixels(float(e.motion.x), float(e.motion.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Finger positions are fractions of the window, so they are first scaled to window units:
      // 0.5 across an 800-wide window is 400, which toViewPixels then takes to frame pixels.
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_, &ww, &wh);
      const EventTouch::Code code = e.type == SDL_FINGERDOWN ? EventTouch::Code::Began
                                    : e.type == SDL_FINGERUP ? EventTouch::Code::Ended
                                                             : EventTouch::Code::Moved;
      pointer(false, e.tfinger.fingerId, code, toViewPixels(e.tfinger.x * ww, e.tfinger.y * wh));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      handleKey(e.key, e.type == SDL_KEYDOWN);
      break;
    default:
      break;
  }
}

void SdlWindow::handleKey(const SDL_KeyboardEvent& key, bool pressed) {
  // Holding a key down thus gives one press and one release, and a held S shakes once.
  if (key.repeat) return;
  const SDL_Keycode sym = key.keysym.sym;
  switch (sym) {
    case SDLK_LEFT:
      accelerometer_.setTilt(AccelerometerSimulator::Tilt::Left, pressed);
      break;
    case SDLK_RIGHT:
      accelerometer_.setTilt(AccelerometerSimulator::Tilt::Right, pressed);
      break;
    case SDLK_UP:
      accelerometer_.setTilt(AccelerometerSimulator::Tilt::Up, pressed);
      break;
    case SDLK_DOWN:
      accelerometer_.setTilt(AccelerometerSimulator::Tilt::Down, pressed);
      break;
    case SDLK_s:
      if (pressed) accelerometer_.shake();
      break;
    default:
      break;
  }
  // The arrows and S do double duty: besides moving the simulated accelerometer they are queued as
  // ordinary keys.
  const KeyCode code = keyCodeFor(sym);
  if (code != KeyCode::None) dispatcher()->queueKey(code, pressed);
}

void SdlWindow::pointer(bool mouse, SDL_FingerID finger, EventTouch::Code code, Vec2 viewPoint) {
  // The mouse is matched by its flag alone and a finger by its id as well, so a finger whose id is
  // 0 is not taken for the mouse.
  auto it = std::find_if(pointers_.begin(), pointers_.end(),
                         [&](const Pointer& p) { return p.mouse == mouse && (mouse || p.finger == finger); });
  if (code == EventTouch::Code::Began) {
    if (it != pointers_.end()) return;  // a second down without an up
    int id = 0;
    // Takes the lowest id no open pointer has: with 0 and 2 down, the next is 1. Ids are used
    // again after a release.
    while (std::any_of(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; }))
      ++id;
    pointers_.push_back(Pointer{mouse, finger, id, viewPoint});
    // While captured, the mouse keeps reporting motion and its release outside the window, so a
    // drag that leaves it still ends.
    if (mouse) SDL_CaptureMouse(SDL_TRUE);
    dispatcher()->queueTouchBegan(id, viewPoint);
    return;
  }
  if (it == pointers_.end()) return;  // hover, or a touch that began before a cancel
  // Copied out because the erase below invalidates the iterator.
  const int id = it->id;
  if (code == EventTouch::Code::Moved) {
    if (it->last == viewPoint) return;
    it->last = viewPoint;
    dispatcher()->queueTouchMoved(id, viewPoint);
    return;
  }
  pointers_.erase(it);
  if (mouse) SDL_CaptureMouse(SDL_FALSE);
  dispatcher()->queueTouchEnded(id, viewPoint);
}

// Each touch is cancelled at its last known point, since no event brings a new one. With the list
// empty, later moves and releases of these pointers are ignored until a new press.
void SdlWindow::cancelTouches() {
  for (const Pointer& p : pointers_) dispatcher()->queueTouchCancelled(p.id, p.last);
  if (std::any_of(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.mouse; }))
    SDL_CaptureMouse(SDL_FALSE);
  pointers_.clear();
}

// Does nothing before the Director has a view, or while the frame has no area.
void SdlWindow::frameChanged() {
  View* view = Director::getInstance()->getOpenGLView();
  const Size frame = framePixels();
  if (view == nullptr || frame.width <= 0 || frame.height <= 0) return;
  // The view keeps its design size and policy, so the show-all letterbox follows the new frame.
  if (view->getFrameSize() != frame) view->setFrameSize(frame);
}

// Minimising and the app's own background event can both arrive for one change; the flag lets only
// the first through. Cancels are queued and tilts released before the application is told.
void SdlWindow::enterBackground() {
  if (background_) return;
  background_ = true;
  cancelTouches();
  accelerometer_.releaseAll();
  if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

// SDL also sends "restored" when a maximised window returns to normal size; without an earlier
// enterBackground that is ignored here.
void SdlWindow::enterForeground() {
  if (!background_) return;
  background_ = false;
  if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

// One step may yield no reading or several, depending on dt and the interval; they are queued in
// the order the simulator gives them.
void SdlWindow::advanceAccelerometer(double dt) {
  std::vector<Acceleration> readings;
  accelerometer_.advance(dt, Device::isAccelerometerEnabled(), Device::getAccelerometerInterval(), readings);
  for (const Acceleration& a : readings) dispatcher()->queueAcceleration(a);
}

}  // namespace engine
