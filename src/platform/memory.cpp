// Paragraph memory on the ordinary heap (16-byte aligned, cleared blocks), the block allocator and the graphics hooks.
#include "platform/memory.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/console.h"

int Verbose = 0;

namespace {
uint32_t last_request = 0;
uint64_t limit = 0;
uint64_t held = 0;
std::unordered_map<void*, uint64_t>& Sizes() {
  static auto* sizes = new std::unordered_map<void*, uint64_t>;  // lives to the end
  return *sizes;
}
}  // namespace

void* ParaAlloc(uint32_t paragraphs) {
  last_request = paragraphs;
  uint64_t bytes = static_cast<uint64_t>(paragraphs) * 16;
  if (bytes == 0) bytes = 16;  // a block of 0 paragraphs is still a block
  if (limit != 0 && held + bytes > limit) return nullptr;
  void* p = std::aligned_alloc(16, bytes);
  if (!p) return nullptr;
  std::memset(p, 0, bytes);
  held += bytes;
  Sizes()[p] = bytes;
  return p;
}

int ParaFree(void* p) {
  if (!p) return -1;
  auto it = Sizes().find(p);
  if (it == Sizes().end()) return -1;
  held -= it->second;
  Sizes().erase(it);
  std::free(p);
  return 0;
}

uint32_t ParaLastRequest() { return last_request; }
void ParaSetLimit(uint64_t bytes) { limit = bytes; }

void* FPAllocMem(int32_t nobytes) {
  // Rounded up to whole paragraphs in 64 bits, so sizes near the 32-bit limit
  // don't overflow. A negative size can't be met and is refused like a shortage.
  void* p = nullptr;
  if (nobytes >= 0) {
    int64_t paragraphs = (static_cast<int64_t>(nobytes) + 15) / 16;
    p = ParaAlloc(static_cast<uint32_t>(paragraphs));
  }
  if (!p) {
    ConPrintf("Uh-oh...not enough mem\n");
    ConExit(1);
  }
  return p;
}

int FPFreeMem(void* p) { return ParaFree(p); }

void* _graphgetmem(uint16_t size) {
  if (Verbose) {
    ConPrintf("_graphgetmem called to allocate %d bytes.\n", static_cast<int>(size));
    ConPrintf("press any key:");
    ConWaitKey();
    ConPrintf("\n");
  }
  return FPAllocMem(size);
}

void _graphfreemem(void* ptr, uint16_t size) {
  if (Verbose) {
    ConPrintf("_graphfreemem called to free %d bytes.\n", static_cast<int>(size));
    ConPrintf("press any key:");
    ConWaitKey();
    ConPrintf("\n");
  }
  FPFreeMem(ptr);
}
