// SDL_ttf, opened when the first text is laid out instead of at program start: it brings
// FreeType, HarfBuzz and their own libraries, which a run that draws no text never uses. Opened
// at most once a process, from any thread.
// Limits: an SDL_ttf that cannot be opened, or lacks one of the functions below, is never
// retried; text then has no font (logged once by its user) and draws nothing.
#pragma once

#include <SDL_ttf.h>

#include <string>

namespace engine {

struct TtfLibrary {
  int (*init)();
  int (*wasInit)();
  TTF_Font* (*openFont)(const char* file, int pointSize);
  void (*closeFont)(TTF_Font* font);
  void (*setFontHinting)(TTF_Font* font, int hinting);
  int (*fontLineSkip)(const TTF_Font* font);
  int (*sizeUtf8)(TTF_Font* font, const char* text, int* w, int* h);
  int (*glyphIsProvided32)(TTF_Font* font, Uint32 ch);
  SDL_Surface* (*renderUtf8Blended)(TTF_Font* font, const char* text, SDL_Color fg);
  SDL_Surface* (*renderUtf8BlendedWrapped)(TTF_Font* font, const char* text, SDL_Color fg, Uint32 wrapLength);

  // Opened and initialised (TTF_Init) on the first call; null when that failed, with the reason
  // in `error`.
  static const TtfLibrary* get(std::string& error);
};

}  // namespace engine
