// What each fuzzer does with one input, shared by the libFuzzer programs (FuzzerMain.cpp) and by
// the test that replays fuzz/corpus/. Each target expects a running headless engine session: a
// director with a renderer and a writable directory of its own (FuzzSession or a TestDriver).
// A broken invariant is reported through the failure handler: by default it aborts, so that
// libFuzzer keeps the input; the replay test turns it into a test failure.
#pragma once

#include <string>

namespace fuzz {

using FailureHandler = void (*)(const char* target, const char* what);
// Null restores the default (print and abort).
void setFailureHandler(FailureHandler handler);
void check(bool ok, const char* target, const char* what);

// The remote configuration's parse-and-apply step (document and cross-promotion list), with
// the raw text cached in the store.
void configParse(const std::string& input);
// The version document's handling, as its response handler does it.
void configVersion(const std::string& input);
// The key-value store loading the input as its file, then a flush that must load back.
void storeLoad(const std::string& input);
// The property-list reader, then the result as a particle effect: run and drawn.
void propertyList(const std::string& input);
// The placeholder catalogue's parse and a stand-in picture for the first listed name.
void placeholderList(const std::string& input);
// UTF-8 and UTF-16 conversions, the input read as both.
void textEncoding(const std::string& input);
// The input as a bitmap font's .fnt beside the shipped one: a label laid out in each alignment,
// wrapped and drawn.
void bitmapFont(const std::string& input);
// The input as a language file (en.txt, jp.txt): its entries, written out and read back.
void languageFile(const std::string& input);
// The input as the sound placeholder list (sounds.txt), with the tones of the first name.
void soundList(const std::string& input);
// A skeleton file with its atlas (atlas text, NUL, JSON), posed, animated and drawn headless.
void skeletonJson(const std::string& input);

}  // namespace fuzz
