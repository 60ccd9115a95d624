// quenlo.exe itself, driven from outside through the Windows API as a user
// would: its main window, the About window, the message boxes, Esc, and a
// whole download with a stand-in php.exe. Each test runs a copy of the
// program in a folder laid out as the install.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "tests/support/win32/windows_test.h"
// After <windows.h>.
#include <commctrl.h>

#include "app/win32/main_window_ids.h"
#include "platform/ansi_text.h"

namespace {

using namespace testing_support;

std::string Ansi(const char* utf8) { return platform::Utf8ToAnsi(utf8); }

std::string BuildFolder() {
  char path[MAX_PATH];
  std::string exe(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
  exe.resize(exe.rfind('\\'));            // ...\tests
  return exe.substr(0, exe.rfind('\\'));  // the build folder
}

std::string Text(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// A child control of the window with that class and text, or nullptr.
HWND Control(HWND window, const char* window_class, const std::string& text) {
  return FindWindowExA(window, nullptr, window_class, text.c_str());
}

// The text of a message box: its one static control that holds text.
std::string MessageText(HWND box) {
  for (HWND child = FindWindowExA(box, nullptr, "Static", nullptr); child != nullptr;
       child = FindWindowExA(box, child, "Static", nullptr))
    if (!Text(child).empty()) return Text(child);
  return {};
}

// The message box of this program with that title, once it is open and has
// its text: the window appears before its controls are filled in.
HWND WaitForMessageBox(const char* title) {
  HWND box = nullptr;
  WaitUntil([&] {
    box = FindWindowA("#32770", title);
    return box != nullptr && !MessageText(box).empty();
  });
  return box;
}

void Click(HWND button) {
  // Posted, as a click is: the program runs the command in its own time.
  PostMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

class Quenlo : public ::testing::Test {
 protected:
  // Lays out the install: quenlo.exe, and php\ with tolvex.dll, the
  // downloader script and `php` as php.exe (when given).
  void Install(const char* php) {
    const std::string build = BuildFolder();
    ASSERT_TRUE(
        CopyFileA((build + "\\quenlo.exe").c_str(), folder_.Path("quenlo.exe").c_str(), TRUE));
    ASSERT_TRUE(CreateDirectoryA(folder_.Path("php").c_str(), nullptr));
    ASSERT_TRUE(CopyFileA((build + "\\php\\tolvex.dll").c_str(),
                          folder_.Path("php\\tolvex.dll").c_str(), TRUE));
    WriteText(folder_.Path("php\\adobehds.php"), "<?php\n");
    if (php != nullptr) {
      ASSERT_TRUE(CopyFileA((build + "\\tests\\" + php).c_str(),
                            folder_.Path("php\\php.exe").c_str(), TRUE));
    }
  }

  void Start() {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    std::string command = "\"" + folder_.Path("quenlo.exe") + "\"";
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process_));
    CloseHandle(process_.hThread);
    ASSERT_TRUE(WaitUntil([&] {
      main_ = FindWindowA("QuenloMainWindow", nullptr);
      return main_ != nullptr && IsWindowVisible(main_);
    }));
  }

  bool Ended() { return WaitForSingleObject(process_.hProcess, 30000) == WAIT_OBJECT_0; }

  void TearDown() override {
    if (process_.hProcess != nullptr) {
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(process_.hProcess, 1);
      WaitForSingleObject(process_.hProcess, 10000);
      CloseHandle(process_.hProcess);
    }
  }

  WinTempFolder folder_;
  PROCESS_INFORMATION process_ = {};
  HWND main_ = nullptr;
};

// Writes the window as it is on the screen to a BMP file (the picture in
// docs/ is made from it).
void SaveWindowPicture(HWND window, const std::string& path) {
  RECT rect;
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  GdiFlush();
  const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof(BITMAPINFOHEADER);
  file.bfSize = file.bfOffBits + stride * static_cast<DWORD>(height);
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(BITMAPINFOHEADER));
  bytes.append(static_cast<const char*>(bits), stride * static_cast<DWORD>(height));
  WriteText(path, bytes);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

TEST_F(Quenlo, MainWindowAboutAdvancedStartAndEsc) {
  Install(nullptr);
  Start();
  EXPECT_EQ(Text(main_), Ansi("Quenlo V3.0 (测试版) by Zanth"));
  RECT outer, client;
  GetWindowRect(main_, &outer);
  GetClientRect(main_, &client);
  EXPECT_EQ(outer.right - outer.left, 591);
  EXPECT_EQ(outer.bottom - outer.top, 287);
  EXPECT_EQ(client.right, 585);
  // Centred on the screen.
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 591) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 287) / 2);
  const LONG style = GetWindowLongA(main_, GWL_STYLE);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  EXPECT_NE(style & WS_SYSMENU, 0);
  HWND status = FindWindowExA(main_, nullptr, STATUSCLASSNAMEA, nullptr);
  ASSERT_NE(status, nullptr);
  // Sent, not read from the caption: the bar keeps its parts' texts itself.
  char status_text[64] = {};
  SendMessageA(status, WM_GETTEXT, sizeof status_text, reinterpret_cast<LPARAM>(status_text));
  EXPECT_EQ(std::string(status_text), Ansi("就绪！"));
  // The picture only: the controls paint once the program's queue is empty.
  RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  SendMessageA(main_, WM_NULL, 0, 0);
  SaveWindowPicture(main_, BuildFolder() + "\\tests\\main-window-win32.bmp");

  // About: opens with the main window disabled and no close box; Esc closes
  // it, and so does its button.
  for (bool by_escape : {true, false}) {
    PostMessageA(main_, WM_COMMAND, MAKEWPARAM(MenuItemId("AboutMenuItem"), 0), 0);
    HWND about = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (about = FindWindowA(nullptr, Ansi("关于").c_str())); }));
    // The window shows before it disables the main window.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowEnabled(main_); }));
    EXPECT_EQ(GetWindowLongA(about, GWL_STYLE) & WS_SYSMENU, 0);
    HWND ok = Control(about, "Button", Ansi("知道了"));
    if (by_escape)
      PostMessageA(ok, WM_KEYDOWN, VK_ESCAPE, 0);
    else
      Click(ok);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about) && IsWindowEnabled(main_); }));
  }

  // 开始(高级) answers with its box; the box's OK closes it.
  Click(Control(main_, "Button", Ansi("开始(高级)")));
  HWND box = WaitForMessageBox("sorry");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(MessageText(box), Ansi("此功能暂不开放！"));
  EXPECT_FALSE(IsWindowEnabled(main_));  // task-modal
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) && IsWindowEnabled(main_); }));

  // The auto-repeat of an Esc held down (bit 30: the key was already down)
  // leaves the window open. Two characters typed after it, each awaited,
  // make sure that a close the repeat asked for would have come first.
  HWND edit = FindWindowExA(main_, nullptr, "Edit", nullptr);
  PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, LPARAM{1} << 30 | 1);
  for (const char* typed : {"x", "xy"}) {
    PostMessageA(edit, WM_CHAR, typed[std::strlen(typed) - 1], 1);
    ASSERT_TRUE(WaitUntil([&] {
      // Sent: another program's edit box answers only WM_GETTEXT with its text.
      char text[64] = {};
      SendMessageA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
      return !IsWindow(main_) || std::string(text).find(typed) != std::string::npos;
    }));
  }
  EXPECT_TRUE(IsWindow(main_));

  // A fresh Esc in an edit box closes the program.
  PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  ASSERT_TRUE(Ended());
  DWORD code = 1;
  GetExitCodeProcess(process_.hProcess, &code);
  EXPECT_EQ(code, 0u);
}

struct DownloadCase {
  const char* php;
  const char* message;
  const char* title;
  bool collected;
};

class Download : public Quenlo, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(Download, EndsWithItsMessage) {
  const DownloadCase& c = GetParam();
  Install(c.php);
  Start();
  SetWindowTextA(FindWindowExA(main_, nullptr, "Edit", nullptr),
                 "http://127.0.0.1:9/live/video.f4m");
  Click(Control(main_, "Button", Ansi("开始(普通)")));
  HWND box = WaitForMessageBox(c.title);
  ASSERT_NE(box, nullptr);
  // The first line is the outcome; a failure may add why on the next.
  const std::string text = MessageText(box);
  EXPECT_EQ(text.substr(0, text.find('\n')), Ansi(c.message));
  EXPECT_EQ(Exists(folder_.Path("download\\video.flv")), c.collected);
  if (c.collected) {
    EXPECT_EQ(ReadText(folder_.Path("download\\video.flv")).size(), 6000u);
  }
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  if (c.collected) {
    // Then Explorer shows the video; the test closes it again.
    HWND explorer = nullptr;
    EXPECT_TRUE(
        WaitUntil([&] { return (explorer = FindWindowA("ExplorerWClass", nullptr)) != nullptr; }));
    if (explorer != nullptr) PostMessageA(explorer, WM_CLOSE, 0, 0);
  }
  PostMessageA(main_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Ended());
}

INSTANTIATE_TEST_SUITE_P(StandInPhp, Download,
                         ::testing::Values(DownloadCase{"php_6000.exe", "下载成功!", "ok", true},
                                           DownloadCase{"php_4999.exe", "下载失败!", "no", false}));

}  // namespace
