#pragma once

#include <atomic>
#include <string>

#include "sniff_limits.h"
#include "sniff_outcome.h"
#include "windows_api.h"
// After <windows.h>.
#include <winhttp.h>

// One document fetched over http or https through WinHTTP, Windows' own
// client (redirects followed, at most 10, never from https to http).
struct FetchedDocument {
  bool answered = false;  // an HTTP answer arrived; otherwise `error` says why not
  FetchError error = FetchError::kNone;
  long error_code = 0;  // the WinHTTP or system error number
  bool timed_out = false;
  int status = 0;
  std::string reason;         // UTF-8
  std::string content_type;   // as the server sent it
  std::string body;           // at most the limit's bytes
  bool truncated = false;     // the document went on past the limit
  std::string final_address;  // where the document came from after redirects
};

// A WinHTTP session: the browser's user agent, the system's proxy settings.
class FetchSession {
 public:
  FetchSession();
  ~FetchSession();
  FetchSession(const FetchSession&) = delete;
  FetchSession& operator=(const FetchSession&) = delete;

  // Fetches `address` (fully encoded http(s)), a page (which asks for HTML)
  // or a document that the page refers to (sent with the page as Referer).
  // Blocks for at most about the limit's timeout; returns early, unanswered,
  // once `cancelled` holds.
  FetchedDocument Fetch(const std::string& address, const std::string& referer,
                        const SniffLimits& limits, const std::atomic<bool>& cancelled) const;

 private:
  HINTERNET session_ = nullptr;
};
