// Writing a whole output file built in memory, so that a failed write never destroys anything.
#pragma once

#include <cstddef>
#include <string>

// Writes the n bytes at data to path, all at once:
// - "-": standard output (fd 1, after stdio's buffer is flushed), written in place;
// - a regular file or a new name: a temporary file in the same folder is written, flushed to
//   the disk (fsync) and renamed over the target only when all of it was written. A replaced
//   file's permission bits (0777) are kept, and its owner and group where the system allows;
//   a new file gets 0666 less the umask. A read-only file is refused (EACCES), not replaced.
//   Replacing gives the name a new file: other hard links keep the old contents;
// - a symbolic link is followed (chains too, relative targets from the link's own folder):
//   the link stays and the file it names is written as above; a dangling link creates the
//   file it names when that file's folder exists, else fails with ENOENT;
// - a character device is written in place, never truncated;
// - a FIFO is written in place when it has a reader, else fails at once with ENXIO;
// - a directory fails with EISDIR; a socket, block device or anything else fails with
//   "not a regular file, character device or FIFO".
// On failure: returns false, *why holds the system's reason (strerror text) and *err the errno
// (EPIPE for a reader that went away), or 0 when the target's kind is the reason. The temporary
// file is removed and an existing target is exactly as it was. why and err may be null.
bool WriteWholeFile(const char* path, const void* data, size_t n, std::string* why,
                    int* err = nullptr);

// The name to show for an output path in messages: "standard output" for "-", else path.
const char* OutputName(const char* path);

// The two calls that make a replacement safe: the temporary file flushed to the disk, then
// renamed over the target. By default the system's fsync and rename; a test puts its own in to
// see their order and what they were given, or to make one fail.
struct OutfileCalls {
  int (*flush_to_disk)(int fd);
  int (*rename_over)(const char* from, const char* to);
};
// The calls used from now on; null puts the system's back. Only the tests set them: they show
// the safe replacement's order (on the disk before the rename) and that a failed rename or
// flush leaves the old file as it was.
void SetOutfileCalls(const OutfileCalls* calls);
