// The VM calls this when it loads the game's library: calls from the game into the Java side go
// through that VM from here on. The class is the one that carries the game's Java calls; looking
// it up now, on the loading thread, keeps the app's class loader for the game's other threads.
#include <jni.h>

#include "engine/services/JniJavaBackend.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  return engine::jniOnLoad(vm, "com/tessel/velto/template/QKJni");
}
