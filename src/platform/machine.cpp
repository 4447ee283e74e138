/*
 * Resets the state the platform code shares to its start values and keeps only the host's address,
 * so the host must outlive its use.
 */
#include "platform/machine.h"

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"

namespace ruzoruda {

void PowerOnMachine(Host& host, size_t pool_size) {
    CurrentHost = &host;
    ClearKeyBuffer();
    ResetIdleWait();
    PoolInit(pool_size);
    MouseDriverPowerOn();
    for (auto& row : ScreenCells)
        for (auto& cell : row) cell = Cell{' ', 7};
    Console = ConsoleState{};
}

}  // namespace ruzoruda
