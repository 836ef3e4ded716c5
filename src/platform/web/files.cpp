// DOS-style file handles over files the page handed over in memory: the map and names.h the user chose.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/web/web.h"

void (*DosReadObserver)(int handle, const void* dest, uint32_t n) = nullptr;
int32_t DosWriteLimit = -1;
const char* DosOpenReason = "";

namespace {

std::map<std::string, std::vector<uint8_t>>& Files() {
  static auto* files = new std::map<std::string, std::vector<uint8_t>>;  // lives to the end
  return *files;
}

struct OpenFile {
  const std::vector<uint8_t>* bytes;  // null: the handle is free
  size_t at;
};
std::vector<OpenFile>& Handles() {
  static auto* handles = new std::vector<OpenFile>;  // index + 5 is the handle
  return *handles;
}
constexpr int FIRST_HANDLE = 5;  // above the standard streams, as the native handles are

OpenFile* Find(int handle) {
  if (handle < FIRST_HANDLE) return nullptr;
  const size_t i = static_cast<size_t>(handle - FIRST_HANDLE);
  if (i >= Handles().size() || !Handles()[i].bytes) return nullptr;
  return &Handles()[i];
}

}  // namespace

void WebFileAdd(const char* name, const uint8_t* bytes, uint32_t n) {
  Files()[name] = std::vector<uint8_t>(bytes, bytes + n);
}

int DosOpen(const char* name) {
  auto it = Files().find(name);
  if (it == Files().end()) {
    DosOpenReason = "No such file or directory";
    return -1;
  }
  std::vector<OpenFile>& h = Handles();
  size_t i = 0;
  while (i < h.size() && h[i].bytes) ++i;
  if (i == h.size()) h.push_back({});
  h[i] = {&it->second, 0};
  return static_cast<int>(i) + FIRST_HANDLE;
}

int DosCreate(const char* name) {
  (void)name;  // the page writes no files
  return -1;
}

int DosRead(int handle, void* buf, uint32_t n) {
  if (DosReadObserver) DosReadObserver(handle, buf, n);
  OpenFile* f = Find(handle);
  if (!f) return -1;
  const size_t left = f->bytes->size() - f->at;
  const size_t take = n < left ? n : left;
  if (take) std::memcpy(buf, f->bytes->data() + f->at, take);
  f->at += take;
  return static_cast<int>(take);
}

int DosWrite(int handle, const void* buf, uint32_t n) {
  (void)handle;
  (void)buf;
  (void)n;
  return -1;
}

int DosClose(int handle) {
  OpenFile* f = Find(handle);
  if (!f) return -1;
  f->bytes = nullptr;
  return 0;
}

int64_t DosLength(int handle) {
  const OpenFile* f = Find(handle);
  return f ? static_cast<int64_t>(f->bytes->size()) : -1;
}
