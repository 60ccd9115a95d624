#pragma once

// The Windows tool's window class and its controls' identifiers, which its
// tests find them by.
inline constexpr wchar_t kSnifferWindowClass[] = L"QuenloSnifferWindow";

enum SnifferControl : int {
  kPageLabel = 100,
  kPageEdit = 101,     // the page address; Enter in it starts a search
  kSniffButton = 102,  // 嗅探
  kStopButton = 103,   // 停止
  kStatusLabel = 104,  // what the search found or why it failed
  kListLabel = 105,
  kAddressList = 106,      // the manifest addresses found, several may be selected
  kCopyButton = 107,       // 复制: the selected addresses, or all of them
  kSelectAllButton = 108,  // 全选
};
