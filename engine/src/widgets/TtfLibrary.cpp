/*
 * Loads SDL_ttf by name at run time, fills a table with its functions and initialises it before
 * the table is handed out.
 */
#include "widgets/TtfLibrary.h"

#include <SDL.h>

#include "base/SharedLibrary.h"

namespace engine {

const TtfLibrary* TtfLibrary::get(std::string& error) {
  // The soname of the SDL_ttf the build compiles against.
  return openOnce<TtfLibrary>(
      "libSDL2_ttf-2.0.so.0",
      [](SharedLibrary& so, TtfLibrary& l) {
        // Looked up by string, so the compiler cannot check that a name belongs to its pointer's
        // type.
        so.bind("TTF_Init", l.init);
        so.bind("TTF_WasInit", l.wasInit);
        so.bind("TTF_OpenFont", l.openFont);
        so.bind("TTF_CloseFont", l.closeFont);
        so.bind("TTF_SetFontHinting", l.setFontHinting);
        so.bind("TTF_FontLineSkip", l.fontLineSkip);
        so.bind("TTF_SizeUTF8", l.sizeUtf8);
        so.bind("TTF_GlyphIsProvided32", l.glyphIsProvided32);
        so.bind("TTF_RenderUTF8_Blended", l.renderUtf8Blended);
        so.bind("TTF_RenderUTF8_Blended_Wrapped", l.renderUtf8BlendedWrapped);
      },
      [](const TtfLibrary& l) {
        // Initialises only if that has not been done yet; an empty string means success.
        return l.wasInit() || l.init() == 0 ? std::string()
                                            : std::string("TTF_Init failed: ") + SDL_GetError();
      },
      error);
}

}  // namespace engine
