#include "engine/scene/Director.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/actions/ActionManager.h"
#include "engine/base/Counters.h"
#include "engine/base/Log.h"
#include "engine/base/SessionServices.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/View.h"

namespace engine {
namespace {
std::atomic<Director*> gInstance{nullptr};
std::mutex& instanceMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

Director* Director::getInstance() {
  Director* d = gInstance.load(std::memory_order_acquire);
  if (d != nullptr) return d;
  std::lock_guard<std::mutex> lock(instanceMutex());
  d = gInstance.load(std::memory_order_relaxed);
  if (d == nullptr) {
    d = new Director();
    gInstance.store(d, std::memory_order_release);
    EngineSession::open();
  }
  return d;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() {
  // Whatever the manager still holds goes first: a dying node reaches the other two.
  actionManager_.reset();
  scheduler_.reset();
  eventDispatcher_.reset();
}

void Director::reset() {
  // Nodes autoreleased before any director was made need one to die with.
  Director* d = getInstance();
  // No other thread is inside the session from here on, and none gets in.
  EngineSession::close();
  // Tear the session down while this director is still the instance that nodes reach.
  if (d->runningScene_) {
    if (d->runningScene_->isRunning()) d->runningScene_->onExit();
    d->runningScene_->cleanup();
    d->runningScene_->release();
    d->runningScene_ = nullptr;
  }
  for (Scene* s : d->stack_) {
    s->cleanup();
    s->release();
  }
  d->stack_.clear();
  for (Scene* s : d->offStack_) s->release();
  d->offStack_.clear();
  if (d->notificationNode_) {
    if (d->notificationNode_->isRunning()) d->notificationNode_->onExit();
    d->notificationNode_->cleanup();
    d->notificationNode_->release();
    d->notificationNode_ = nullptr;
  }
  while (AutoreleasePool::instance().size() > 0) AutoreleasePool::instance().drain();
  destroySessionServices();
  // Actions may hold the last reference to a node that never entered a scene; it must die while
  // the dispatcher and scheduler it unregisters from still exist.
  d->actionManager_->removeAllActions();
  while (AutoreleasePool::instance().size() > 0) AutoreleasePool::instance().drain();
  if (d->view_) d->view_->release();
  d->view_ = nullptr;
  View::setDefaultFrameSize(Size(640, 960));
  // Still the instance while it dies: what its members' teardown reaches is this director.
  delete d;
  gInstance.store(nullptr, std::memory_order_release);
}

// --- Scene stack ---

void Director::runWithScene(Scene* scene) {
  if (scene == nullptr) {
    logError("runWithScene: null scene refused");
    return;
  }
  if (!stack_.empty()) {
    logError("runWithScene: a scene is already running; replacing it");
    replaceScene(scene);
    return;
  }
  pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
  if (scene == nullptr) {
    logError("replaceScene: null scene refused");
    return;
  }
  if (stack_.empty()) {
    pushScene(scene);
    return;
  }
  scene->retain();
  takeOffStack(stack_.back());
  stack_.back() = scene;
  sceneChangePending_ = true;
}

void Director::pushScene(Scene* scene) {
  if (scene == nullptr) {
    logError("pushScene: null scene refused");
    return;
  }
  scene->retain();
  stack_.push_back(scene);
  sceneChangePending_ = true;
}

void Director::popScene() {
  if (stack_.empty()) {
    logError("popScene: no scene to pop");
    return;
  }
  if (stack_.size() == 1) {
    // Popping the last scene ends the session, as on a phone.
    Scene* last = stack_.back();
    stack_.pop_back();
    takeOffStack(last);
    end();
    sceneChangePending_ = true;
    return;
  }
  Scene* top = stack_.back();
  stack_.pop_back();
  takeOffStack(top);
  sceneChangePending_ = true;
}

void Director::popToRootScene() {
  while (stack_.size() > 1) popScene();
}

void Director::takeOffStack(Scene* scene) {
  // Released in the scene step, so code that still holds the scene in this frame keeps it alive.
  offStack_.push_back(scene);
}

void Director::applyPendingScene() {
  if (!sceneChangePending_) return;
  sceneChangePending_ = false;
  Scene* next = stack_.empty() ? nullptr : stack_.back();
  Scene* old = runningScene_ != next ? runningScene_ : nullptr;
  if (old) {
    runningScene_ = nullptr;
    if (old->isRunning()) old->onExit();
  }
  // Scenes that left the stack and are not back on it are cleaned up and released.
  std::vector<Scene*> gone;
  gone.swap(offStack_);
  for (Scene* s : gone) {
    bool onStack = std::find(stack_.begin(), stack_.end(), s) != stack_.end();
    if (!onStack && s != runningScene_) s->cleanup();
    s->release();
  }
  if (old) old->release();
  if (next && next != runningScene_) {
    next->retain();
    runningScene_ = next;
    next->onEnter();
  }
}

void Director::setNotificationNode(Node* node) {
  if (node) node->retain();
  if (notificationNode_) notificationNode_->release();
  notificationNode_ = node;
}

// --- View and sizes ---

void Director::setOpenGLView(View* view) {
  if (view) view->retain();
  if (view_) view_->release();
  view_ = view;
}

Size Director::getWinSize() const {
  return view_ ? view_->getDesignResolutionSize() : View::getDefaultFrameSize();
}

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : getWinSize(); }

Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2(); }

Vec2 Director::convertToGL(const Vec2& viewPoint) const {
  if (view_) return view_->convertToGL(viewPoint);
  return Vec2(viewPoint.x, getWinSize().height - viewPoint.y);
}

Vec2 Director::convertToUI(const Vec2& designPoint) const {
  if (view_) return view_->convertToUI(designPoint);
  return Vec2(designPoint.x, getWinSize().height - designPoint.y);
}

void Director::setContentScaleFactor(float factor) {
  if (factor <= 0) {
    logError("setContentScaleFactor: %f refused", static_cast<double>(factor));
    return;
  }
  EngineSession::setContentScale(factor);
}

// --- Frame loop ---

void Director::mainLoop(double dt) {
  if (!animating_ || ended_) return;
  inFrame_ = true;
  ++totalFrames_;
  EngineSession::beginFrame(totalFrames_);
  dt_ = dt;
  totalTime_ += dt;
  float fdt = static_cast<float>(dt);

  eventDispatcher_->dispatchQueued();
  actionManager_->update(fdt);
  scheduler_->runUpdates(fdt);
  scheduler_->runTimers(fdt);

  for (auto& fn : EngineSession::takeDue(totalFrames_)) fn();

  applyPendingScene();
  drawScene();
  AutoreleasePool::instance().drain();
  inFrame_ = false;
}

void Director::drawScene() {
  if (renderer_ == nullptr) return;
  renderer_->beginFrame(clearColor_);
  AffineTransform designToPixels =
      view_ ? view_->designToPixels() : AffineTransform::make(1, 0, 0, -1, 0, getWinSize().height);
  renderer_->setViewTransform(designToPixels);

  DrawContext root;
  root.renderer = renderer_;
  std::vector<DrawCommand> commands;
  if (Node::anyGlobalZOrder()) root.commands = &commands;
  if (runningScene_) runningScene_->visit(root);
  if (notificationNode_) notificationNode_->visit(root);
  if (root.commands) {
    std::stable_sort(commands.begin(), commands.end(),
                     [](const DrawCommand& a, const DrawCommand& b) { return a.globalZ < b.globalZ; });
    for (DrawCommand& c : commands) c.node->draw(c.context);
  }
  renderer_->endFrame();
  counters().drawCalls = renderer_->drawCalls();
  counters().textureSwitches = renderer_->textureSwitches();
}

void Director::performOnEngineThread(std::function<void()> fn) {
  if (fn) EngineSession::handOff(std::move(fn), "performOnEngineThread");
}

std::vector<Node*> Director::nodesInDrawOrder() const {
  std::vector<Node*> order;
  auto collect = [&order](Node* n) { order.push_back(n); };
  if (runningScene_) runningScene_->walkInDrawOrder(collect);
  if (notificationNode_) notificationNode_->walkInDrawOrder(collect);
  if (Node::anyGlobalZOrder()) {
    std::stable_sort(order.begin(), order.end(), [](const Node* a, const Node* b) {
      return a->getGlobalZOrder() < b->getGlobalZOrder();
    });
  }
  return order;
}

}  // namespace engine
