// Paragraph memory on the ordinary heap: 16-byte aligned, cleared blocks.
#include "platform/memory.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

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
