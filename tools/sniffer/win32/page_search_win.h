#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "sniff_limits.h"
#include "sniff_outcome.h"
#include "web_address.h"
#include "windows_api.h"

// What a search tells its window, posted as kSearchMessage with the
// search's number in wParam and a SearchEvent* (the window's to delete) in
// lParam.
inline constexpr UINT kSearchMessage = WM_APP + 1;

struct SearchEvent {
  enum class Kind { kAddress, kProgress, kFinished };
  Kind kind = Kind::kProgress;
  std::string address;      // kAddress: a manifest address, each once per search
  int done = 0, total = 0;  // kProgress: documents finished and known so far
  SniffOutcome outcome;     // kFinished
};

// Searches a page and the documents on the same site that it refers to (one
// level deep) for f4m manifest addresses, on a thread of its own, so the
// window stays live: the page first, then its references, as many at once
// as the limits allow.
class PageSearch {
 public:
  // Starts the search of `page`; its events go to `window` with `number`.
  // The search ends early, unheard, once Cancel() is called.
  PageSearch(HWND window, unsigned number, const WebAddress& page, const SniffLimits& limits);
  // Cancels the search; a fetch under way ends by its own timeout.
  ~PageSearch();
  PageSearch(const PageSearch&) = delete;
  PageSearch& operator=(const PageSearch&) = delete;

  void Cancel() { *cancelled_ = true; }

 private:
  std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};
