// The application object a host runs: launched once, then told of trips to the background and
// back. The host owns it; only one exists at a time (getInstance answers the current one).
#pragma once

namespace engine {

// What the application asks of the drawing surface before it exists. The 2D renderers here need
// none of it: hosts record the request (getGLContextAttrs) and draw as they always do.
struct GLContextAttrs {
  int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
  int depthBits = 24, stencilBits = 8;
};

class Application {
 public:
  Application();
  virtual ~Application();
  static Application* getInstance();

  // Called by the host before the window or view exists; the default asks for nothing.
  virtual void initGLContextAttrs() {}
  static void setGLContextAttrs(const GLContextAttrs& attrs);
  static GLContextAttrs getGLContextAttrs();

  // Sets up the first scene. False ends the run.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}

  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
};

}  // namespace engine
