#include "media/output_file.h"

namespace media {

bool OutputFile::Open(const std::string& path) {
  // Our own buffer is the only one: the stream's would add a copy.
  file_.rdbuf()->pubsetbuf(nullptr, 0);
  file_.open(path, std::ios::binary | std::ios::trunc);
  return file_.is_open();
}

bool OutputFile::Write(const std::uint8_t* data, std::size_t size) {
  if (buffer_.size() + size > buffer_.capacity()) {
    if (!Flush()) return false;
    // A piece as large as the buffer goes straight to the file.
    if (size >= buffer_.capacity()) {
      file_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
      if (!file_) return false;
      written_ += size;
      return true;
    }
  }
  buffer_.insert(buffer_.end(), data, data + size);
  written_ += size;
  return true;
}

bool OutputFile::Flush() {
  if (!buffer_.empty()) {
    file_.write(reinterpret_cast<const char*>(buffer_.data()),
                static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }
  return static_cast<bool>(file_);
}

bool OutputFile::Close() {
  bool flushed = Flush();
  file_.flush();
  flushed = flushed && static_cast<bool>(file_);
  file_.close();
  return flushed && !file_.fail();
}

}  // namespace media
