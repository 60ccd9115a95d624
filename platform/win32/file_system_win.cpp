#include <cerrno>

#include "platform/file_system.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// The callers look at errno; the system's error is mapped to its nearest kin.
bool Failed() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      errno = ENOENT;
      break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      errno = EEXIST;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      errno = EACCES;
      break;
    case ERROR_DIR_NOT_EMPTY:
      errno = ENOTEMPTY;
      break;
    default:
      errno = EIO;
      break;
  }
  return false;
}

bool Check(BOOL ok) { return ok ? true : Failed(); }

}  // namespace

bool CopyFile(const std::string& source, const std::string& target, ExistingTarget existing) {
  // The system refuses a target that is the source itself: it cannot open
  // the same file for reading and for writing without sharing.
  return Check(CopyFileA(source.c_str(), target.c_str(), existing == ExistingTarget::kFail));
}

bool MoveFile(const std::string& source, const std::string& target) {
  // Without MOVEFILE_REPLACE_EXISTING an existing target is refused; a file
  // moves to another volume by copy and delete.
  return Check(MoveFileA(source.c_str(), target.c_str()));
}

bool ReplaceFile(const std::string& source, const std::string& target) {
  // Without MOVEFILE_COPY_ALLOWED the rename stays on one volume, where it is
  // one step.
  return Check(MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING));
}

bool TruncateFile(const std::string& path, std::int64_t size) {
  UniqueHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return Failed();
  LARGE_INTEGER end;
  end.QuadPart = size;
  return Check(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file.get()));
}

bool CreateDirectory(const std::string& path) {
  return Check(CreateDirectoryA(path.c_str(), nullptr));
}

bool RemoveDirectory(const std::string& path) { return Check(RemoveDirectoryA(path.c_str())); }

bool DeleteFile(const std::string& path) {
  if (DeleteFileA(path.c_str())) return true;
  // The system refuses to delete a read-only file: drop that bit and retry.
  const DWORD error = GetLastError();
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (error != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_READONLY) == 0 || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    SetLastError(error);
    return Failed();
  }
  if (!SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) return Failed();
  if (DeleteFileA(path.c_str())) return true;
  const DWORD second_error = GetLastError();
  SetFileAttributesA(path.c_str(), attributes);
  SetLastError(second_error);
  return Failed();
}

bool PathIsDirectory(const std::string& path) { return PathIsDirectoryA(path.c_str()) != FALSE; }

struct ExclusiveFile::Handle {
  UniqueHandle file;
};

ExclusiveFile::ExclusiveFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

std::unique_ptr<ExclusiveFile> ExclusiveFile::OpenForWriting(const std::string& path) {
  // Share mode 0: no other open of the file may exist now or while this one
  // lasts. OPEN_ALWAYS instead of CREATE_ALWAYS, so that the file is emptied
  // only once it is held.
  auto handle = std::make_unique<Handle>();
  handle->file.Reset(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle->file.valid() || !SetEndOfFile(handle->file.get())) {
    Failed();
    return nullptr;
  }
  return std::unique_ptr<ExclusiveFile>(new ExclusiveFile(std::move(handle)));
}

ExclusiveFile::~ExclusiveFile() { (void)Close(); }

bool ExclusiveFile::Write(std::string_view bytes) {
  if (!handle_ || !handle_->file.valid()) return false;
  while (!bytes.empty()) {
    DWORD put = 0;
    if (!WriteFile(handle_->file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put,
                   nullptr))
      return Failed();
    bytes.remove_prefix(put);
  }
  return true;
}

bool ExclusiveFile::Close() {
  if (!handle_ || !handle_->file.valid()) return true;
  return Check(CloseHandle(handle_->file.Release()));
}

}  // namespace platform
