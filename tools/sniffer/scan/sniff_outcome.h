#pragma once

#include <cstdint>
#include <string>

struct ManifestScan;

enum class SniffResult {
  kFound,          // at least one manifest address
  kNoManifest,     // everything read, nothing found
  kNotWebAddress,  // the typed text is not an http(s) address
  kNetworkError,   // the page could not be fetched
  kHttpError,      // the server answered the page with a status of 400 or more
  kTimeout,        // the page did not arrive within the time limit
  kStopped,        // the user pressed Stop
};

// Why a page could not be fetched, as each tool's network layer names it.
enum class FetchError {
  kNone,
  kConnectionRefused,
  kHostNotFound,
  kRemoteClosed,
  kTlsFailed,
  kTooManyRedirects,
  kInsecureRedirect,
  kNetworkUnavailable,
  kProxy,
  kOther,  // fetch_error_code says which
};

struct SniffOutcome {
  SniffResult result = SniffResult::kNoManifest;
  int addresses = 0;
  int http_status = 0;
  std::string http_reason;  // UTF-8
  FetchError fetch_error = FetchError::kNone;
  long fetch_error_code = 0;  // the network layer's own number, for kOther
  int documents_read = 0;     // documents that arrived and were searched
  int documents_failed = 0;   // referenced documents that could not be read
  int documents_skipped = 0;  // references left out because of the document limit
  bool truncated = false;     // a document was cut at the size limit
  int timeout_seconds = 0;
};

// The message for the user, in Chinese (UTF-8): the result and, after it,
// what was incomplete (failed or skipped documents, a document cut at the
// size limit).
std::string DescribeOutcome(const SniffOutcome& outcome, std::int64_t max_document_bytes);

// The message after searching pasted text.
std::string DescribePastedScan(const ManifestScan& scan);
