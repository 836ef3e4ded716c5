// Memory: paragraph blocks on the heap, the program's block allocator over them, and the graphics surface's memory hooks.
#pragma once

#include <cstdint>

extern int Verbose;  // trace switch: file transfers, graphics memory requests, the map's name

// A block of paragraphs * 16 bytes (at least one byte of storage), or null.
void* ParaAlloc(uint32_t paragraphs);
// 0 when released, -1 for null.
int ParaFree(void* p);
// Paragraphs of the last request. Only the tests ask: it shows that the block allocator rounds
// each request up to whole 16-byte paragraphs, as the DOS allocator did.
uint32_t ParaLastRequest();
// Refuse requests once this many bytes are held; 0 removes the limit. Only the tests set it:
// it reaches the shortage path (the message and exit code 1) that no real machine reaches on
// demand.
void ParaSetLimit(uint64_t bytes);

// A cleared block of at least nobytes, rounded up to 16-byte paragraphs;
// ends the program (exit 1) when memory runs out. Never returns null.
void* FPAllocMem(int32_t nobytes);
// Gives a block back; 0 when released, -1 when refused.
int FPFreeMem(void* p);

// Working-memory hooks of the graphics surface; traced, with a wait for a key, under Verbose.
void* _graphgetmem(uint16_t size);
void _graphfreemem(void* ptr, uint16_t size);
