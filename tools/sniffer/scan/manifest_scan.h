#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web_address.h"

struct ManifestScan {
  // Absolute http(s) addresses of f4m manifests, fully encoded, without
  // fragment, each once, in the order they occur.
  std::vector<std::string> addresses;
  // Relative addresses that could not be resolved because no base was given.
  int unresolved = 0;
};

// No real page holds more manifests than this; a list longer than it only
// hides the useful ones.
inline constexpr std::size_t kMaxManifestAddresses = 500;

// Finds the f4m manifest addresses in a document or in pasted text (UTF-8):
// plain, relative, escaped for scripts and JSON, HTML entities,
// percent-encoded, and in flashvars lists. Relative addresses are resolved
// against base, the address of the document that held the text (nothing for
// pasted text without a known page). Only http and https results are kept,
// and at most kMaxManifestAddresses of them.
ManifestScan FindManifestAddresses(std::string_view text, const std::optional<WebAddress>& base);

// Resolves an address as written in a document against base and returns it
// as an absolute http(s) address without fragment; nothing when it is not
// one (or is relative and there is no base).
std::optional<WebAddress> ResolveAddress(std::string_view written,
                                         const std::optional<WebAddress>& base);

// The address that relative references in an HTML document resolve against:
// its <base href> when it has one, otherwise document_address.
WebAddress DocumentBase(std::string_view text, const WebAddress& document_address);

// The documents on the same site that an HTML document refers to and that
// may hold a manifest address: script, iframe and frame sources, and every
// .json or .xml address in the document. Resolved against base, fully
// encoded, without fragment, each once, never document_address itself.
std::vector<std::string> FindReferencedDocuments(std::string_view text, const WebAddress& base,
                                                 const WebAddress& document_address);

// True for two http(s) addresses on the same host (case ignored).
bool IsSameSite(const WebAddress& a, const WebAddress& b);

enum class References { kSkip, kFind };

struct DocumentScan {
  WebAddress base;  // what relative addresses resolved against
  ManifestScan manifests;
  std::vector<std::string> references;  // empty with References::kSkip
};

// What a fetched document yields: DocumentBase, FindManifestAddresses and,
// when asked, FindReferencedDocuments, over a single decoding of the text.
DocumentScan ScanDocument(std::string_view text, const WebAddress& document_address,
                          References references);
