// DOS-style files: raw open, create, read, write and close by handle, with a test seam.
#pragma once

#include <cstdint>

// An existing regular file for reading: handle > 0, or -1 (also for a directory, device,
// FIFO or socket) with DosOpenReason saying why.
int DosOpen(const char* name);
extern const char* DosOpenReason;  // why the last DosOpen failed ("No such file or directory")
int DosCreate(const char* name);  // handle > 0, or -1
int DosRead(int handle, void* buf, uint32_t n);         // count or -1
int DosWrite(int handle, const void* buf, uint32_t n);  // count or -1
int DosClose(int handle);
// The open file's length in bytes, or -1 when it cannot be told.
int64_t DosLength(int handle);

// Test seam: when set, called for every read request with its size and destination.
extern void (*DosReadObserver)(int handle, const void* dest, uint32_t n);
// Test seam: when non-negative, a write request writes at most this many bytes.
extern int32_t DosWriteLimit;
