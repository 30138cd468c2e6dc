// The director runs the frame loop and owns the scene stack and the engine's services for one
// session of the engine. Scene changes apply to the stack at once and to the running scene in
// the scene step; only the final top scene of a frame is entered. reset() throws the whole
// session away (tests start each case on a fresh director).
//
// A frame (mainLoop) runs these steps, in this order; the rest of the engine names them:
//   input      queued touches, keys and custom events are dispatched (EventDispatcher)
//   actions    running actions are stepped (ActionManager)
//   updates    per-frame update call-backs run (Scheduler)
//   timers     due timers fire (Scheduler)
//   hand-offs  functions handed over with performOnEngineThread run
//   scene      a pending scene change reaches the running scene
//   draw       the running scene, then the notification node, are drawn
//   drain      the autorelease pool lets go of what the frame autoreleased
//
// Threads: the director belongs to the engine thread. getInstance makes it once even when two
// threads race to it; making it opens the engine session, reset closes the session first
// (waiting for the other threads' EngineSession::Calls in progress) and then tears it down.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/EngineSession.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;
class View;

class Director {
 public:
  static Director* getInstance();
  // Ends the session: scenes, notification node, caches and services go; a new director follows.
  static void reset();

  // --- Scene stack ---
  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);
  void pushScene(Scene* scene);
  void popScene();
  void popToRootScene();
  Scene* getRunningScene() const { return runningScene_; }
  std::size_t getSceneStackDepth() const { return stack_.size(); }
  const std::vector<Scene*>& getSceneStack() const { return stack_; }

  // Drawn after the running scene, kept across scene changes, entered by nobody but its owner.
  void setNotificationNode(Node* node);
  Node* getNotificationNode() const { return notificationNode_; }

  // --- View and sizes ---
  void setOpenGLView(View* view);
  View* getOpenGLView() const { return view_; }
  Size getWinSize() const;
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  Vec2 convertToGL(const Vec2& viewPoint) const;
  Vec2 convertToUI(const Vec2& designPoint) const;
  // Kept by the session (EngineSession::contentScale), so that pictures read it without the director.
  void setContentScaleFactor(float factor);
  float getContentScaleFactor() const { return EngineSession::contentScale(); }

  // --- Frame loop ---
  void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
  double getAnimationInterval() const { return animationInterval_; }
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  void end() { ended_ = true; }
  bool isEnded() const { return ended_; }
  void setDisplayStats(bool on) { displayStats_ = on; }
  bool isDisplayStats() const { return displayStats_; }
  void setClearColor(Color4B c) { clearColor_ = c; }

  // One frame with the given dt (clamped by the caller). Does nothing while the loop is stopped.
  void mainLoop(double dt);
  // Draws the running scene and the notification node without advancing anything.
  void drawScene();
  unsigned long getTotalFrames() const { return totalFrames_; }
  // The number of the frame in progress, or of the last one finished between frames.
  unsigned long getFrameNumber() const { return totalFrames_; }
  bool isInFrame() const { return inFrame_; }
  float getDeltaTime() const { return static_cast<float>(dt_); }
  // Seconds of frames run so far: the sum of every frame's dt, this frame's included.
  double getTotalTime() const { return totalTime_; }

  // Runs fn on the engine thread in the hand-offs of the next frame. "Next" is the first frame
  // that begins after the call: a function handed over during a frame, before that frame's
  // hand-offs (from a timer, say, or from another thread), waits for the frame after. Static and
  // safe from any thread at any time: it reaches no director (see EngineSession::handOff; with
  // no session open it is dropped with a log line). Other threads call this, never getInstance.
  static void performOnEngineThread(std::function<void()> fn);

  // --- Services of this session ---
  Scheduler* getScheduler() const { return scheduler_.get(); }
  ActionManager* getActionManager() const { return actionManager_.get(); }
  EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
  void setRenderer(Renderer* renderer) { renderer_ = renderer; }  // not owned
  Renderer* getRenderer() const { return renderer_; }

  // Node walk in drawing order over the running scene and the notification node: children with
  // z < 0, the node, children with z >= 0; hidden nodes included. Nodes with a global z are
  // then sorted against the whole walk (stable, largest last).
  std::vector<Node*> nodesInDrawOrder() const;

 private:
  Director();
  ~Director();
  void applyPendingScene();
  void takeOffStack(Scene* scene);

  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actionManager_;
  std::unique_ptr<EventDispatcher> eventDispatcher_;
  Renderer* renderer_ = nullptr;
  View* view_ = nullptr;  // retained

  std::vector<Scene*> stack_;      // retained
  Scene* runningScene_ = nullptr;  // retained while running
  std::vector<Scene*> offStack_;   // left the stack this frame, retained until the scene step
  bool sceneChangePending_ = false;
  Node* notificationNode_ = nullptr;  // retained

  double animationInterval_ = 1.0 / 60;
  bool animating_ = true;
  bool ended_ = false;
  bool displayStats_ = false;
  Color4B clearColor_{0, 0, 0, 255};
  unsigned long totalFrames_ = 0;
  bool inFrame_ = false;
  double dt_ = 0;
  double totalTime_ = 0;
};

}  // namespace engine
