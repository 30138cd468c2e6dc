// The game state that outlives a scene: overlay root node, client, finished level, mini-game stop,
// music flag, unlock states and the reward offer; wraps the level-pass and car-state keys.
// One instance per engine session: made by the first getGameInstance, dropped by Director::reset.
// It retains its screenshot node list; the notification root node is not retained.
#pragma once

#include <mutex>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefContainers.h"
#include "engine/scene/Node.h"

// 0: a stage unlock waits for a rewarded video; any other value: a video unlocks a tool.
enum UnlockStateOnVideoCompleted : int {
  UnlockStateOnVideoCompleted_Stage = 0,
  UnlockStateOnVideoCompleted_Tool = 1,
};

enum UnlockStateOnPlayMiniGames : int {
  UnlockStateOnPlayMiniGames_Stage = 0,
  UnlockStateOnPlayMiniGames_Tool = 1,
  UnlockStateOnPlayMiniGames_Tool2 = 2,
};

// Effects preloaded one per tick after start-up; null-terminated.
extern const char* const soundEffectFileNames[];

class GameSharedService : public engine::Ref {
 public:
  static GameSharedService* getGameInstance();

  // --- Overlays ---
  void setNotificationRootNode(engine::Node* node) { notificationRootNode_ = node; }
  engine::Node* getNotificationRootNode() const { return notificationRootNode_; }
  // Nothing adds to it; the pause menu shares a screenshot of these nodes.
  engine::RefVector<engine::Node>& getScreenShotNodes() { return screenShotNodes_; }

  // --- Play state, memory only ---
  void setPeopleIndex(int index) { peopleIndex_ = index; }
  int getPeopleIndex() const { return peopleIndex_; }
  void setSceneId(int id) { sceneId_ = id; }
  int getSceneId() const { return sceneId_; }
  void setMiniGameLevelIndex(int index) { miniGameLevelIndex_ = index; }
  int getMiniGameLevelIndex() const { return miniGameLevelIndex_; }
  void setIsPlayMusic(bool on) { isPlayMusic_ = on; }
  bool getIsPlayMusic() const { return isPlayMusic_; }
  void setUnlockStateOnVideoCompleted(UnlockStateOnVideoCompleted state) { videoUnlockState_ = state; }
  void setUnlockStateOnPlayMiniGames(UnlockStateOnPlayMiniGames state) { miniGameUnlockState_ = state; }
  void resetPart() {}
  void resetAll() { peopleIndex_ = 0; }

  // --- Persisted progress (keys in StoreKeys.h) ---
  void setIsPassLevelFirst(bool passed, int client);
  void setIsPassLevelSecond(bool passed, int client);
  void setIsPassLevelThird(bool passed, int client);
  void setIsPassLevelFourth(bool passed, int client);
  void setIsPassLevelFifth(bool passed, int client);
  void setIsPassLevelSixth(bool passed, int client);
  void setIsPassLevelSeventh(bool passed, int client);
  // The same by level number, for the scenes that know only theirs; false (logged) outside 1..7.
  bool setIsPassLevel(int level, bool passed, int client);
  bool getIsPassLevelFirst(int client) const;
  bool getIsPassLevelSecond(int client) const;
  bool getIsPassLevelThird(int client) const;
  bool getIsPassLevelFourth(int client) const;
  bool getIsPassLevelFifth(int client) const;
  bool getIsPassLevelSixth(int client) const;
  bool getIsPassLevelSeventh(int client) const;
  // The car's state on a client's route: 0 at the start, the level of the sign it is at, or 13 + k
  // at stop k (1 to 4). What the store holds beyond 0..kMaxCarState reads as the nearer end.
  static constexpr int kMaxCarState = 17;
  void setLevelIndexCarIn(int state, int client);
  int getlevelIndexCarIn(int client) const;
  // Whether the client has won mini-game stop 1..4; the win is flushed at once.
  bool getIsStopWon(int stop, int client) const;
  void setIsStopWon(int stop, int client);
  // The newest client the hall has opened, read within 1..clientCount; the write waits for the
  // store's next flush.
  int getCurrentPersonIndex(int clientCount) const;
  void setCurrentPersonIndex(int client);
  int getResultPicture() const;  // the result scene's picture number; nothing writes it
  // A bool key set for good (a tool or prize unlocked, by a StoreKeys name); flushed at once.
  bool getIsUnlocked(const std::string& key) const;
  void setUnlocked(const std::string& key);

  // --- Sounds: "game.mp3" at once, then one effect every 0.1 s on the director's scheduler ---
  void preloadSoundEffect();
  void _preloadSoundEffect(float dt);

  // --- Rewarded video ---
  // Safe from any thread: only hands _onVideoCompleted to the engine thread's next frame.
  void onVideoCompleted();
  void _onVideoCompleted(float dt);
  // Engine thread; next frame. Nothing sets the reward kind, so these are never reached in play.
  void addCoins();
  void _addCoins(float dt);
  void onUnityAdsVideoCompleted();
  void _onUnityAdsVideoCompleted(float dt);

  // --- Reward offer from the Java side, any thread; nothing reads it ---
  void setPreparedForRewardDownload(bool prepared);
  void setRewardInfoCorrect(bool correct);
  void setRewardIconUrl(const char* text);
  void setRewardAppName(const char* text);
  void setRewardAppID(const char* text);
  void setRewardAppUrl(const char* text);
  void setRewardAppLocalUrl(const char* text);
  // A consistent copy of the offer, for whoever needs to read it back.
  struct RewardOffer {
    bool prepared = false;
    bool infoCorrect = false;
    std::string iconUrl, appName, appId, appUrl, appLocalUrl;
  };
  RewardOffer getRewardOffer() const;

 public:
  GameSharedService() = default;  // use getGameInstance()

 private:
  void setRewardText(std::string& field, const char* text, const char* what);

  engine::Node* notificationRootNode_ = nullptr;  // not retained
  int preloadCursor_ = 0;                         // next entry of soundEffectFileNames
  engine::RefVector<engine::Node> screenShotNodes_;
  int rewardKind_ = 0;              // 1 unlock item, 2 coins
  mutable std::mutex rewardMutex_;  // the Java side may write the offer from more than one thread
  bool rewardPrepared_ = false;
  bool rewardInfoCorrect_ = false;
  std::string rewardIconUrl_;
  std::string rewardAppName_;
  std::string rewardAppId_;
  std::string rewardAppUrl_;
  std::string rewardAppLocalUrl_;
  bool isPlayMusic_ = true;
  int sceneId_ = 0;             // level just finished: 1 leg .. 6 arm
  int peopleIndex_ = 1;         // client 1 to 4 being played
  int miniGameLevelIndex_ = 0;  // hall stop 1 to 4 being played
  UnlockStateOnVideoCompleted videoUnlockState_ = UnlockStateOnVideoCompleted_Tool;
  UnlockStateOnPlayMiniGames miniGameUnlockState_ = UnlockStateOnPlayMiniGames_Tool;
};
