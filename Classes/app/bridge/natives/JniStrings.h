// Texts across the native methods: Java strings are read as UTF-16 and turned into the library's
// UTF-8 texts, and the library's texts go back as new Java strings built from UTF-16, so no text
// depends on the VM's modified UTF-8. Unpaired surrogates and bytes that are not UTF-8 become
// U+FFFD. Any thread; nothing here keeps a reference.
#pragma once

#include <jni.h>

#include <string>

namespace QZBridge {

// The text of a Java string; a null string (or a missing environment) is "" with a log line
// naming `what`. The string's characters are released before this returns.
std::string stringFromJava(JNIEnv* env, jstring text, const char* what);

// A new local Java string; null without an environment (logged) or when the VM is out of memory
// (its exception is left pending for the Java caller).
jstring stringToJava(JNIEnv* env, const std::string& text);

}  // namespace QZBridge
