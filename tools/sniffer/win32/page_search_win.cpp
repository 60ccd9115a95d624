/*
 * Runs one page search on a detached thread and reports it to the window only through posted
 * messages. SearchRun fetches the page, scans it for manifest addresses and references, then
 * fetches the kept references on a few threads. Those threads share one session and one index
 * counter, and update the found set and the outcome under a mutex. Each manifest address is posted
 * once, progress after each document, and a single finished event last; once the shared cancel
 * flag is set, nothing more is posted.
 */
#include "page_search_win.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "charset_win.h"
#include "document_text.h"
#include "manifest_scan.h"
#include "page_fetch_win.h"

namespace {

class SearchRun {
 public:
  SearchRun(HWND window, unsigned number, std::shared_ptr<std::atomic<bool>> cancelled,
            SniffLimits limits)
      : window_(window), number_(number), cancelled_(std::move(cancelled)), limits_(limits) {}

  void Run(const WebAddress& page);

 private:
  // The event passes to the window with the message; if the post fails, for instance because the
  // window is gone, the event is freed here instead.
  void Post(SearchEvent event) const {
    if (*cancelled_) return;
    auto* posted = new SearchEvent(std::move(event));
    if (!PostMessageW(window_, kSearchMessage, number_, reinterpret_cast<LPARAM>(posted)))
      delete posted;
  }
  void Report(const std::vector<std::string>& addresses);
  void Progress(int done, int total) const {
    Post({SearchEvent::Kind::kProgress, {}, done, total, {}});
  }
  void Finish(SniffResult result) {
    outcome_.result = result;
    // The address count comes from the set, so an address reported twice still counts once.
    outcome_.addresses = static_cast<int>(found_.size());
    Post({SearchEvent::Kind::kFinished, {}, 0, 0, outcome_});
  }
  // The document's scan; nothing when its address is none. Runs on any
  // worker: it touches no member.
  std::optional<DocumentScan> ScanOf(const FetchedDocument& document, References references) const {
    // Goes by the address after redirects, so relative references resolve against where the
    // document really came from.
    const std::optional<WebAddress> address = ParseWebAddress(document.final_address);
    if (!address) return std::nullopt;
    const std::string text =
        DecodeDocument(document.body, document.content_type, ConvertWithWindows);
    return ScanDocument(text, *address, references);
  }

  HWND window_;
  unsigned number_;
  std::shared_ptr<std::atomic<bool>> cancelled_;
  SniffLimits limits_;
  FetchSession session_;
  // Guards found_ and outcome_ while the references are fetched.
  std::mutex mutex_;
  std::set<std::string> found_;
  SniffOutcome outcome_;
};

void SearchRun::Report(const std::vector<std::string>& addresses) {
  for (const std::string& address : addresses) {
    if (found_.size() >= kMaxManifestAddresses) return;
    if (!found_.insert(address).second) continue;
    Post({SearchEvent::Kind::kAddress, address, 0, 0, {}});
  }
}

void SearchRun::Run(const WebAddress& page_address) {
  const std::string page = page_address.ToString();
  Progress(0, 1);
  const FetchedDocument fetched = session_.Fetch(page, {}, limits_, *cancelled_);
  if (*cancelled_) return;
  if (!fetched.answered || fetched.status >= 400) {
    // Rounds the timeout up to whole seconds for the message: 2500 ms gives (2500 + 999) / 1000 =
    // 3.
    outcome_.timeout_seconds = (limits_.fetch_timeout_ms + 999) / 1000;
    outcome_.http_status = fetched.status;
    outcome_.http_reason = fetched.reason;
    outcome_.fetch_error = fetched.error;
    outcome_.fetch_error_code = fetched.error_code;
    // A timeout wins over the status; an answer of 404 gives kHttpError, and no answer without a
    // timeout gives kNetworkError.
    Finish(fetched.timed_out       ? SniffResult::kTimeout
           : fetched.status >= 400 ? SniffResult::kHttpError
                                   : SniffResult::kNetworkError);
    return;
  }
  outcome_.truncated = fetched.truncated;
  ++outcome_.documents_read;
  std::vector<std::string> references;
  if (const std::optional<DocumentScan> scan = ScanOf(fetched, References::kFind)) {
    Report(scan->manifests.addresses);
    // A page that redirected may refer to the address that was typed.
    for (const std::string& reference : scan->references)
      if (reference != page) references.push_back(reference);
  }
  // The page itself counts as one document, so at most max_documents - 1 references are kept,
  // never fewer than zero: with a limit of 20 and 25 references, 19 are fetched and 6 are recorded
  // as skipped.
  const std::size_t room = static_cast<std::size_t>(std::max(0, limits_.max_documents - 1));
  if (references.size() > room) {
    outcome_.documents_skipped = static_cast<int>(references.size() - room);
    references.resize(room);
  }
  const int total = 1 + static_cast<int>(references.size());
  Progress(1, total);
  // The references are fetched a few at a time, each by the next free worker.
  std::atomic<std::size_t> next{0};
  int done = 1;
  const auto fetch_references = [&] {
    // Each thread takes the next unclaimed index from the atomic counter, so no reference is
    // fetched twice; a thread stops when the list runs out or the search is cancelled.
    for (std::size_t i = next++; i < references.size() && !*cancelled_; i = next++) {
      const FetchedDocument document = session_.Fetch(references[i], page, limits_, *cancelled_);
      const bool failed = !document.answered || document.status >= 400;
      std::optional<DocumentScan> scan;
      // Decoding and scanning happen before the lock, so several documents are scanned at once;
      // only the shared tallies below are updated under it.
      if (!failed) scan = ScanOf(document, References::kSkip);
      const std::lock_guard lock(mutex_);
      outcome_.truncated = outcome_.truncated || document.truncated;
      if (failed) {
        ++outcome_.documents_failed;
      } else {
        ++outcome_.documents_read;
        if (scan) Report(scan->manifests.addresses);
      }
      // Posting progress inside the lock keeps the done counts in increasing order.
      Progress(++done, total);
    }
  };
  std::vector<std::thread> workers;
  // The calling thread is one of the workers: with 19 references and a limit of 4, three threads
  // start and this one makes the fourth; with no references none start and the loop ends at once.
  const std::size_t parallel = std::min<std::size_t>(
      references.size(), static_cast<std::size_t>(std::max(1, limits_.max_parallel_fetches)));
  for (std::size_t i = 1; i < parallel; ++i) workers.emplace_back(fetch_references);
  fetch_references();
  for (std::thread& worker : workers) worker.join();
  if (*cancelled_) return;
  // All workers have joined, so found_ is read here without the lock.
  Finish(found_.empty() ? SniffResult::kNoManifest : SniffResult::kFound);
}

}  // namespace

// The run is moved into the thread's lambda, so it and its fetch session live until Run returns;
// it holds its own share of the cancel flag, which outlives this object.
PageSearch::PageSearch(HWND window, unsigned number, const WebAddress& page,
                       const SniffLimits& limits) {
  // The thread owns its run; the window learns of it only through messages,
  // and a cancelled run posts nothing more.
  std::thread([run = std::make_unique<SearchRun>(window, number, cancelled_, limits), page] {
    run->Run(page);
  }).detach();
}

// Cancel only sets the flag; the detached thread finishes its current fetch and then posts nothing
// more.
PageSearch::~PageSearch() { Cancel(); }
