// What the window's commands do: the search and its events, Stop, and the
// copies of the addresses found.
#include <vector>

#include "document_text.h"
#include "sniff_outcome.h"
#include "sniffer_window_ids.h"
#include "sniffer_window_win.h"

namespace {

// Sizes the buffer for the text plus its terminator, then trims it to the count actually copied.
std::wstring WindowText(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), int(text.size()))));
  return text;
}

// An index out of range gives LB_ERR and an empty string; otherwise the item is read into a buffer
// with room for the terminator, which is then dropped.
std::wstring ListItem(HWND list, int index) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
  if (length == LB_ERR) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// Tries for a moment: another program may hold the clipboard open just then
// (a clipboard manager reading what was copied before).
bool OpenClipboardSoon(HWND owner) {
  // Up to 25 tries 20 ms apart, about half a second at most.
  for (int attempt = 0; attempt < 25; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Sleep(20);
  }
  return false;
}

bool PutOnClipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboardSoon(owner)) return false;
  // Emptying the clipboard once it is opened with the window makes the window its owner.
  EmptyClipboard();
  // Counts the terminating null that CF_UNICODETEXT text needs: "ab" takes (2 + 1) * 2 = 6 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool done = false;
  if (memory != nullptr) {
    memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    // On success the clipboard owns the memory; only on failure is it freed here.
    done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!done) GlobalFree(memory);
  }
  CloseClipboard();
  return done;
}

}  // namespace

void SnifferWindow::StartSniff() {
  const std::optional<WebAddress> page = ParsePageAddress(Utf8(WindowText(Control(kPageEdit))));
  // A text that is no page address ends at once with an error status, and no search starts.
  if (!page) {
    SniffOutcome outcome;
    outcome.result = SniffResult::kNotWebAddress;
    SetStatus(DescribeOutcome(outcome, 0), true);
    return;
  }
  // Clears the last search's list and its sideways scroll before the new search fills them.
  SendMessageW(Control(kAddressList), LB_RESETCONTENT, 0, 0);
  SendMessageW(Control(kAddressList), LB_SETHORIZONTALEXTENT, 0, 0);
  addresses_ = 0;
  SetStatus("正在读取 " + page->ToString() + " …", false);
  SetRunning(true);
  // Replacing search_ destroys, and so cancels, any earlier search; the new number lets
  // OnSearchEvent drop that search's late events.
  search_ = std::make_unique<PageSearch>(window_, ++search_number_, *page, limits_);
}

void SnifferWindow::Stop() {
  if (!search_) return;
  // Destroying the search cancels it; with search_ empty, any events still queued are dropped.
  search_.reset();
  SetRunning(false);
  SniffOutcome outcome;
  outcome.result = SniffResult::kStopped;
  // The stopped status still counts the addresses already listed.
  outcome.addresses = addresses_;
  SetStatus(DescribeOutcome(outcome, limits_.max_document_bytes), false);
}

void SnifferWindow::OnSearchEvent(unsigned number, SearchEvent* posted) {
  // The event is owned from here, so it is freed on every path, even when it is dropped.
  const std::unique_ptr<SearchEvent> event(posted);
  // Events of a search that was stopped or replaced come too late.
  if (!search_ || number != search_number_) return;
  switch (event->kind) {
    case SearchEvent::Kind::kAddress: {
      HWND list = Control(kAddressList);
      const std::wstring address = Wide(event->address);
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(address.c_str()));
      ++addresses_;
      // Long addresses scroll sideways rather than being cut.
      HDC dc = GetDC(list);
      HGDIOBJ old =
          SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
      SIZE extent = {};
      GetTextExtentPoint32W(dc, address.c_str(), int(address.size()), &extent);
      SelectObject(dc, old);
      ReleaseDC(list, dc);
      const LRESULT widest = SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0);
      // The list only widens: its horizontal extent stays at the widest address so far, plus 8
      // pixels.
      if (extent.cx + 8 > widest) SendMessageW(list, LB_SETHORIZONTALEXTENT, extent.cx + 8, 0);
      break;
    }
    case SearchEvent::Kind::kProgress:
      // The page's own progress (0 of 1) and a page with no references (1 of 1) leave the reading
      // status shown; only a count over the references replaces it.
      if (event->done > 0 && event->total > 1)
        SetStatus("正在检查引用的文档：" + std::to_string(event->done) + " / " +
                      std::to_string(event->total) + " …",
                  false);
      break;
    case SearchEvent::Kind::kFinished: {
      // Clearing search_ first makes any event of this search that still follows get dropped.
      search_.reset();
      SetRunning(false);
      const SniffResult result = event->outcome.result;
      SetStatus(DescribeOutcome(event->outcome, limits_.max_document_bytes),
                result != SniffResult::kFound && result != SniffResult::kStopped);
      break;
    }
  }
}

void SnifferWindow::Copy(bool selected_only) {
  HWND list = Control(kAddressList);
  const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  std::vector<int> chosen;
  // LB_GETSEL gives a positive value for a selected item and LB_ERR, which is negative, on
  // failure.
  for (int i = 0; i < count; ++i)
    if (SendMessageW(list, LB_GETSEL, i, 0) > 0) chosen.push_back(i);
  // Nothing selected: the button copies every address.
  if (chosen.empty() && !selected_only)
    for (int i = 0; i < count; ++i) chosen.push_back(i);
  // Ctrl+C and double-click pass selected_only, so with nothing selected they copy nothing.
  if (chosen.empty()) return;
  std::wstring text;
  for (int index : chosen) {
    if (!text.empty()) text += L"\r\n";
    text += ListItem(list, index);
  }
  if (!PutOnClipboard(window_, text)) {
    SetStatus("无法复制：剪贴板正被其他程序占用，请再试一次。", true);
    return;
  }
  // A single address is echoed in the status; more are only counted.
  SetStatus(chosen.size() == 1 ? "已复制：" + Utf8(text)
                               : "已复制 " + std::to_string(chosen.size()) + " 个地址。",
            false);
}

void SnifferWindow::SelectAll() {
  HWND list = Control(kAddressList);
  // An index of -1 applies the selection to every item.
  SendMessageW(list, LB_SETSEL, TRUE, -1);
  SetFocus(list);
}

void SnifferWindow::SetStatus(const std::string& text, bool is_error) {
  // The flag is read when the status label repaints, choosing red or blue.
  status_is_error_ = is_error;
  SetWindowTextW(Control(kStatusLabel), Wide(text).c_str());
}

void SnifferWindow::SetRunning(bool running) {
  EnableWindow(Control(kSniffButton), !running);
  EnableWindow(Control(kStopButton), running);
}
