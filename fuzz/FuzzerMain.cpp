// One libFuzzer program per target: SPA_FUZZ_TARGET names the function of FuzzTargets.h that
// each input goes to (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>
#include <string>

#include "targets/FuzzSession.h"
#include "targets/FuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::FuzzSession::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SPA_FUZZ_TARGET(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
