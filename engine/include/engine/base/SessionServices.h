// Services that live for one engine session (texture and frame caches, key-value store, audio,
// notification centre...). Each registers (from any thread) how to destroy itself when it is first created;
// Director::reset destroys them in reverse order of creation, after the scenes are gone.
#pragma once

namespace engine {

void registerSessionService(void (*destroy)());
void destroySessionServices();

}  // namespace engine
