// quenlo.exe itself, driven from outside through the Windows API as a user
// would: its main window, the About window, the message boxes, Esc, and a
// whole download with a stand-in php.exe. Each test runs a copy of the
// program in a folder laid out as the install.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/win32/windows_test.h"
// After <windows.h>.
#include <commctrl.h>
#include <shlobj.h>
#include <tlhelp32.h>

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

// The message box with that title (any title for nullptr), once it is open
// and has its text: the window appears before its controls are filled in.
HWND WaitForMessageBox(const char* title) {
  HWND box = nullptr;
  WaitUntil([&] {
    box = FindWindowA("#32770", title);
    return box != nullptr && !MessageText(box).empty();
  });
  return box;
}

// True while a process named php.exe runs.
bool PhpRuns() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return true;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  bool found = false;
  for (BOOL more = Process32First(snapshot, &entry); more && !found;
       more = Process32Next(snapshot, &entry))
    found = lstrcmpiA(entry.szExeFile, "php.exe") == 0;
  CloseHandle(snapshot);
  return found;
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

  // Sends a message whose answer the window writes to memory that lParam
  // points to: the common controls fill it in their own process only.
  template <typename Answer>
  Answer RemoteCall(HWND window, UINT message, WPARAM wparam) {
    Answer answer = {};
    void* remote = VirtualAllocEx(process_.hProcess, nullptr, sizeof answer,
                                  MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (remote == nullptr) return answer;
    SendMessageA(window, message, wparam, reinterpret_cast<LPARAM>(remote));
    ReadProcessMemory(process_.hProcess, remote, &answer, sizeof answer, nullptr);
    VirtualFreeEx(process_.hProcess, remote, 0, MEM_RELEASE);
    return answer;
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

// Real input, as a user gives it: xdotool presses keys and buttons on the X
// display that Wine draws on, and the window that has the X server's
// keyboard focus gets the keys. The focus follows activation only under a
// window manager, which the test script starts and names in
// QUENLO_WINDOW_MANAGER.
constexpr char kXdotool[] = "Z:\\usr\\bin\\xdotool";
constexpr char kShell[] = "Z:\\bin\\sh";

std::string RealInputMissing() {
  if (GetFileAttributesA(kXdotool) == INVALID_FILE_ATTRIBUTES ||
      GetFileAttributesA(kShell) == INVALID_FILE_ATTRIBUTES)
    return "real keys need xdotool (Debian's xdotool)";
  if (GetEnvironmentVariableA("QUENLO_WINDOW_MANAGER", nullptr, 0) == 0)
    return "real keys need a window manager on the display: scripts/windows-tests.sh "
           "starts openbox when it is installed";
  return {};
}

// Runs xdotool with the arguments once the window has the keyboard focus,
// where the window manager puts it in its own time: input given before
// would go elsewhere. A Unix shell waits for that (Wine starts a Unix
// program without a handle to wait on), then xdotool gives all the input
// in one process, in order; the caller waits for what it does.
bool WhenFocused(HWND window, const std::string& xdotool_arguments) {
  // The X window that Wine shows the window in.
  const auto x_window = reinterpret_cast<uintptr_t>(GetPropA(window, "__wine_x11_whole_window"));
  if (x_window == 0) return false;
  std::string command_line =
      "sh -c \"for i in $(seq 2000); do [ $(xdotool getwindowfocus) = " + std::to_string(x_window) +
      " ] && exec xdotool " + xdotool_arguments + "; sleep 0.05; done\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(kShell, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return false;
  if (process.hThread != nullptr) CloseHandle(process.hThread);
  if (process.hProcess != nullptr) CloseHandle(process.hProcess);
  return true;
}

// A real click on the button, the box that it opens closed with a real
// Enter, then a real Enter in the main window, which starts nothing, and a
// real Esc, which closes the program.
TEST_F(Quenlo, RealKeysCloseTheBoxThenTheProgram) {
  const std::string missing = RealInputMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  Install(nullptr);
  Start();

  // An empty address: the box that says the input is wrong.
  RECT button;
  GetWindowRect(Control(main_, "Button", Ansi("开始(普通)")), &button);
  ASSERT_TRUE(WhenFocused(main_, "mousemove " + std::to_string((button.left + button.right) / 2) +
                                     " " + std::to_string((button.top + button.bottom) / 2) +
                                     " click 1"));
  HWND box = WaitForMessageBox("no");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(MessageText(box), Ansi("输入有误!"));
  ASSERT_TRUE(WhenFocused(box, "key Return"));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box) && IsWindowEnabled(main_); }));

  // Had Enter started something, its box would take the Esc, and the
  // program would stay.
  ASSERT_TRUE(WhenFocused(main_, "key Return Escape"));
  ASSERT_TRUE(Ended());
  DWORD code = 1;
  GetExitCodeProcess(process_.hProcess, &code);
  EXPECT_EQ(code, 0u);
}

// Runs the command line and waits for it; its exit code, or -1 when it could
// not start or did not end.
long RunAndWait(std::string command_line) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return -1;
  CloseHandle(process.hThread);
  DWORD code = 0;
  const bool ended = WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  return ended ? static_cast<long>(code) : -1;
}

std::string StartMenuEntry() {
  char programs[MAX_PATH] = {};
  SHGetSpecialFolderPathA(nullptr, programs, CSIDL_PROGRAMS, FALSE);
  return std::string(programs) + "\\Quenlo\\Quenlo.lnk";
}

// The installer, silent, into a folder of the user's: the program, its
// texts and the php folder arrive with a Start-menu entry, and the
// installed program starts; the uninstaller takes them away again.
TEST_F(Quenlo, InstallerInstallsSilentlyForTheUser) {
  const std::string setup = BuildFolder() + "\\" + QUENLO_SETUP_FILE;
  ASSERT_TRUE(Exists(setup));
  // /D= comes last and unquoted, as the installer reads it.
  ASSERT_EQ(RunAndWait("\"" + setup + "\" /S /D=" + folder_.Path()), 0);
  for (const char* file : {"quenlo.exe", "quenlo-mp4.exe", "php\\tolvex.dll", "php\\adobehds.php",
                           "php\\hds\\cli.php", "php\\PHP-README.txt", "Uninstall.exe"})
    EXPECT_TRUE(Exists(folder_.Path(file))) << file;
  EXPECT_TRUE(Exists(folder_.Path(Ansi("使用说明.txt"))));
  EXPECT_TRUE(Exists(folder_.Path(Ansi("工具.exe"))));
  EXPECT_TRUE(Exists(StartMenuEntry()));

  Start();
  EXPECT_EQ(Text(main_), Ansi("Quenlo V3.0 (测试版) by Zanth"));
  // The sniffing tool starts with Quenlo, beside its window, leaving it the
  // focus, and ends with it.
  HWND tool = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    tool = FindWindowW(L"QuenloSnifferWindow", nullptr);
    return tool != nullptr && IsWindowVisible(tool);
  }));
  RECT main_frame, tool_frame, overlap;
  GetWindowRect(main_, &main_frame);
  GetWindowRect(tool, &tool_frame);
  EXPECT_FALSE(IntersectRect(&overlap, &main_frame, &tool_frame));
  EXPECT_NE(GetForegroundWindow(), tool);
  PostMessageA(main_, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Ended());
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(tool); }));

  // A video in download\ is the user's: it stays.
  ASSERT_TRUE(CreateDirectoryA(folder_.Path("download").c_str(), nullptr));
  WriteText(folder_.Path("download\\video.flv"), "flv");
  // The uninstaller runs a copy of itself and returns at once.
  ASSERT_EQ(RunAndWait("\"" + folder_.Path("Uninstall.exe") + "\" /S"), 0);
  EXPECT_TRUE(WaitUntil([&] { return !Exists(folder_.Path("Uninstall.exe")); }));
  EXPECT_FALSE(Exists(folder_.Path("quenlo.exe")));
  EXPECT_FALSE(Exists(folder_.Path("php")));
  EXPECT_FALSE(Exists(StartMenuEntry()));
  EXPECT_TRUE(Exists(folder_.Path("download\\video.flv")));
}

// Run on its own under a Western locale (LANG=C.UTF-8 under Wine, code page
// 1252), as the program and this test then both are.
using WesternCodePage = Quenlo;

TEST_F(WesternCodePage, TextsReadRight) {
  if (GetACP() == 936) GTEST_SKIP() << "runs as win32_gui_western_test, in a Western locale";
  Install(nullptr);
  Start();
  wchar_t title[128] = {};
  GetWindowTextW(main_, title, 128);
  EXPECT_EQ(std::wstring(title), L"Quenlo V3.0 (测试版) by Zanth");
  EXPECT_NE(FindWindowExW(main_, nullptr, L"Static", L"manifest："), nullptr);
  HWND button = FindWindowExW(main_, nullptr, L"Button", L"开始(高级)");
  ASSERT_NE(button, nullptr);
  // The message box's text as well.
  Click(button);
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    box = FindWindowW(L"#32770", L"sorry");
    return box != nullptr && FindWindowExW(box, nullptr, L"Static", L"此功能暂不开放！") != nullptr;
  }));
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) && IsWindowEnabled(main_); }));
  PostMessageA(main_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Ended());
}

// A download under way shows its progress in the status bar, as a bar and
// the figures beside it; they go when the download ends.
TEST_F(Quenlo, ProgressShowsAsABar) {
  Install("php_progress.exe");
  Start();
  HWND status = FindWindowExA(main_, nullptr, STATUSCLASSNAMEA, nullptr);
  HWND bar = FindWindowExA(status, nullptr, PROGRESS_CLASSA, nullptr);
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(IsWindowVisible(bar));
  SetWindowTextA(FindWindowExA(main_, nullptr, "Edit", nullptr),
                 "http://127.0.0.1:9/live/video.f4m");
  Click(Control(main_, "Button", Ansi("开始(普通)")));
  // Or a box instead, which says why at once.
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    box = FindWindowA("#32770", nullptr);
    return IsWindowVisible(bar) != FALSE || (box != nullptr && !MessageText(box).empty());
  }));
  ASSERT_TRUE(IsWindowVisible(bar)) << Text(box) << ": " << MessageText(box);
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 30);
  EXPECT_EQ(SendMessageA(status, SB_GETPARTS, 0, 0), 3);
  // The bar fills its part of the status bar, which ends inside the window.
  RECT part = RemoteCall<RECT>(status, SB_GETRECT, 1);
  RECT placed, client;
  GetWindowRect(bar, &placed);
  MapWindowPoints(nullptr, status, reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(placed.left, part.left);
  EXPECT_EQ(placed.right, part.right);
  part = RemoteCall<RECT>(status, SB_GETRECT, 2);
  GetClientRect(status, &client);
  EXPECT_LE(part.right, client.right);
  const std::string figures = RemoteCall<std::array<char, 128>>(status, SB_GETTEXTA, 2).data();
  EXPECT_EQ(figures.rfind("30%  3/10 " + Ansi("片段"), 0), 0u) << figures;

  // 终止 ends it: the bar goes.
  Click(Control(main_, "Button", Ansi("终止")));
  box = WaitForMessageBox("ok");
  ASSERT_NE(box, nullptr);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(bar); }));
  EXPECT_EQ(SendMessageA(status, SB_GETPARTS, 0, 0), 1);
  PostMessageA(main_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Ended());
  // The stand-in is ended, not waited for: the next test's download needs
  // the work folder that it held as its current folder.
  EXPECT_TRUE(WaitUntil([] { return !PhpRuns(); }));
}

struct DownloadCase {
  const char* php;
  const char* message;
  const char* title;
  bool collected;
  const char* mp4_note;  // what the status bar says of the MP4; nullptr: no video
  bool mp4_made;
};

// The text of the status bar's first part.
std::string StatusText(HWND status) {
  char text[1024] = {};
  SendMessageA(status, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

class Download : public Quenlo, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(Download, EndsWithItsMessage) {
  const DownloadCase& c = GetParam();
  Install(c.php);
  const bool h264 = std::string(c.php) == "php_h264.exe";
  if (h264) {
    ASSERT_TRUE(CopyFileA((BuildFolder() + "\\tests\\h264.flv").c_str(),
                          folder_.Path("php\\h264.flv").c_str(), TRUE));
  }
  Start();
  SetWindowTextA(FindWindowExA(main_, nullptr, "Edit", nullptr),
                 "http://127.0.0.1:9/live/video.f4m");
  Click(Control(main_, "Button", Ansi("开始(普通)")));
  // Whichever box comes: one with the other title says why at once.
  HWND box = WaitForMessageBox(nullptr);
  ASSERT_NE(box, nullptr);
  // The first line is the outcome; a failure may add why on the next.
  const std::string text = MessageText(box);
  EXPECT_EQ(Text(box), c.title) << text;
  EXPECT_EQ(text.substr(0, text.find('\n')), Ansi(c.message));
  EXPECT_EQ(Exists(folder_.Path("download\\video.flv")), c.collected);
  if (c.collected) {
    EXPECT_EQ(ReadText(folder_.Path("download\\video.flv")),
              h264 ? ReadText(BuildFolder() + "\\tests\\h264.flv") : std::string(6000, 'v'));
  }
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  if (c.collected) {
    // Then Explorer shows the video; the test closes it again.
    HWND explorer = nullptr;
    EXPECT_TRUE(
        WaitUntil([&] { return (explorer = FindWindowA("ExplorerWClass", nullptr)) != nullptr; }));
    if (explorer != nullptr) PostMessageA(explorer, WM_CLOSE, 0, 0);
    // The status bar names the MP4 beside the video, or says why there is
    // none; the video stays the download's outcome either way.
    HWND status = FindWindowExA(main_, nullptr, STATUSCLASSNAMEA, nullptr);
    std::string shown;
    EXPECT_TRUE(WaitUntil([&] {
      shown = StatusText(status);
      return shown.find(Ansi(c.mp4_note)) != std::string::npos;
    })) << shown;
    EXPECT_EQ(shown.rfind(Ansi("下载完成！"), 0), 0u) << shown;
    EXPECT_EQ(Exists(folder_.Path("download\\video.mp4")), c.mp4_made);
  }
  PostMessageA(main_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Ended());
}

INSTANTIATE_TEST_SUITE_P(
    StandInPhp, Download,
    ::testing::Values(DownloadCase{"php_6000.exe", "下载成功!", "ok", true, "  未能生成 MP4：",
                                   false},
                      DownloadCase{"php_h264.exe", "下载成功!", "ok", true, " 及 video.mp4", true},
                      DownloadCase{"php_4999.exe", "下载失败!", "no", false, nullptr, false}));

}  // namespace
