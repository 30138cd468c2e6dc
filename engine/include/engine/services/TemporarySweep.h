// The temporaries that a write through writeFileAtomically leaves behind when the process dies
// in it ("<name>.tmp-<pid>-<n>"), swept at start by the writers whose folders they are: nothing
// else ever removes them. Every one of another process is stale, since the game never runs twice
// on one folder. In a sweep of a whole folder one of this process is kept (a write of ours may be
// under way on another thread); a sweep of one file's family is made by its writer when none of
// its writes can run, so there every temporary goes, planted ones included.
#pragma once

#include <string>

namespace engine {

// Removes from `dir` each stale temporary, of any file or, with `name` given, of that file and of
// its companions "<name>.<more>" only (links themselves, never what they point to); no other
// file, and nothing below `dir`. Logs how many went and each that could not; a missing folder is
// nothing to sweep. Returns the count.
int sweepStaleTemporaries(const std::string& dir, const std::string& name = std::string());

// True for "<name>.tmp-<digits>-<digits>" with a non-empty <name>, setting `pid`.
bool isAtomicWriteTemporary(const std::string& fileName, long& pid);

}  // namespace engine
