// 工具.exe on Windows, driven from outside as a user would: a page address
// typed into its box and Enter, against pages served on 127.0.0.1 (a
// redirect, a page in GBK, a script that holds an escaped address, a page
// that is missing); then the addresses found, selected and copied.
#include <gtest/gtest.h>

#include <string>

#include "local_web_server.h"
#include "tests/support/win32/windows_test.h"
#include "tools/sniffer/win32/sniffer_window_ids.h"

namespace {

using namespace testing_support;

std::wstring BuildFolder() {
  wchar_t path[MAX_PATH];
  std::wstring exe(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
  exe.resize(exe.rfind(L'\\'));            // ...\tests
  return exe.substr(0, exe.rfind(L'\\'));  // the build folder
}

std::wstring Text(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// For the failure messages.
std::string Utf8(const std::wstring& text) {
  std::string out(text.size() * 3, '\0');
  out.resize(static_cast<std::size_t>(
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(),
                          static_cast<int>(out.size()), nullptr, nullptr)));
  return out;
}

// An address on 127.0.0.1 where nothing listens: a port that was just given
// out and closed again.
std::string NowhereAddress() {
  LocalWebServer server;
  return server.Address("/");
}

std::wstring ListItem(HWND list, int index) {
  wchar_t text[2048] = {};
  if (SendMessageW(list, LB_GETTEXTLEN, index, 0) >= 2048) return {};
  SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
  return text;
}

std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

void Click(HWND window, int id) {
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

// The page in GBK, as Chinese sites serve it: the manifest's path holds
// Chinese (直播), which goes out encoded as UTF-8 whatever the page's set.
const std::string kGbkPage =
    "<html><head><meta charset=\"gbk\"><title>\xca\xd3\xc6\xb5</title></head><body>"
    "<script src=\"/js/player.js\"></script>"
    "<a href=\"/hds/\xd6\xb1\xb2\xa5.f4m?t=1\">\xd6\xb1\xb2\xa5</a></body></html>";

class SnifferTool : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Listening());
    server_.Answer("/old", {302, "Found", "Location: /page.html\r\n", ""});
    server_.Answer("/page.html", {200, "OK", "Content-Type: text/html\r\n", kGbkPage});
    server_.Answer("/js/player.js",
                   {200, "OK", "Content-Type: application/javascript\r\n",
                    "var cfg = {\"src\":\"http:\\/\\/127.0.0.1\\/vod\\/clip.f4m\\u003Fa=1\"};"});

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    std::wstring command = L"\"" + BuildFolder() + L"\\工具.exe\"";
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process_));
    CloseHandle(process_.hThread);
    ASSERT_TRUE(WaitUntil([&] {
      window_ = FindWindowW(kSnifferWindowClass, nullptr);
      DWORD owner = 0;
      if (window_ != nullptr) GetWindowThreadProcessId(window_, &owner);
      return owner == process_.dwProcessId && IsWindowVisible(window_);
    }));
  }

  void TearDown() override {
    if (process_.hProcess == nullptr) return;
    if (window_ != nullptr) PostMessageW(window_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, 30000) == WAIT_TIMEOUT)
      TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hProcess);
  }

  HWND Control(int id) const { return GetDlgItem(window_, id); }
  std::wstring Status() const { return Text(Control(kStatusLabel)); }

  // Types the address into the box, key by key, and presses Enter in it;
  // then waits for the search's end: a new status that says no work is
  // under way ("正在…"), and the button to sniff again.
  void Sniff(const std::string& address) {
    const std::wstring before = Status();
    HWND edit = Control(kPageEdit);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    for (char c : address) PostMessageW(edit, WM_CHAR, static_cast<WPARAM>(c), 1);
    PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_TRUE(WaitUntil([&] {
      const std::wstring now = Status();
      return now != before && now.find(L"正在") == std::wstring::npos &&
             IsWindowEnabled(Control(kSniffButton));
    }));
  }

  LocalWebServer server_;
  PROCESS_INFORMATION process_ = {};
  HWND window_ = nullptr;
};

TEST_F(SnifferTool, FindsManifestsAndCopiesThem) {
  EXPECT_EQ(Text(window_), L"嗅探工具");
  // Started on its own, it comes to the front with the address box ready.
  GUITHREADINFO focus = {};
  focus.cbSize = sizeof focus;
  const DWORD thread = GetWindowThreadProcessId(window_, nullptr);
  EXPECT_TRUE(WaitUntil(
      [&] { return GetGUIThreadInfo(thread, &focus) && focus.hwndFocus == Control(kPageEdit); }));
  Sniff(server_.Address("/old"));
  const std::wstring status = Status();
  EXPECT_NE(status.find(L"找到 2 个清单地址（检查了 2 个文档）"), std::wstring::npos)
      << Utf8(status);
  HWND list = Control(kAddressList);
  ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
  const std::wstring page_found = Wide(server_.Address("/hds/%E7%9B%B4%E6%92%AD.f4m?t=1"));
  const std::wstring script_found = L"http://127.0.0.1/vod/clip.f4m?a=1";
  EXPECT_EQ(ListItem(list, 0), page_found);
  EXPECT_EQ(ListItem(list, 1), script_found);
  EXPECT_EQ(server_.Requests("/page.html"), 1);

  // All selected and copied, one address a line.
  Click(window_, kSelectAllButton);
  Click(window_, kCopyButton);
  EXPECT_TRUE(WaitUntil([&] { return ClipboardText() == page_found + L"\r\n" + script_found; }))
      << Utf8(ClipboardText());
  EXPECT_NE(Status().find(L"已复制 2 个地址"), std::wstring::npos);
}

TEST_F(SnifferTool, SaysWhyAPageCouldNotBeRead) {
  Sniff(server_.Address("/missing.html"));
  EXPECT_NE(Status().find(L"服务器返回 HTTP 404 Not Found。"), std::wstring::npos)
      << Utf8(Status());
  EXPECT_EQ(SendMessageW(Control(kAddressList), LB_GETCOUNT, 0, 0), 0);

  Sniff(NowhereAddress());
  EXPECT_NE(Status().find(L"网络错误"), std::wstring::npos) << Utf8(Status());

  // What is no web address is said at once, and nothing runs.
  Sniff("ftp://127.0.0.1/v");
  EXPECT_NE(Status().find(L"这不是网页地址"), std::wstring::npos) << Utf8(Status());
}

}  // namespace
