#pragma once

#include <cstdint>

// Bounds that keep a hostile page from holding the tool or its memory.
struct SniffLimits {
  std::int64_t max_document_bytes = 8 * 1024 * 1024;  // read from one document, the rest is dropped
  int max_documents = 50;                             // the page and its references together
  int fetch_timeout_ms = 20'000;                      // one document, redirects included
  int max_parallel_fetches = 4;
};
