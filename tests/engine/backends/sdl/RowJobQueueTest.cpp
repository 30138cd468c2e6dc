// The queue of row jobs: every job's rows run once, in record order row by row, whether the run
// goes to the workers or stays on the caller; small work and a pool of one never hand off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "backends/sdl/RowJobQueue.h"

using namespace engine;

namespace {

constexpr int kRows = 1000, kWidth = 100;

// Jobs over overlapping row ranges, each mixing its number into its rows, so that a row run twice,
// skipped or run out of order shows. Each also leaves its rows in the thread's scratch buffer and
// reads them back, so that two threads sharing one buffer shows.
void addJobs(RowJobQueue& queue, std::vector<std::uint32_t>& rows, int jobs) {
  for (int j = 0; j < jobs; ++j) {
    const int top = (j * 137) % 700, bottom = std::min(kRows, top + 50 + (j * 61) % 400);
    std::uint32_t* out = rows.data();
    queue.add(top, bottom, long(bottom - top) * kWidth,
              [out, j](int y0, int y1, std::vector<std::uint32_t>& scratch) {
                scratch.assign(std::size_t(y1 - y0), 0);
                for (int y = y0; y < y1; ++y) scratch[std::size_t(y - y0)] = out[y] * 31u + std::uint32_t(j);
                for (int y = y0; y < y1; ++y) out[y] = scratch[std::size_t(y - y0)];
              });
  }
}

std::vector<std::uint32_t> oneByOne(int jobs) {
  std::vector<std::uint32_t> rows(kRows, 1);
  for (int j = 0; j < jobs; ++j) {
    const int top = (j * 137) % 700, bottom = std::min(kRows, top + 50 + (j * 61) % 400);
    for (int y = top; y < bottom; ++y) rows[std::size_t(y)] = rows[std::size_t(y)] * 31u + std::uint32_t(j);
  }
  return rows;
}

TEST(Engine_RowJobQueue, JobsRunOnceInRecordOrderOnEveryThreadCount) {
  const std::vector<std::uint32_t> expected = oneByOne(40);
  for (int threads : {1, 2, 4, 7}) {
    SCOPED_TRACE(threads);
    RowJobQueue queue(threads);
    EXPECT_EQ(queue.threads(), threads);
    // Many runs back to back: the workers sleep and wake between them.
    for (int run = 0; run < 50; ++run) {
      std::vector<std::uint32_t> rows(kRows, 1);
      addJobs(queue, rows, 40);
      EXPECT_FALSE(queue.empty());
      queue.run();
      EXPECT_TRUE(queue.empty());
      ASSERT_EQ(rows, expected);
    }
    EXPECT_EQ(queue.threadedRuns(), threads > 1 ? 50 : 0);
  }
}

TEST(Engine_RowJobQueue, SmallWorkStaysOnTheCallerAndTheEndRunsWhatIsLeft) {
  std::vector<std::uint32_t> rows(kRows, 1);
  {
    RowJobQueue queue(4);
    // Under the threshold in pixels, over many rows.
    queue.add(0, kRows, RowJobQueue::kInlinePixels - 1, [&rows](int y0, int y1, std::vector<std::uint32_t>&) {
      for (int y = y0; y < y1; ++y) rows[std::size_t(y)] += 1;
    });
    queue.run();
    EXPECT_EQ(queue.threadedRuns(), 0);
    EXPECT_EQ(rows, std::vector<std::uint32_t>(kRows, 2));
    queue.add(0, 0, 1000000, [](int, int, std::vector<std::uint32_t>&) { FAIL() << "an empty range ran"; });
    EXPECT_TRUE(queue.empty());
    addJobs(queue, rows, 10);
  }
  // The queue's end ran the jobs left in it.
  std::vector<std::uint32_t> again(kRows, 2);
  {
    RowJobQueue queue(1);
    addJobs(queue, again, 10);
    queue.run();
  }
  EXPECT_EQ(rows, again);
}

}  // namespace
