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

std::vector<uint8_t> Storage;
unsigned long Generation = 0;

BlockHeader* At(size_t offset) { return reinterpret_cast<BlockHeader*>(Storage.data() + offset); }

size_t RoundUp(size_t n) { return (n + Granularity - 1) / Granularity * Granularity; }

void Coalesce() {
    size_t offset = 0;
    while (offset < Storage.size()) {
        BlockHeader* block = At(offset);
        size_t next = offset + block->Size;
        if (!block->Used && next < Storage.size() && !At(next)->Used) {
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
    Storage.assign(total, 0);
    ++Generation;
    *At(0) = BlockHeader{static_cast<uint32_t>(total), 0};
}

void* PoolAllocate(size_t size) {
    if (Storage.empty()) PoolInit();
    size_t needed = RoundUp(size) + Granularity;
    for (size_t offset = 0; offset < Storage.size(); offset += At(offset)->Size) {
        BlockHeader* block = At(offset);
        if (block->Used || block->Size < needed) continue;
        if (block->Size - needed >= Granularity) {
            *At(offset + needed) = BlockHeader{static_cast<uint32_t>(block->Size - needed), 0};
            block->Size = static_cast<uint32_t>(needed);
        }
        block->Used = 1;
        return Storage.data() + offset + Granularity;
    }
    return nullptr;
}

void PoolFree(void* pointer) {
    if (!pointer) return;
    auto* bytes = static_cast<uint8_t*>(pointer);
    if (bytes < Storage.data() + Granularity || bytes >= Storage.data() + Storage.size()) return;
    At(static_cast<size_t>(bytes - Storage.data()) - Granularity)->Used = 0;
    Coalesce();
}

unsigned long PoolGeneration() { return Generation; }

size_t PoolLargestFree() {
    if (Storage.empty()) PoolInit();
    size_t largest = 0;
    for (size_t offset = 0; offset < Storage.size(); offset += At(offset)->Size) {
        BlockHeader* block = At(offset);
        if (!block->Used && block->Size - Granularity > largest) largest = block->Size - Granularity;
    }
    return largest;
}

size_t PoolFreeTotal() {
    if (Storage.empty()) PoolInit();
    size_t total = 0;
    for (size_t offset = 0; offset < Storage.size(); offset += At(offset)->Size)
        if (!At(offset)->Used) total += At(offset)->Size;
    return total;
}

}  // namespace ruzoruda
