// The virtual PC as it stands when switched on: a blank screen in light
// grey, the whole-screen window, the cursor home in its normal shape, an
// empty key buffer, an empty pool and a mouse driver that has seen nothing.
// The editor, the converter, the tests and the benchmarks all start here.
#pragma once

#include <cstddef>

#include "platform/host.h"
#include "platform/memory_pool.h"

namespace ruzoruda {

void PowerOnMachine(Host& host, size_t pool_size = DefaultPoolSize);

}  // namespace ruzoruda
