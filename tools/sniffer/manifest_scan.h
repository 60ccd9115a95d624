#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

struct ManifestScan {
  // Absolute http(s) addresses of f4m manifests, fully encoded, without
  // fragment, each once, in the order they occur.
  QStringList addresses;
  // Relative addresses that could not be resolved because no base was given.
  int unresolved = 0;
};

// No real page holds more manifests than this; a list longer than it only
// hides the useful ones.
inline constexpr int kMaxManifestAddresses = 500;

// Finds the f4m manifest addresses in a document or in pasted text: plain,
// relative, escaped for scripts and JSON, HTML entities, percent-encoded, and
// in flashvars lists. Relative addresses are resolved against base, the
// address of the document that held the text (pass an empty QUrl for pasted
// text without a known page). Only http and https results are kept, and at
// most kMaxManifestAddresses of them.
ManifestScan FindManifestAddresses(const QString& text, const QUrl& base);

// Resolves an address as written in a document against base and returns it
// as an absolute http(s) address without fragment; an invalid QUrl when it
// is not one (or is relative and base is empty).
QUrl ResolveAddress(const QString& written, const QUrl& base);

// The address that relative references in an HTML document resolve against:
// its <base href> when it has one, otherwise document_url.
QUrl DocumentBase(const QString& text, const QUrl& document_url);

// The documents on the same site that an HTML document refers to and that
// may hold a manifest address: script, iframe and frame sources, and every
// .json or .xml address in the document. Resolved against base, without
// fragment, each once, never document_url itself.
QList<QUrl> FindReferencedDocuments(const QString& text, const QUrl& base,
                                    const QUrl& document_url);

// True for two http(s) addresses on the same host (case ignored).
bool IsSameSite(const QUrl& a, const QUrl& b);

enum class References { kSkip, kFind };

struct DocumentScan {
  QUrl base;  // what relative addresses resolved against
  ManifestScan manifests;
  QList<QUrl> references;  // empty with References::kSkip
};

// What a fetched document yields: DocumentBase, FindManifestAddresses and,
// when asked, FindReferencedDocuments, over a single decoding of the text.
DocumentScan ScanDocument(const QString& text, const QUrl& document_url, References references);
