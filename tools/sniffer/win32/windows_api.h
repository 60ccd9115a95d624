#pragma once

// <windows.h> as the Windows tool uses it: wide calls for everything on
// screen, and texts converted from the scan library's UTF-8.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// These need <windows.h> before them.
#include <commctrl.h>

#include <string>
#include <string_view>

// UTF-8 as the wide text that the W calls take, and back.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
