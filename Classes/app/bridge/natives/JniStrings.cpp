/*
 * Converts texts between Java strings and the library's UTF-8, passing through UTF-16 buffers in
 * both directions. Lengths travel as counts of units, since JNI does not promise a terminator
 * after the characters it lends.
 */
#include "app/bridge/natives/JniStrings.h"

#include "engine/base/Log.h"
#include "engine/base/TextEncoding.h"

namespace QZBridge {

std::string stringFromJava(JNIEnv* env, jstring text, const char* what) {
  if (text == nullptr) {
    engine::log("Java side: null %s, taken as \"\"", what);
    return std::string();
  }
  if (env == nullptr) {
    engine::logError("Java side: %s came without a JNI environment, taken as \"\"", what);
    return std::string();
  }
  const jsize length = env->GetStringLength(text);
  // From here until the release below the VM lends these characters, so once the pointer is not
  // null no return may come between the two calls.
  const jchar* chars = env->GetStringChars(text, nullptr);
  if (chars == nullptr) {
    // Out of memory: the VM has an exception pending, which the Java caller receives.
    engine::logError("Java side: the characters of %s could not be read, taken as \"\"", what);
    return std::string();
  }
  static_assert(sizeof(char16_t) == sizeof(jchar), "jchar is a UTF-16 unit");
  std::string out = engine::utf16ToUtf8(reinterpret_cast<const char16_t*>(chars),
                                        length > 0 ? static_cast<size_t>(length) : 0);
  env->ReleaseStringChars(text, chars);
  return out;
}

jstring stringToJava(JNIEnv* env, const std::string& text) {
  if (env == nullptr) {
    engine::logError("Java side: no JNI environment to hand a text back");
    return nullptr;
  }
  const std::u16string units = engine::utf8ToUtf16(text);
  // NewString copies the units, so the local buffer may go when this returns.
  return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

}  // namespace QZBridge
