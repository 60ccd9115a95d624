/*
 * Fetches one document over WinHTTP. A FetchSession holds a single session handle opened with a
 * browser user agent and the system proxy. Fetch splits the address into its parts, opens a
 * connection and a GET request, and sends Accept headers plus an optional Referer. It then reads
 * the body in chunks until the data ends, the byte limit is reached, the deadline passes or the
 * request is cancelled. Failures are recorded in the returned FetchedDocument rather than thrown;
 * answered is cleared again when a response arrived but its body could not be fully used.
 */
#include "page_fetch_win.h"

#include <chrono>

namespace {

constexpr wchar_t kBrowserUserAgent[] =
    L"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    L"Chrome/124.0.0.0 Safari/537.36";
constexpr DWORD kMaxRedirects = 10;
constexpr DWORD kReadChunk = 64 * 1024;

// Closes its handle when the scope ends, so every early return in Fetch releases what was opened.
// Because request is declared after connection, it is closed first.
struct Handle {
  HINTERNET handle = nullptr;
  ~Handle() {
    if (handle != nullptr) WinHttpCloseHandle(handle);
  }
};

// Maps WinHTTP error codes to the few kinds the outcome text knows; any other code becomes kOther.
FetchError ErrorKind(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return FetchError::kConnectionRefused;
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return FetchError::kHostNotFound;
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return FetchError::kRemoteClosed;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
      return FetchError::kTlsFailed;
    case ERROR_WINHTTP_REDIRECT_FAILED:
      return FetchError::kInsecureRedirect;
    default:
      return FetchError::kOther;
  }
}

// Uses the two-call pattern: the first call fails with ERROR_INSUFFICIENT_BUFFER and reports the
// size needed. The second call fills text, and the resize trims it to the length that call
// reports.
std::wstring QueryText(HINTERNET request, DWORD what) {
  DWORD bytes = 0;
  WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &bytes,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes == 0) return {};
  std::wstring text(bytes / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &bytes,
                           WINHTTP_NO_HEADER_INDEX))
    return {};
  text.resize(bytes / sizeof(wchar_t));
  return text;
}

// WINHTTP_OPTION_URL gives the address after any redirects. The byte count includes a terminator,
// which wcsnlen cuts off.
std::string FinalAddress(HINTERNET request) {
  DWORD bytes = 0;
  WinHttpQueryOption(request, WINHTTP_OPTION_URL, nullptr, &bytes);
  if (bytes == 0) return {};
  std::wstring url(bytes / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryOption(request, WINHTTP_OPTION_URL, url.data(), &bytes)) return {};
  url.resize(wcsnlen(url.c_str(), url.size()));
  return Utf8(url);
}

// The raw code is always kept. A timeout sets timed_out and leaves error at its default.
void Fail(FetchedDocument& document, DWORD error) {
  document.error_code = static_cast<long>(error);
  if (error == ERROR_WINHTTP_TIMEOUT) {
    document.timed_out = true;
  } else {
    document.error = ErrorKind(error);
  }
}

}  // namespace

FetchSession::FetchSession()
    : session_(WinHttpOpen(kBrowserUserAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                           WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)) {}

FetchSession::~FetchSession() {
  if (session_ != nullptr) WinHttpCloseHandle(session_);
}

FetchedDocument FetchSession::Fetch(const std::string& address, const std::string& referer,
                                    const SniffLimits& limits,
                                    const std::atomic<bool>& cancelled) const {
  FetchedDocument document;
  if (session_ == nullptr) {
    Fail(document, GetLastError());
    return document;
  }
  const std::wstring url = Wide(address);
  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof parts;
  // Lengths of -1 make WinHttpCrackUrl point into url instead of copying, so host and target are
  // built from those pointers while url is alive.
  parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = DWORD(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) {
    Fail(document, GetLastError());
    return document;
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring target(parts.lpszUrlPath, parts.dwUrlPathLength);
  target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (target.empty()) target = L"/";

  const int timeout = limits.fetch_timeout_ms;
  // One deadline covers the whole body read, on top of the per-operation timeouts set below.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  Handle connection{WinHttpConnect(session_, host.c_str(), parts.nPort, 0)};
  const DWORD secure = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
  // If WinHttpConnect failed, no request is opened, so GetLastError still holds the connect error.
  Handle request{connection.handle == nullptr
                     ? nullptr
                     : WinHttpOpenRequest(connection.handle, L"GET", target.c_str(), nullptr,
                                          WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                          secure)};
  if (request.handle == nullptr) {
    Fail(document, GetLastError());
    return document;
  }
  WinHttpSetTimeouts(request.handle, timeout, timeout, timeout, timeout);
  DWORD redirects = kMaxRedirects;
  WinHttpSetOption(request.handle, WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects,
                   sizeof redirects);
  std::wstring headers = referer.empty() ? L"Accept: text/html,application/xhtml+xml,*/*;q=0.8\r\n"
                                         : L"Accept: */*\r\nReferer: " + Wide(referer) + L"\r\n";
  headers += L"Accept-Language: zh-CN,zh;q=0.9,en;q=0.8\r\n";
  if (!WinHttpSendRequest(request.handle, headers.c_str(), DWORD(-1), WINHTTP_NO_REQUEST_DATA, 0, 0,
                          0) ||
      !WinHttpReceiveResponse(request.handle, nullptr)) {
    Fail(document, GetLastError());
    return document;
  }
  document.answered = true;
  DWORD status = 0, size = sizeof status;
  WinHttpQueryHeaders(request.handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  document.status = static_cast<int>(status);
  document.reason = Utf8(QueryText(request.handle, WINHTTP_QUERY_STATUS_TEXT));
  document.content_type = Utf8(QueryText(request.handle, WINHTTP_QUERY_CONTENT_TYPE));
  document.final_address = FinalAddress(request.handle);
  if (document.final_address.empty()) document.final_address = address;
  // WinHTTP hands over the last redirect when it has followed as many as allowed.
  if (status >= 300 && status < 400) {
    document.answered = false;
    document.error = FetchError::kTooManyRedirects;
    return document;
  }

  // body never grows beyond limit, so limit - body.size() cannot wrap.
  const auto limit = static_cast<std::size_t>(limits.max_document_bytes);
  std::string chunk(kReadChunk, '\0');
  // Cancelling ends the loop with the body read so far; answered stays true and truncated stays
  // false.
  while (!cancelled) {
    if (std::chrono::steady_clock::now() > deadline) {
      // A server that trickles a byte at a time is cut at the deadline.
      document.answered = false;
      document.timed_out = true;
      return document;
    }
    DWORD read = 0;
    if (!WinHttpReadData(request.handle, chunk.data(), kReadChunk, &read)) {
      document.answered = false;
      Fail(document, GetLastError());
      return document;
    }
    if (read == 0) break;
    // For example, with a limit of 100000 and 98304 bytes held, a 65536-byte read leaves room
    // 1696. Only 1696 bytes are kept and truncated is set.
    const std::size_t room = limit - document.body.size();
    if (read > room) {
      // Past the limit: the rest is dropped, and said to be.
      document.body.append(chunk.data(), room);
      document.truncated = true;
      break;
    }
    document.body.append(chunk.data(), read);
    // A body that exactly reaches the limit is marked truncated only when the server still has
    // data waiting.
    if (document.body.size() == limit) {
      DWORD more = 0;
      document.truncated = WinHttpQueryDataAvailable(request.handle, &more) && more > 0;
      break;
    }
  }
  return document;
}
