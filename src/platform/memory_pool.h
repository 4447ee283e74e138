// The program's dynamic memory: one pool of 20,000 bytes. Window records and
// cells, block copies, screen pages, directory entries and the picker's saved
// screen come from here, and every caller compares the largest free block
// with what it needs before it allocates. The environment block only takes
// its share of the pool (the block itself is kept by dos_run).
#pragma once

#include <cstddef>

namespace ruzoruda {

constexpr size_t DefaultPoolSize = 20000;

// Empties the pool and gives it size bytes (tests choose other sizes to reach
// the refusal paths).
void PoolInit(size_t size = DefaultPoolSize);

// Counts the PoolInit calls: a block taken under an earlier count is gone and
// must not be freed into the pool that replaced it.
unsigned long PoolGeneration();

// nullptr when no free block can hold size bytes.
void* PoolAllocate(size_t size);
void PoolFree(void* block);

// The largest request PoolAllocate would grant now.
size_t PoolLargestFree();
// All free bytes, usable or not.
size_t PoolFreeTotal();

}  // namespace ruzoruda
