// The window's own yes/no question, for when the system's box cannot open: what it draws, which
// events answer it, and the window asking in itself once the system's box is made to fail.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <set>
#include <string>

#include "backends/sdl/SdlQuestionBox.h"
#include "backends/sdl/SdlWindow.h"
#include "engine/base/Log.h"
#include "engine/base/Types.h"
#include "engine/services/Device.h"
#include "engine/testing/EngineTest.h"

namespace {

using engine::SdlQuestionBox;

SDL_Event key(Uint32 type, SDL_Keycode k) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  return e;
}

SDL_Event click(Uint32 type, SDL_Point at) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = 0;
  e.button.x = at.x;
  e.button.y = at.y;
  return e;
}

SDL_Point middle(const SDL_Rect& r) { return SDL_Point{r.x + r.w / 2, r.y + r.h / 2}; }

// A software renderer on a surface of its own.
class Engine_QuestionBox : public engine::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 400, 600, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface_, nullptr);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr);
  }
  void TearDown() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    EngineTest::TearDown();
  }
  SDL_Color at(int x, int y) const {
    const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
  }
  // Distinct colours in a box: one for a flat fill, more where text is drawn.
  std::size_t colours(const SDL_Rect& r) const {
    std::set<Uint32> seen;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) {
        const SDL_Color c = at(x, y);
        seen.insert(Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b);
      }
    return seen.size();
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

bool same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace

TEST_F(Engine_QuestionBox, DrawsTheMessageAndTwoButtonsToldApart) {
  SdlQuestionBox box(renderer_, "Exit", "Do you want to leave the game?");
  box.draw();
  const SDL_Rect yes = box.yesButton(), no = box.noButton();
  ASSERT_GT(yes.w, 40);
  EXPECT_FALSE(SDL_HasIntersection(&yes, &no));
  EXPECT_TRUE(same(at(yes.x + 2, yes.y + 2), SdlQuestionBox::kYesColor));
  EXPECT_TRUE(same(at(no.x + 2, no.y + 2), SdlQuestionBox::kNoColor));
  // Each button says what it is; the message stands above them.
  EXPECT_GT(colours(yes), 3u);
  EXPECT_GT(colours(no), 3u);
  const SDL_Rect message{no.x, no.y - 120, yes.x + yes.w - no.x, 110};
  EXPECT_GT(colours(message), 3u);
}

TEST_F(Engine_QuestionBox, AKeyOrAClickAnswersOnItsRelease) {
  SdlQuestionBox box(renderer_, "Exit", "Leave?");
  box.draw();
  const SDL_Point yes = middle(box.yesButton()), no = middle(box.noButton());
  struct Case {
    const char* name;
    SDL_Event down, up;
    std::optional<bool> answer;
  } cases[] = {
      {"Y", key(SDL_KEYDOWN, SDLK_y), key(SDL_KEYUP, SDLK_y), true},
      {"Return", key(SDL_KEYDOWN, SDLK_RETURN), key(SDL_KEYUP, SDLK_RETURN), true},
      {"N", key(SDL_KEYDOWN, SDLK_n), key(SDL_KEYUP, SDLK_n), false},
      {"Escape", key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYUP, SDLK_ESCAPE), false},
      {"another key", key(SDL_KEYDOWN, SDLK_a), key(SDL_KEYUP, SDLK_a), std::nullopt},
      // The release of the Escape that opened the question, pressed before it.
      {"a release alone", key(SDL_KEYUP, SDLK_a), key(SDL_KEYUP, SDLK_ESCAPE), std::nullopt},
      {"click yes", click(SDL_MOUSEBUTTONDOWN, yes), click(SDL_MOUSEBUTTONUP, yes), true},
      {"click no", click(SDL_MOUSEBUTTONDOWN, no), click(SDL_MOUSEBUTTONUP, no), false},
      {"down on yes, up on no", click(SDL_MOUSEBUTTONDOWN, yes), click(SDL_MOUSEBUTTONUP, no), std::nullopt},
      {"beside the buttons", click(SDL_MOUSEBUTTONDOWN, {5, 5}), click(SDL_MOUSEBUTTONUP, {5, 5}),
       std::nullopt},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(box.answer(c.down), std::nullopt);
    EXPECT_EQ(box.answer(c.up), c.answer);
  }
}

// On SDL's dummy video driver, with the system's box made to fail: the window asks in itself.
TEST_F(Engine_QuestionBox, TheWindowAsksInItselfWhenTheSystemBoxCannotOpen) {
  const char* video = std::getenv("SDL_VIDEODRIVER");
  const std::string before = video ? video : "";
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::open("spa", engine::Size(200, 300), 1);
  ASSERT_TRUE(window);
  window->setSystemBox([](const SDL_MessageBoxData*, int*) { return SDL_SetError("no core fonts"); });

  struct Case {
    SDL_Keycode k;
    bool yes;
  } cases[] = {{SDLK_y, true}, {SDLK_ESCAPE, false}};
  for (const Case& c : cases) {
    SDL_Event down = key(SDL_KEYDOWN, c.k), up = key(SDL_KEYUP, c.k);
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    EXPECT_EQ(engine::Device::askYesNo("Do you want to leave the game?", "Exit"), c.yes);
  }
  EXPECT_TRUE(driver().logContains("the question box cannot open (no core fonts); asking in the window"));

  // Closed while asking: no, and the quit is still there for the game.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(engine::Device::askYesNo("Leave?", "Exit"));
  EXPECT_FALSE(window->pumpEvents());

  window.reset();
  if (before.empty())
    unsetenv("SDL_VIDEODRIVER");
  else
    setenv("SDL_VIDEODRIVER", before.c_str(), 1);
}
