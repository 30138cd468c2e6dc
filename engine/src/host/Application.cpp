/*
 * Tracks the application object made last and keeps the context attributes, which can be set
 * before any application exists.
 */
#include "engine/host/Application.h"

namespace engine {
namespace {
Application* gApplication = nullptr;
GLContextAttrs gContextAttrs;
}  // namespace

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { gContextAttrs = attrs; }

GLContextAttrs Application::getGLContextAttrs() { return gContextAttrs; }

Application::Application() { gApplication = this; }

Application::~Application() {
  // A newer application stays registered.
  if (gApplication == this) gApplication = nullptr;
}

Application* Application::getInstance() { return gApplication; }

}  // namespace engine
