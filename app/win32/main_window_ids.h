#pragma once

#include <cstddef>
#include <string_view>

#include "app/main_window_layout.h"

// The identifiers of the native main window's controls and menu items, by
// the names of the shared table; tests that drive the window from outside
// use them too. 1 and 2 (IDOK, IDCANCEL) stay free, so Enter and Esc run no
// control's command.
inline constexpr int kStatusBarId = 100;
inline constexpr int kFirstControlId = 101;
inline constexpr int kFirstMenuItemId = 201;

// The identifier of the control or menu item of that name; 0 for none.
constexpr int ControlId(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kMainWindowControls); ++i) {
    if (kMainWindowControls[i].name == name) return kFirstControlId + static_cast<int>(i);
  }
  return 0;
}
constexpr int MenuItemId(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kHelpMenuItems); ++i) {
    if (kHelpMenuItems[i].name == name) return kFirstMenuItemId + static_cast<int>(i);
  }
  return 0;
}
