/*
 * Brings the game up and carries it through trips to the background. Launch clears leftovers and
 * starts the configuration, then prepares view, design size, routes, asset scale, overlay and
 * sound, and builds the title scene last, so that the scene finds all of them in place. What
 * launch writes into process-wide state, the sizes and the routes, is paired with a session
 * service that undoes it. The two background callbacks work as a pair through a flag and a time
 * stamp, which also decide whether the shortcut dialog is offered.
 */
#include "root/GameApplication.h"

#include "app/GameSizes.h"
#include "app/WeakListener.h"
#include "app/base/QZIAPScene.h"
#include "app/bridge/QKAD.h"
#include "app/bridge/QKSpread.h"
#include "app/config/AppConfig.h"
#include "app/config/CustomCBData.h"
#include "app/config/CustomCBImageDownload.h"
#include "app/services/QZAddShortcut.h"
#include "app/toolkit/QZUtilities.h"
#include "engine/base/Log.h"
#include "engine/base/SessionServices.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Clock.h"
#include "engine/services/FileUtils.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/TemporarySweep.h"
#include "engine/services/UserDefault.h"
#include "flow/LevelSwitch.h"
#include "flow/ZOL_SelectDoneOrNot.h"
#include "flow/ZOL_StartScene.h"
#include "minigames/birdfly/MiniGameBirdFlyScene.h"
#include "minigames/breakout/MiniGameBreakOutScene.h"
#include "minigames/cardmemory/MiniGameCardMemoryLayer.h"
#include "minigames/finddiff/MiniGameFindDiffScene.h"
#include "minigames/fishing/MiniGameFishingScene.h"
#include "minigames/jump/MiniGameJumpScene.h"
#include "minigames/jumpladder/MiniGameJumpLadderScene.h"
#include "minigames/shell/GameSwitch.h"
#include "minigames/shell/MiniGameMainPage.h"
#include "minigames/sorting/MiniGameSortingScene.h"
#include "minigames/whack/MiniGameWhackBooLayer.h"
#include "state/GameSharedService.h"
#include "state/ShellGlobals.h"
#include "treatments/arm/ZOL_ArmSpaScene.h"
#include "treatments/back/ZOL_BackSpaScene.h"
#include "treatments/face/ZOL_FaceCleanScene.h"
#include "treatments/foot/ZOL_FootSpaScene.h"
#include "treatments/hand/ZOL_HandSpaScene.h"
#include "treatments/leg/ZOL_LegSpaScene.h"

namespace {

constexpr float kDesignWidth = 640.f;
constexpr float kDesignHeight = 960.f;
constexpr int kShortcutAwaySeconds = 45;
constexpr int kCatalogueFromScene = 4;  // the catalogue does not read it

int secondsOfDay() { return static_cast<int>(engine::Clock::now()); }

// The design sizes are process globals: a new engine session starts from the load-time 640 x 960,
// as a new process would, instead of the last session's screen.
void restoreLoadTimeSizes() { kSizeDevice = kMiniGameSizeDevice = engine::Size(kDesignWidth, kDesignHeight); }

// Fixes both arguments of the catalogue's scene call, so that its address fits a factory called
// with none.
engine::Scene* catalogueFromGiftButton() { return MiniGameMainPage::scene(kCatalogueFromScene, false); }

// Clears ids 1 to kMiniGameCount without looking at what was registered, so a game given an id
// outside that range in installRoutes would keep its route into the next session.
void uninstallRoutes() {
  QZIAPScene::setCatalogueFactory(nullptr);
  for (int id = 1; id <= kMiniGameCount; ++id) GameSwitch::registerGame(id, nullptr);
  LevelSwitch::clear();
}

// The levels of the hall's road, 1 leg .. 6 arm: the treatment, the close-up the intro opens in
// its place, the intro's picture and caption, the result scene's background.
void installLevels() {
  // Level 1 alone brings a close-up scene; the other five pass nullptr in that place.
  LevelSwitch::registerLevel(1, {&ZOL_LegSpaScene::scene, &ZOL_SelectDoneOrNot::scene, "ui_tsjm_2.png",
                                 "ui_tsjm_3.png", "ui_bg_2.jpg"});
  LevelSwitch::registerLevel(
      2, {&ZOL_BackSpaScene::scene, nullptr, "ui_tsjm_4.png", "ui_tsjm_5.png", "ui_bg_1.jpg"});
  LevelSwitch::registerLevel(
      3, {&ZOL_FaceCleanScene::scene, nullptr, "ui_tsjm_6.png", "ui_tsjm_7.png", "ui_bg_3.jpg"});
  LevelSwitch::registerLevel(
      4, {&ZOL_FootSpaScene::scene, nullptr, "ui_tsjm_8.png", "ui_tsjm_9.png", "ui_bg_4_2.jpg"});
  LevelSwitch::registerLevel(
      5, {&ZOL_HandSpaScene::scene, nullptr, "ui_tsjm_10.png", "ui_tsjm_13.png", "ui_bg_5.jpg"});
  LevelSwitch::registerLevel(
      6, {&ZOL_ArmSpaScene::scene, nullptr, "ui_tsjm_12.png", "ui_tsjm_15.png", "ui_bg_6.jpg"});
}

// The screen's aspect ratio, never smaller than 640 x 960.
engine::Size designSizeFor(const engine::Size& frame) {
  // A frame without a size yet falls back to the base design, which also keeps the divisions below
  // from dividing by zero.
  if (frame.width <= 0 || frame.height <= 0) return engine::Size(kDesignWidth, kDesignHeight);
  const float ratio = frame.width / frame.height;
  // One side stays at its base length and the other grows. A 768 x 1024 frame has ratio 0.75,
  // above 640 / 960, and gives 720 x 960; a 640 x 1136 frame is narrower and gives 640 x 1136.
  if (ratio >= kDesignWidth / kDesignHeight) return engine::Size(kDesignHeight * ratio, kDesignHeight);
  return engine::Size(kDesignWidth, kDesignWidth * (frame.height / frame.width));
}

}  // namespace

// Gives back the reference taken at launch. The pointer is still null if launch never ran or the
// listener could not be created.
GameApplication::~GameApplication() {
  if (configListener_ != nullptr) configListener_->release();
}

void GameApplication::initGLContextAttrs() {
  engine::GLContextAttrs attrs;
  attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
  attrs.depthBits = 24;
  attrs.stencilBits = 8;
  engine::Application::setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
  // What a kill left of a screenshot, a saved picture or an icon being written goes first.
  engine::sweepStaleTemporaries(engine::FileUtils::getInstance()->getWritablePath());
  engine::sweepStaleTemporaries(CustomCBImageDownload::getIconDirectory());
  QKAD::loadAD();
  AppConfig::getInstance()->doGetConfig(QKSpread::getAppVersion());
  CustomCBData::setInstalledChecker(&WeakListener::checkAppIsInstall);

  configListener_ = WeakListener::create();
  if (configListener_ != nullptr) configListener_->retain();

  engine::Director* director = engine::Director::getInstance();
  // A view that is already set is kept; one is created only when the director has none.
  if (director->getOpenGLView() == nullptr) director->setOpenGLView(engine::View::create("HelloWorld"));
  director->setDisplayStats(false);
  director->setAnimationInterval(1.0 / 60);

  engine::View* view = director->getOpenGLView();
  const engine::Size design = designSizeFor(view->getFrameSize());
  view->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::ShowAll);
  // Both globals are set before any scene is built, so layout code that reads them sees this
  // screen and not the 640 x 960 they start from.
  kSizeDevice = design;
  kMiniGameSizeDevice = design;
  engine::registerSessionService(&restoreLoadTimeSizes);
  installRoutes();

  // Settled before the title is built: either the ipad folder joins the search path or the content
  // scale drops to one half, never both.
  if (QZUtilities::isShowHighRetinaImages()) {
    engine::FileUtils::getInstance()->addSearchPath("ipad");
  } else {
    director->setContentScaleFactor(0.5f);
  }

  // The director and the shared service must get the same node: what the service hangs on it then
  // belongs to the tree the director holds apart from the running scene.
  engine::Node* overlayRoot = engine::Node::create();
  director->setNotificationNode(overlayRoot);
  GameSharedService::getGameInstance()->setNotificationRootNode(overlayRoot);

  GameSharedService::getGameInstance()->preloadSoundEffect();
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  audio->playBackgroundMusic("game.mp3", true);
  audio->setBackgroundMusicVolume(0.2f);

  engine::Scene* title = ZOL_StartScene::scene();
  // Without a title there is nothing to run, so launch reports failure before a scene starts or
  // the shortcut dialog is considered. The routes and session services registered above stay in
  // place.
  if (title == nullptr) {
    engine::logError("GameApplication: the title scene could not be built");
    return false;
  }
  director->runWithScene(title);

  // backgroundTime_ is still 0 at this point, so the time away comes out as the whole clock
  // reading.
  showAddShortcutDialog();
  return true;
}

// Only the addresses of the scene functions are stored, so no game or level is built here. Each
// game is filed under its own kGameId, and a new one needs its line here to be reachable through
// GameSwitch.
void GameApplication::installRoutes() {
  QZIAPScene::setCatalogueFactory(&catalogueFromGiftButton);
  GameSwitch::registerGame(MiniGameJumpLadderScene::kGameId, &MiniGameJumpLadderScene::scene);
  GameSwitch::registerGame(MiniGameBirdFlyScene::kGameId, &MiniGameBirdFlyScene::scene);
  GameSwitch::registerGame(MiniGameJumpScene::kGameId, &MiniGameJumpScene::scene);
  GameSwitch::registerGame(MiniGameBreakOutScene::kGameId, &MiniGameBreakOutScene::scene);
  GameSwitch::registerGame(MiniGameFindDiffScene::kGameId, &MiniGameFindDiffScene::scene);
  GameSwitch::registerGame(MiniGameSortingScene::kGameId, &MiniGameSortingScene::scene);
  GameSwitch::registerGame(MiniGameCardMemoryLayer::kGameId, &MiniGameCardMemoryLayer::scene);
  GameSwitch::registerGame(MiniGameFishingScene::kGameId, &MiniGameFishingScene::scene);
  GameSwitch::registerGame(MiniGameWhackBooLayer::kGameId, &MiniGameWhackBooLayer::scene);
  installLevels();
  // A later session starts without the routes, as a new process would.
  engine::registerSessionService(&uninstallRoutes);
}

void GameApplication::applicationDidEnterBackground() {
  engine::Director::getInstance()->stopAnimation();
  engine::log("---applicationDidEnterBackground");
  backgroundTime_ = secondsOfDay();
  inBackground_ = true;
  // A phone may end an app in the background without a word: the write is on disk before this returns.
  engine::UserDefault::getInstance()->flushAndWait();
}

// A call without a trip to the background before it is ignored, so a repeated one neither posts
// the notification nor refreshes the configuration twice.
void GameApplication::applicationWillEnterForeground() {
  if (!inBackground_) return;
  inBackground_ = false;
  engine::Director::getInstance()->startAnimation();
  engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_SHAREBUTTON_ENABLE");
  engine::log("---applicationWillEnterForeground");
  showAddShortcutDialog();
  if (configListener_ != nullptr) configListener_->refreshConfig();
}

// The comparison is strict: leaving at second 1000 and returning at 1045 shows nothing, returning
// at 1046 does.
void GameApplication::showAddShortcutDialog() {
  if (secondsOfDay() - backgroundTime_ > kShortcutAwaySeconds)
    QZAddShortcut::getInstance()->showDialog(false);
}
