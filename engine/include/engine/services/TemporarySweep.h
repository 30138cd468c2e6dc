// The temporaries that a write through writeFileAtomically leaves behind when the process dies
// in it ("<name>.tmp-<pid>-<n>"), swept at start by the writers whose folders they are: nothing
// else ever removes them. One whose <pid> is this process's is never touched (a write of ours
// may be under way on another thread); every other is stale, since the game never runs twice on
// one folder.
#pragma once

#include <string>

namespace engine {

// Removes from `dir` each stale temporary, of any file or, with `name` given, of that file only
// (links themselves, never what they point to); no other file, and nothing below `dir`. Logs how
// many went and each that could not; a missing folder is nothing to sweep. Returns the count.
int sweepStaleTemporaries(const std::string& dir, const std::string& name = std::string());

// True for "<name>.tmp-<digits>-<digits>" with a non-empty <name>, setting `pid`.
bool isAtomicWriteTemporary(const std::string& fileName, long& pid);

}  // namespace engine
