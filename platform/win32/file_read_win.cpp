/*
 * Reads up to a byte limit from an offset of a file, opened so that others may still read, write
 * or delete it.
 */
#include "platform/file_read.h"
#include "platform/win32/windows_api.h"

namespace platform {

std::optional<std::string> ReadFileAt(const std::string& path, std::int64_t offset,
                                      std::size_t max_bytes) {
  if (offset < 0) return std::nullopt;
  // Shared every way, so that the writer may go on writing or replace it.
  UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return std::nullopt;
  LARGE_INTEGER start;
  start.QuadPart = offset;
  if (!SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) return std::nullopt;
  std::string bytes(max_bytes, '\0');
  size_t got = 0;
  // ReadFile may return fewer bytes than asked, so the loop repeats until the limit or the end of
  // the file, where a read returns 0.
  while (got < max_bytes) {
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data() + got, static_cast<DWORD>(max_bytes - got), &read,
                  nullptr))
      return std::nullopt;
    if (read == 0) break;
    got += read;
  }
  // With a limit of 100 and only 40 bytes left, 40 bytes come back.
  bytes.resize(got);
  return bytes;
}

}  // namespace platform
