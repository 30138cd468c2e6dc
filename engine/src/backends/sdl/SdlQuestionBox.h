// The yes/no question a window asks in itself where the system's question box cannot open (an X
// server without core fonts, a video driver without boxes): the message over the dimmed window
// with a Yes and a No button. A click or a finger released on the button it went down on answers;
// so does Y or Return (yes) and N or Escape (no), on the key's release, so that neither half of a
// key press reaches the game. Closing the window answers no and leaves the quit queued, so the
// game still ends as a closed window does. It borrows the renderer for the question's length and
// gives back its target, viewport, clip and scale.
// Limits:
// - the game's last frame is not kept under the box: the window is a flat dark grey around it;
// - text draws in DejaVu Sans; without it the buttons are told apart by colour (green yes, red no).
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace engine {

class SdlQuestionBox {
 public:
  SdlQuestionBox(SDL_Renderer* renderer, std::string title, std::string message);
  ~SdlQuestionBox();
  SdlQuestionBox(const SdlQuestionBox&) = delete;
  SdlQuestionBox& operator=(const SdlQuestionBox&) = delete;

  // Draws the box and waits for the answer.
  bool ask();

  // One frame of the box, not presented.
  void draw();
  // The answer an event gives, if it gives one. Key and button presses are remembered until
  // their release.
  std::optional<bool> answer(const SDL_Event& e);
  // In the renderer's output pixels, as laid out by the last draw.
  SDL_Rect yesButton() const { return yes_; }
  SDL_Rect noButton() const { return no_; }

  static constexpr SDL_Color kYesColor{50, 160, 80, 255};
  static constexpr SDL_Color kNoColor{190, 60, 60, 255};

 private:
  void layout();
  SDL_Point toOutput(float windowX, float windowY) const;  // window units to output pixels
  std::optional<bool> release(int button);                 // the pointer let go over a button (or 0)
  // A text texture (white, tinted when drawn), made once; null without a font.
  SDL_Texture* text(SDL_Texture*& cache, const std::string& words, int size, int wrap);

  SDL_Renderer* renderer_;  // borrowed
  std::string title_, message_;
  SDL_Rect panel_{}, yes_{}, no_{};
  SDL_Texture* titleText_ = nullptr;
  SDL_Texture* messageText_ = nullptr;
  SDL_Texture* yesText_ = nullptr;
  SDL_Texture* noText_ = nullptr;
  SDL_Keycode pressedKey_ = SDLK_UNKNOWN;  // down while the box is up
  int pressedButton_ = 0;                  // 1 yes, -1 no: the button the pointer went down on
};

}  // namespace engine
