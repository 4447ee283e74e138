#include "platform/memory_pool.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace ruzoruda {

namespace {

// Blocks lie end to end; each starts with a header. Sizes are multiples of
// the granularity and count the header.
struct BlockHeader {
    uint32_t Size;
    uint32_t Used;
};
constexpr size_t Granularity = sizeof(BlockHeader);

// The pool's bytes lie in the program's zeroed data when it fits there, so
// that the first PoolInit finds them zero without writing them: pages of a
// pool never used (the converter's) are never faulted in. A larger pool (a
// test's) is on the heap.
constexpr size_t StaticPoolSize = 64 * 1024;
alignas(BlockHeader) uint8_t StaticPool[StaticPoolSize];
size_t StaticPoolWritten = 0;  // bytes of StaticPool that may not be zero
std::vector<uint8_t> HeapPool;

uint8_t* Storage = nullptr;  // StaticPool or HeapPool
size_t StorageSize = 0;
unsigned long Generation = 0;

BlockHeader* At(size_t offset) { return reinterpret_cast<BlockHeader*>(Storage + offset); }

size_t RoundUp(size_t n) { return (n + Granularity - 1) / Granularity * Granularity; }

void Coalesce() {
    size_t offset = 0;
    while (offset < StorageSize) {
        BlockHeader* block = At(offset);
        size_t next = offset + block->Size;
        if (!block->Used && next < StorageSize && !At(next)->Used) {
            block->Size += At(next)->Size;
            continue;
        }
        offset = next;
    }
}

}  // namespace

void PoolInit(size_t size) {
    size_t total = size / Granularity * Granularity;
    if (total < Granularity) total = Granularity;
    if (total <= StaticPoolSize) {
        std::memset(StaticPool, 0, StaticPoolWritten);
        StaticPoolWritten = total;
        std::vector<uint8_t>().swap(HeapPool);
        Storage = StaticPool;
    } else {
        HeapPool.assign(total, 0);
        Storage = HeapPool.data();
    }
    StorageSize = total;
    ++Generation;
    *At(0) = BlockHeader{static_cast<uint32_t>(total), 0};
}

void* PoolAllocate(size_t size) {
    if (StorageSize == 0) PoolInit();
    size_t needed = RoundUp(size) + Granularity;
    for (size_t offset = 0; offset < StorageSize; offset += At(offset)->Size) {
        BlockHeader* block = At(offset);
        if (block->Used || block->Size < needed) continue;
        if (block->Size - needed >= Granularity) {
            *At(offset + needed) = BlockHeader{static_cast<uint32_t>(block->Size - needed), 0};
            block->Size = static_cast<uint32_t>(needed);
        }
        block->Used = 1;
        return Storage + offset + Granularity;
    }
    return nullptr;
}

void PoolFree(void* pointer) {
    if (!pointer) return;
    auto* bytes = static_cast<uint8_t*>(pointer);
    if (bytes < Storage + Granularity || bytes >= Storage + StorageSize) return;
    At(static_cast<size_t>(bytes - Storage) - Granularity)->Used = 0;
    Coalesce();
}

unsigned long PoolGeneration() { return Generation; }

size_t PoolLargestFree() {
    if (StorageSize == 0) PoolInit();
    size_t largest = 0;
    for (size_t offset = 0; offset < StorageSize; offset += At(offset)->Size) {
        BlockHeader* block = At(offset);
        if (!block->Used && block->Size - Granularity > largest) largest = block->Size - Granularity;
    }
    return largest;
}

size_t PoolFreeTotal() {
    if (StorageSize == 0) PoolInit();
    size_t total = 0;
    for (size_t offset = 0; offset < StorageSize; offset += At(offset)->Size)
        if (!At(offset)->Used) total += At(offset)->Size;
    return total;
}

}  // namespace ruzoruda
