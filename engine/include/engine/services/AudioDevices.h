// The audio devices a host can pick at start-up. Defined in the backends library; the silent one
// lives in AudioDevice.h.
#pragma once

#include <memory>

#include "engine/services/AudioDevice.h"

namespace engine {

// SDL_mixer output. Never null: when no sound device opens it logs once and stays silent.
std::unique_ptr<AudioDevice> createSdlMixerAudioDevice();

}  // namespace engine
