/*
 * Passes failed checks to a replaceable handler. The default prints the target and reason, then
 * aborts; after a handler that returns, the target simply carries on.
 */
#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {
namespace {

void abortOnFailure(const char* target, const char* what) {
  std::fprintf(stderr, "%s: %s\n", target, what);
  std::abort();
}

FailureHandler gHandler = abortOnFailure;

}  // namespace

void setFailureHandler(FailureHandler handler) { gHandler = handler != nullptr ? handler : abortOnFailure; }

void check(bool ok, const char* target, const char* what) {
  if (!ok) gHandler(target, what);
}

}  // namespace fuzz
