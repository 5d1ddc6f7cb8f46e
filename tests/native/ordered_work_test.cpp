// Items made on the worker threads (in turn where there are none) and used in order, with
// never more made ahead than the window holds, and a failure that stops the rest.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "imaging/OrderedWork.h"

using namespace imaging;

namespace {

class Recorder final : public OrderedJob {
public:
    Recorder(int count, int window, int failAt, bool failInConsume)
        : window_(window), failAt_(failAt), failInConsume_(failInConsume), slots_(std::size_t(window), -1),
          made_(std::size_t(count)) {}

    int produce(int item, int slot, int) noexcept override {
        const int ahead = ++inFlight_;
        // A load then a store would lose a maximum another worker set in between.
        for (int most = mostAhead_.load(); ahead > most && !mostAhead_.compare_exchange_weak(most, ahead);) {}
        if (slots_[std::size_t(slot)] != -1) slotReused_ = true;  // overwritten before it was used
        slots_[std::size_t(slot)] = item;
        made_[std::size_t(item)] = true;
        return item == failAt_ && !failInConsume_ ? ErrorCodec : Success;
    }

    int consume(int item, int slot) noexcept override {
        if (slots_[std::size_t(slot)] != item) wrongItem_ = true;
        slots_[std::size_t(slot)] = -1;
        order_.push_back(item);
        --inFlight_;
        return item == failAt_ && failInConsume_ ? ErrorFileWrite : Success;
    }

    int window_, failAt_;
    bool failInConsume_;
    std::vector<int> slots_;
    std::vector<char> made_;
    std::vector<int> order_;
    std::atomic<int> inFlight_{0}, mostAhead_{0};
    std::atomic<bool> slotReused_{false};
    bool wrongItem_ = false;
};

struct Row {
    const char* name;
    int count, workers, window, failAt;
    bool failInConsume;
    int expected;
};

const Row kRows[] = {
    {"many items, every worker", 200, workerCount(), 4, -1, false, Success},
    {"a window of one", 50, 4, 1, -1, false, Success},
    {"no workers", 20, 0, 3, -1, false, Success},
    {"one item", 1, 4, 4, -1, false, Success},
    {"no items", 0, 4, 4, -1, false, Success},
    {"a making failure", 100, 4, 4, 37, false, ErrorCodec},
    {"a using failure", 100, 4, 4, 37, true, ErrorFileWrite},
    {"fewer workers than before", 60, 1, 2, -1, false, Success},
};

void runAndCheck(const Row& row, WorkerPool* pool) {
    SCOPED_TRACE(row.name);
    Recorder job(row.count, row.window, row.failAt, row.failInConsume);
    EXPECT_EQ(row.expected, runOrdered(job, row.count, row.workers, row.window, pool));
    // No worker is still on the job: nothing changes after the return.
    const std::vector<int> order = job.order_;
    const int used = row.failAt >= 0 ? row.failAt + (row.failInConsume ? 1 : 0) : row.count;
    ASSERT_EQ(std::size_t(used), order.size());
    for (int i = 0; i < used; ++i) EXPECT_EQ(i, order[std::size_t(i)]);
    EXPECT_FALSE(job.wrongItem_);
    EXPECT_FALSE(job.slotReused_);
    EXPECT_LE(job.mostAhead_.load(), row.window);
    if (row.failAt < 0) {
        for (int i = 0; i < row.count; ++i) EXPECT_TRUE(job.made_[std::size_t(i)]) << i;
    }
}

}  // namespace

TEST(OrderedWork, ItemsAreUsedInOrderWithinTheWindowAndAFailureStopsTheRest) {
    for (const Row& row : kRows) runAndCheck(row, nullptr);
}

// One pool's threads over many runs, as over a press's pages: a run that failed or took
// fewer workers leaves nothing behind for the next.
TEST(OrderedWork, OnePoolServesRunAfterRun) {
    WorkerPool pool;
    for (int round = 0; round < 3; ++round)
        for (const Row& row : kRows) runAndCheck(row, &pool);
}
