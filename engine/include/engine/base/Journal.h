// The journals services keep of their calls (posted notification names, audio calls), which
// tests read in full. In a game that runs for hours they must not grow without end: a journal
// keeps a window of its latest entries. Once it holds 2 x kJournalWindow entries, the oldest are
// dropped at once down to kJournalWindow, so an append stays cheap. A test reads a journal in full
// as long as it makes fewer than 2 x kJournalWindow entries between two clears (no test comes
// near); a longer one sees at least the latest kJournalWindow.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

constexpr std::size_t kJournalWindow = 4096;

template <class T>
void appendToJournal(std::vector<T>& journal, T entry) {
  if (journal.size() >= 2 * kJournalWindow)
    journal.erase(journal.begin(),
                  journal.begin() + static_cast<std::ptrdiff_t>(journal.size() - kJournalWindow));
  journal.push_back(std::move(entry));
}

}  // namespace engine
