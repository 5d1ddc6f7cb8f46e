// Without worker threads: each item is made and used in turn.
#include "imaging/OrderedWork.h"

namespace imaging {

int workerCount() noexcept { return 0; }

int runOrdered(OrderedJob& job, int count, int, int window) noexcept { return runInTurn(job, count, window); }

}  // namespace imaging
