// The real Java side: the Java bridge backend over JNI, for a library loaded by a Java VM (or a
// test that created one). Only the game's JNI export file and the JNI tests include this header,
// since it needs <jni.h>; everything else talks to engine/services/JavaBridge.h.
//
// Limits:
// - Static methods only, and only the types JavaBridge carries (Z, I, F, String; V results).
// - Texts cross as modified UTF-8 (NewStringUTF / GetStringUTFChars), converted from and to
//   standard UTF-8 here, so characters outside the BMP and embedded NULs survive. Bytes that are
//   not UTF-8 become U+FFFD.
// - Classes found once stay cached as global references for the life of the process; a class
//   that is not found is asked for again at the next lookup.
//
// Threads: a call may come from any thread. A thread that is not attached to the VM is attached
// on its first call and detached again when it exits. Class lookups from such threads go through
// the class loader cached at set-up (the loader of `appClassPath`, found on the calling Java
// thread), because FindClass there only sees the system class loader.
//
// Java exceptions raised by a lookup or a call are written to the log and cleared; the lookup then
// fails, or the call answers false / 0 / "". A null String result answers "" with a log line.
#pragma once

#include <jni.h>

namespace engine {

// What the game's JNI_OnLoad calls (this static library does not define JNI_OnLoad itself):
// installs the JNI backend on `vm` and answers the JNI version to return to the VM.
// `appClassPath` (e.g. "com/example/app/Bridge") names a class of the app, looked up on this
// thread to cache it and its class loader; null skips that.
jint jniOnLoad(JavaVM* vm, const char* appClassPath);

// The same for a VM created by the program itself (tests), from a thread attached to it. A null
// VM puts the "none" backend back. False when `appClassPath` was given and not found (the backend
// is installed all the same).
bool setJavaVM(JavaVM* vm, const char* appClassPath = nullptr);
JavaVM* javaVM();  // the VM last set, or null

// The calling thread's JNI environment, attaching the thread when needed. Null without a VM.
JNIEnv* currentJniEnv();

}  // namespace engine
