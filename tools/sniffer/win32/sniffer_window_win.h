#pragma once

#include <memory>
#include <string>

#include "page_search_win.h"
#include "sniff_limits.h"
#include "windows_api.h"

// The window of 工具.exe on Windows: a page address to search, the status,
// and the manifest addresses found, ready to copy for Quenlo's manifest box
// (the copy button, Ctrl+C, double-click; select all with its button or
// Ctrl+A). Controls: sniffer_window_ids.h.
class SnifferWindow {
 public:
  explicit SnifferWindow(SniffLimits limits = {});
  ~SnifferWindow();
  SnifferWindow(const SnifferWindow&) = delete;
  SnifferWindow& operator=(const SnifferWindow&) = delete;

  HWND handle() const { return window_; }
  // Shows the window beside Quenlo's main window when one is open: in front
  // when `in_front`, else without taking the focus from Quenlo. Without
  // Quenlo, where Windows puts a new window, in front.
  void Show(bool in_front);
  // The window's keys, before the message is dispatched: Enter in the
  // address box, Ctrl+A, Ctrl+C in the list, Tab. True when taken.
  bool HandleKey(const MSG& msg);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls();
  void Layout();
  void OnCommand(int id, int code);
  void OnSearchEvent(unsigned number, SearchEvent* event);
  void StartSniff();
  void Stop();
  void Copy(bool selected_only);
  void SelectAll();
  void SetStatus(const std::string& text, bool is_error);
  void SetRunning(bool running);
  HWND Control(int id) const { return GetDlgItem(window_, id); }

  SniffLimits limits_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  HWND focus_ = nullptr;  // the control with the focus while the window is not active
  // Started beside Quenlo: Quenlo's window, which keeps the focus should a
  // window manager hand it to the new window, until this tick count.
  HWND leave_focus_to_ = nullptr;
  DWORD leave_focus_until_ = 0;
  bool status_is_error_ = false;
  unsigned search_number_ = 0;
  std::unique_ptr<PageSearch> search_;
  int addresses_ = 0;
  int documents_done_ = 0;
};
