// Paragraph memory: blocks in 16-byte paragraphs, aligned on 16 bytes, cleared.
#pragma once

#include <cstdint>

// A block of paragraphs * 16 bytes (at least one byte of storage), or null.
void* ParaAlloc(uint32_t paragraphs);
// 0 when released, -1 for null.
int ParaFree(void* p);
// Paragraphs of the last request (tests).
uint32_t ParaLastRequest();
// Refuse requests once this many bytes are held (tests); 0 removes the limit.
void ParaSetLimit(uint64_t bytes);
