#pragma once

#include <cstdint>
#include <string>

// How much of an FLV file that its writer left unfinished is whole: the
// header and its first PreviousTagSize, and then every tag up to the first
// one that is cut off or whose PreviousTagSize does not match its length.
// 0 when not even the header is whole, or the file cannot be read. `size` is
// the file's size.
std::int64_t WholeFlvLength(const std::string& path, std::int64_t size);
