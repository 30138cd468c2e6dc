// The daily-bonus button: shows the time left until the next bonus and glows once it is ready.
// Its bonus picture, countdown label and glow are its own children. It observes
// "NOTIFICATION_BONUSBUTTON_REFRESH" and refreshes every 0.1 s only while it is on stage; the tap
// target is not retained (the creator keeps it alive).
#pragma once

#include <string>

#include "engine/widgets/MenuItem.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class VQBonusMenuItem : public engine::MenuItemImage {
 public:
  // Null when a picture cannot be loaded.
  static VQBonusMenuItem* create(const char* normalImage, const char* selectedImage,
                                 const char* disabledImage, engine::Ref* target,
                                 engine::SEL_MenuHandler selector);

  // --- Countdown ---
  // 0, or -1 when the device clock is earlier than the stored countdown start; `remaining` gets the
  // seconds left. The first call of an installation starts the countdown and the reminders.
  int getLastTimeCountdown(unsigned& remaining);
  // "hh:mm:ss"; hours are not wrapped (86400 gives "24:00:00").
  std::string formatlastTime(unsigned seconds);
  void refresh(float dt);

  // --- State ---
  void setEnabled(bool enabled) override;  // plus the glow
  void bonusButtonRefresh(engine::Ref* sender);

  // --- Scene graph ---
  void onEnter() override;
  void onExit() override;

  static constexpr int kGlowTag = 100;

 public:
  VQBonusMenuItem() = default;  // use create()

 private:
  void placeBonusPictureAtRest();

  engine::Sprite* bonusSprite_ = nullptr;  // child, made at the first entry
  engine::Label* timeLabel_ = nullptr;     // child, made at the first entry
  float layoutScale_ = 1.0f;
  bool refreshScheduled_ = false;
};
