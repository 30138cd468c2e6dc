// Every input kept under fuzz/corpus/ (seeds and the inputs that once crashed a fuzzer) goes
// through its target again in the plain and the sanitized suite, so that a mended fault stays
// mended without a fuzzing run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "engine/testing/EngineTest.h"
#include "targets/FuzzTargets.h"

#ifndef SPA_FUZZ_CORPUS_DIR
#define SPA_FUZZ_CORPUS_DIR "fuzz/corpus"
#endif

namespace {

// Pairs a folder of kept inputs with the function that consumes them. The function takes a whole
// file as one string and returns nothing, so a failed check reaches the test through the handler
// installed in SetUp.
struct Harness {
  const char* folder;  // under fuzz/corpus/
  void (*run)(const std::string& input);
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Harness.
// Without it a parameter would print as raw bytes, which here are pointer values.
void PrintTo(const Harness& harness, std::ostream* out) { *out << harness.folder; }

// A global because the failure handler is a plain function pointer and cannot capture the file
// name.
std::string gInput;  // the file being replayed, for the failure message

// ADD_FAILURE does not end the test, so one failing input does not keep replay from going on to
// the next.
void recordFailure(const char* target, const char* what) {
  ADD_FAILURE() << target << " on " << gInput << ": " << what;
}

std::vector<std::string> corpus(const std::string& folder) {
  std::vector<std::string> files;
  // Looks at one level only, and this overload throws if the folder does not exist.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(SPA_FUZZ_CORPUS_DIR) + "/" + folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  // Directory order is unspecified; sorting gives each run the same sequence of inputs.
  std::sort(files.begin(), files.end());
  return files;
}

std::string contents(const std::string& path) {
  // Binary mode keeps the bytes as stored, with no line-ending translation on any platform.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CorpusReplay : public engine::test::EngineTest {
 protected:
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions options;
    options.draw = false;
    return options;
  }
  void SetUp() override {
    EngineTest::SetUp();
    fuzz::setFailureHandler(recordFailure);
  }
  void TearDown() override {
    fuzz::setFailureHandler(nullptr);
    EngineTest::TearDown();
  }
  void replay(const Harness& harness) {
    const std::vector<std::string> files = corpus(harness.folder);
    // An empty folder fails here; otherwise the loop would run nothing and the test would pass.
    ASSERT_FALSE(files.empty()) << "no seeds in " << harness.folder;
    for (const std::string& file : files) {
      // Must come before the run, since recordFailure reads it while the target is still working.
      gInput = file;
      harness.run(contents(file));
    }
  }
};

// The engine fixture brings no parameter of its own, so the interface is mixed in to give TEST_P
// its GetParam.
class Fuzz_Corpus : public CorpusReplay, public ::testing::WithParamInterface<Harness> {};

TEST_P(Fuzz_Corpus, EveryKeptInputPassesItsTarget) { replay(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Targets, Fuzz_Corpus,
                         ::testing::Values(Harness{"config_parse", fuzz::configParse},
                                           Harness{"config_version", fuzz::configVersion},
                                           Harness{"store_load", fuzz::storeLoad},
                                           Harness{"property_list", fuzz::propertyList},
                                           Harness{"placeholder_list", fuzz::placeholderList},
                                           Harness{"text_encoding", fuzz::textEncoding},
                                           Harness{"bitmap_font", fuzz::bitmapFont},
                                           Harness{"language_file", fuzz::languageFile},
                                           Harness{"sound_list", fuzz::soundList}),
                         [](const ::testing::TestParamInfo<Harness>& info) {
                           // The folder name becomes the last part of the test name, as in
                           // Targets/Fuzz_Corpus.EveryKeptInputPassesItsTarget/config_parse. gtest
                           // wants these unique and made of letters, digits and underscores.
                           return std::string(info.param.folder);
                         });

// A second instantiation of the same suite needs its own prefix, or the two would collide.
INSTANTIATE_TEST_SUITE_P(SkeletonTargets, Fuzz_Corpus,
                         ::testing::Values(Harness{"skeleton_json", fuzz::skeletonJson}),
                         [](const ::testing::TestParamInfo<Harness>& info) {
                           return std::string(info.param.folder);
                         });

}  // namespace
