/*
 * Opens the SDL_mixer shared library at run time and fills a table of function pointers from its
 * symbols, which the audio device then calls through. A further mixer function needs both a field
 * in MixerLibrary and a bind under its symbol name.
 */
#include "backends/sdl/MixerLibrary.h"

#include "base/SharedLibrary.h"

namespace engine {

const MixerLibrary* MixerLibrary::get(std::string& error) {
  // The soname of the SDL_mixer the build compiles against.
  return openOnce<MixerLibrary>(
      "libSDL2_mixer-2.0.so.0",
      [](SharedLibrary& so, MixerLibrary& l) {
        so.bind("Mix_Init", l.init);
        so.bind("Mix_Quit", l.quit);
        so.bind("Mix_OpenAudio", l.openAudio);
        so.bind("Mix_CloseAudio", l.closeAudio);
        so.bind("Mix_AllocateChannels", l.allocateChannels);
        so.bind("Mix_LoadMUS", l.loadMusic);
        // The RW loaders read from an SDL_RWops stream, which lets the device load sounds held in
        // memory as well as files.
        so.bind("Mix_LoadMUS_RW", l.loadMusicRw);
        so.bind("Mix_FreeMusic", l.freeMusic);
        so.bind("Mix_PlayMusic", l.playMusic);
        so.bind("Mix_HaltMusic", l.haltMusic);
        so.bind("Mix_PauseMusic", l.pauseMusic);
        so.bind("Mix_ResumeMusic", l.resumeMusic);
        so.bind("Mix_VolumeMusic", l.volumeMusic);
        so.bind("Mix_LoadWAV_RW", l.loadWavRw);
        so.bind("Mix_FreeChunk", l.freeChunk);
        so.bind("Mix_PlayChannelTimed", l.playChannelTimed);
        so.bind("Mix_HaltChannel", l.haltChannel);
        so.bind("Mix_Playing", l.playing);
        so.bind("Mix_GroupAvailable", l.groupAvailable);
        so.bind("Mix_Volume", l.volume);
        so.bind("Mix_SetPanning", l.setPanning);
        so.bind("Mix_Pause", l.pause);
        so.bind("Mix_Resume", l.resume);
      },
      nullptr, error);
}

}  // namespace engine
