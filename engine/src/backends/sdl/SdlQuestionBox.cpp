/*
 * Draws a modal yes/no panel with SDL and turns raw input into an answer. The blocking loop draws
 * and presents a frame, takes one event and stops at the first that yields a yes or a no. Drawing
 * recomputes the rectangles from the current output size, and hit tests use those same rectangles,
 * so a frame has to be drawn before a pointer can hit a button. Presses are remembered as state
 * and judged on release. Text textures are made on first use and kept until the box dies.
 */
#include "backends/sdl/SdlQuestionBox.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "widgets/SystemFonts.h"
#include "widgets/TtfLibrary.h"

namespace engine {
namespace {

// SDL counts the left and top edges as inside and the right and bottom as outside; an empty
// rectangle contains no point.
bool inside(const SDL_Rect& r, SDL_Point p) { return SDL_PointInRect(&p, &r) == SDL_TRUE; }

void fill(SDL_Renderer* r, const SDL_Rect& box, SDL_Color c) {
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  SDL_RenderFillRect(r, &box);
}

// The texture centred in the box, tinted.
void put(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect& box, SDL_Color tint) {
  if (t == nullptr) return;
  int w = 0, h = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
  const SDL_Rect at{box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
  SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
  SDL_RenderCopy(r, t, nullptr, &at);
}

}  // namespace

SdlQuestionBox::SdlQuestionBox(SDL_Renderer* renderer, std::string title, std::string message)
    : renderer_(renderer), title_(std::move(title)), message_(std::move(message)) {}

// The textures belong to the borrowed renderer, so it must outlive the box.
SdlQuestionBox::~SdlQuestionBox() {
  for (SDL_Texture* t : {titleText_, messageText_, yesText_, noText_})
    if (t != nullptr) SDL_DestroyTexture(t);
}

void SdlQuestionBox::layout() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  // Example: a 1000x800 output gives pw 800 and ph min(320, 600) = 320, so the panel starts at
  // (100, 240). The pw * 3 / 4 bound keeps the panel from growing tall in a narrow window.
  const int pw = std::max(1, w * 4 / 5), ph = std::max(1, std::min(h * 2 / 5, pw * 3 / 4));
  panel_ = SDL_Rect{(w - pw) / 2, (h - ph) / 2, pw, ph};
  const int bw = pw * 2 / 5, bh = std::max(1, ph / 4), gap = pw / 15;
  const int by = panel_.y + ph - bh - ph / 10;
  no_ = SDL_Rect{panel_.x + gap, by, bw, bh};
  yes_ = SDL_Rect{panel_.x + pw - gap - bw, by, bw, bh};
}

// Size and wrap count only until a texture exists; later calls return the cached one whatever they
// pass. A failure leaves the cache null, so the next draw tries again.
SDL_Texture* SdlQuestionBox::text(SDL_Texture*& cache, const std::string& words, int size, int wrap) {
  if (cache != nullptr || words.empty()) return cache;
  std::string why;
  const TtfLibrary* ttf = TtfLibrary::get(why);
  TTF_Font* font = ttf != nullptr ? ttf->openFont(kSystemFontFile, std::max(6, size)) : nullptr;
  if (font == nullptr) {
    log("window: no font for the question box (%s); the buttons are green yes and red no",
        ttf != nullptr ? SDL_GetError() : why.c_str());
    return nullptr;
  }
  SDL_Surface* s = ttf->renderUtf8BlendedWrapped(font, words.c_str(), SDL_Color{255, 255, 255, 255},
                                                 static_cast<Uint32>(std::max(1, wrap)));
  ttf->closeFont(font);
  if (s == nullptr) return nullptr;
  cache = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  return cache;
}

void SdlQuestionBox::draw() {
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_Rect viewport, clip;
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_RenderGetClipRect(renderer_, &clip);
  const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetScale(renderer_, 1, 1);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);

  layout();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 45, 45, 52, 255);
  SDL_RenderClear(renderer_);
  const int edge = std::max(2, panel_.w / 120);
  fill(renderer_, SDL_Rect{panel_.x - edge, panel_.y - edge, panel_.w + 2 * edge, panel_.h + 2 * edge},
       SDL_Color{20, 20, 24, 255});
  fill(renderer_, panel_, SDL_Color{238, 238, 242, 255});
  fill(renderer_, yes_, kYesColor);
  fill(renderer_, no_, kNoColor);

  // With a panel 320 high the text size is 35 and the title box 52 high; the message gets what
  // remains between the title and the buttons.
  const int size = std::max(8, panel_.h / 9);
  const int pad = panel_.w / 15;
  const SDL_Rect titleBox{panel_.x, panel_.y + pad / 2, panel_.w, size * 3 / 2};
  const SDL_Rect messageBox{panel_.x + pad, titleBox.y + titleBox.h, panel_.w - 2 * pad,
                            yes_.y - titleBox.y - titleBox.h};
  const SDL_Color ink{30, 30, 36, 255}, white{255, 255, 255, 255};
  put(renderer_, text(titleText_, title_, size, panel_.w), titleBox, SDL_Color{90, 90, 100, 255});
  put(renderer_, text(messageText_, message_, size * 5 / 4, messageBox.w), messageBox, ink);
  put(renderer_, text(yesText_, "Yes (Y)", size, yes_.w), yes_, white);
  put(renderer_, text(noText_, "No (N)", size, no_.w), no_, white);

  // The target goes back first, because SDL changes viewport, clip and scale along with it. Scale
  // comes before the two rectangles, which SDL reads and sets in scaled units.
  SDL_SetRenderTarget(renderer_, target);
  SDL_RenderSetScale(renderer_, sx, sy);
  SDL_RenderSetViewport(renderer_, &viewport);
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
}

SDL_Point SdlQuestionBox::toOutput(float windowX, float windowY) const {
  int ow = 0, oh = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  if (window != nullptr) SDL_GetWindowSize(window, &ww, &wh);
  // A renderer of a surface, or a window of no size: its units are the output's.
  if (ww <= 0 || wh <= 0) return SDL_Point{static_cast<int>(windowX), static_cast<int>(windowY)};
  // Where the output has more pixels than the window has units, 800 against 1600 say, a click at x
  // 100 becomes pixel 200.
  return SDL_Point{static_cast<int>(windowX * ow / ww), static_cast<int>(windowY * oh / wh)};
}

std::optional<bool> SdlQuestionBox::answer(const SDL_Event& e) {
  auto buttonAt = [this](SDL_Point p) { return inside(yes_, p) ? 1 : inside(no_, p) ? -1 : 0; };
  switch (e.type) {
    case SDL_KEYDOWN: {
      const SDL_Keycode k = e.key.keysym.sym;
      const bool known = k == SDLK_y || k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_n ||
                         k == SDLK_ESCAPE || k == SDLK_AC_BACK;
      // Repeats are ignored, so a key already held when the box opened cannot count as pressed
      // here.
      if (known && !e.key.repeat) pressedKey_ = k;
      return std::nullopt;
    }
    case SDL_KEYUP: {
      const SDL_Keycode k = e.key.keysym.sym;
      // Only the latest known key pressed counts: after Y then N go down, releasing Y does nothing
      // and releasing N answers no.
      if (k != pressedKey_) return std::nullopt;
      pressedKey_ = SDLK_UNKNOWN;
      return k == SDLK_y || k == SDLK_RETURN || k == SDLK_KP_ENTER;
    }
    case SDL_MOUSEBUTTONDOWN:
      // A finger's copy as a mouse is answered by the finger itself.
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        pressedButton_ = buttonAt(toOutput(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return std::nullopt;
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      return release(buttonAt(toOutput(static_cast<float>(e.button.x), static_cast<float>(e.button.y))));
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
      int ow = 0, oh = 0;
      SDL_GetRendererOutputSize(renderer_, &ow, &oh);
      // SDL gives finger positions as fractions of the window, so they scale by the output size
      // directly, without toOutput.
      const int at =
          buttonAt(SDL_Point{static_cast<int>(e.tfinger.x * ow), static_cast<int>(e.tfinger.y * oh)});
      if (e.type == SDL_FINGERUP) return release(at);
      pressedButton_ = at;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::optional<bool> SdlQuestionBox::release(int button) {
  const int down = pressedButton_;
  pressedButton_ = 0;
  // A press on Yes (1) let go on No (-1) gives nothing. The test for 0 keeps a press and release
  // outside both buttons from matching as equal.
  if (button == 0 || button != down) return std::nullopt;
  return button > 0;
}

bool SdlQuestionBox::ask() {
  for (;;) {
    draw();
    SDL_RenderPresent(renderer_);
    SDL_Event e;
    // A timeout redraws now and then: a window uncovered or resized shows the box again.
    if (SDL_WaitEventTimeout(&e, 250) == 0) continue;
    if (e.type == SDL_QUIT) {
      // Returning right after the push matters: another turn of this loop would take the quit out
      // of the queue again.
      SDL_PushEvent(&e);
      return false;
    }
    // Events that give no answer are dropped here and the box is redrawn.
    if (std::optional<bool> a = answer(e)) return *a;
  }
}

}  // namespace engine
