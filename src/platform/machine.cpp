#include "platform/machine.h"

#include <memory>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"

namespace ruzoruda {

void PowerOnMachine(Host& host, size_t pool_size) {
    CurrentHost = &host;
    ClearKeyBuffer();
    ResetIdleWait();
    PoolInit(pool_size);
    // Made afresh where it lies: assigned from a new one, its event queue
    // (24 KB) would be built on the stack first and then copied.
    std::destroy_at(&MouseDriver);
    std::construct_at(&MouseDriver);
    for (auto& row : ScreenCells)
        for (auto& cell : row) cell = Cell{' ', 7};
    Console = ConsoleState{};
}

}  // namespace ruzoruda
