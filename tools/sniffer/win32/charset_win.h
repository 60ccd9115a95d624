#pragma once

#include <string>
#include <string_view>

// The scan library's converter on Windows: the system's own code pages for
// the character sets that Chinese and other pages declare (GBK as code page
// 936, GB18030 as 54936, Big5, Shift_JIS, the Windows and ISO sets...).
// False for a name it does not know or a code page the system lacks.
bool ConvertWithWindows(std::string_view charset, std::string_view bytes, std::string& utf8);
