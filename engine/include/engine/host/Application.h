// The application object a host runs: launched once, then told of trips to the background and
// back. The host owns it; only one exists at a time (getInstance answers the current one).
#pragma once

namespace engine {

class Application {
 public:
  Application();
  virtual ~Application();
  static Application* getInstance();

  // Sets up the first scene. False ends the run.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}

  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
};

}  // namespace engine
