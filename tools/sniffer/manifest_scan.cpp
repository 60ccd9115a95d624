/*
 * Finds f4m manifest addresses, and same-site documents worth fetching, in the text of a document.
 * The text is first rewritten so that each flashvars value becomes a row of quoted, decoded
 * values, then passed through DecodeForScan. FindAddressTokens picks candidates from that text,
 * and ResolveAddress turns each into an absolute http(s) address without fragment. ScanDocument
 * decodes once and shares the result between the manifest search and the reference search,
 * resolving against a <base href> when there is one. Results keep their order of occurrence, each
 * once, and manifests stop at kMaxManifestAddresses.
 */
#include "manifest_scan.h"

#include <QRegularExpression>
#include <QSet>

#include "address_tokens.h"
#include "text_unescape.h"

namespace {

// Tags are matched with [^<>] and a bound, so that a page full of unclosed
// tags costs time in proportion to its length.
const QString kTagAttributes = QStringLiteral("[^<>]{0,4096}?");
// A quoted or bare attribute value; the one group that matched holds it.
const QString kAttributeValue = QStringLiteral("\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))");

// <param name="flashvars" value="..."> (attributes in either order) and the
// flashvars="..." attribute of <embed> and <object>.
const QRegularExpression kParamTag(QStringLiteral("<param\\b") + kTagAttributes + u'>',
                                   QRegularExpression::CaseInsensitiveOption);
// The quote is optional, so name=flashvars also matches; the \b rejects a longer name such as
// "flashvars2".
const QRegularExpression kNameFlashvars(QStringLiteral("\\bname\\s*=\\s*[\"']?flashvars\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
// Only quoted values match, and group 1 keeps the quotes, which SplitFlashvars strips.
const QRegularExpression kValueAttribute(QStringLiteral("\\bvalue\\s*=\\s*(\"[^\"]*\"|'[^']*')"),
                                         QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kFlashvarsAttribute(
    QStringLiteral("\\bflashvars\\s*=\\s*(\"[^\"]*\"|'[^']*')"),
    QRegularExpression::CaseInsensitiveOption);
// The lazy attribute run makes the first src attribute of the tag the one that is taken.
const QRegularExpression kSourceTag(QStringLiteral("<(?:script|iframe|frame)\\b") + kTagAttributes +
                                        QStringLiteral("\\bsrc") + kAttributeValue,
                                    QRegularExpression::CaseInsensitiveOption);
// DocumentBase uses only the first match, as only one base counts.
const QRegularExpression kBaseTag(QStringLiteral("<base\\b") + kTagAttributes +
                                      QStringLiteral("\\bhref") + kAttributeValue,
                                  QRegularExpression::CaseInsensitiveOption);

// Extensions handed to FindAddressTokens; ManifestsIn checks the resolved path again.
const QStringList kManifestExtensions{QStringLiteral("f4m")};
const QStringList kDataExtensions{QStringLiteral("json"), QStringLiteral("xml")};

// A flashvars value is a query string: the player splits it at '&' and
// percent-decodes each value. Its values are laid out one per token, so a
// query string inside one value is not confused with the next variable.
QString SplitFlashvars(QStringView quoted_value) {
  // Entities are decoded before the split, so "a=1&amp;b=x%2Fy" becomes "a=1&b=x%2Fy" and yields
  // "1" and "x/y".
  const QString value = DecodeHtmlEntities(quoted_value.mid(1, quoted_value.size() - 2).toString());
  QStringList parts;
  for (const QString& pair : value.split(u'&', Qt::SkipEmptyParts)) {
    const qsizetype equals = pair.indexOf(u'=');
    // A pair without '=' is kept whole.
    parts << DecodePercent(equals < 0 ? pair : pair.mid(equals + 1));
  }
  // Continuing that example, the result is "1" "x/y", each value its own quoted token.
  return QStringLiteral("\"") + parts.join(QStringLiteral("\" \"")) + QStringLiteral("\"");
}

// Replaces every flashvars value in text by its split form.
QString ExpandFlashvars(const QString& text) {
  // Most pages have no flashvars, and this check spares them both regex passes.
  if (!text.contains(QStringLiteral("flashvars"), Qt::CaseInsensitive)) return text;
  // Position and length in text of one quoted value, quotes included.
  struct Span {
    qsizetype start, length;
  };
  QList<Span> spans;
  // The name and the value are searched separately within the tag's text, so their order in the
  // tag does not matter.
  for (auto it = kParamTag.globalMatch(text); it.hasNext();) {
    const auto tag = it.next();
    if (!kNameFlashvars.match(tag.captured()).hasMatch()) continue;
    const auto value = kValueAttribute.match(tag.captured());
    // The value's offset is relative to the tag, so the tag's start is added.
    if (value.hasMatch())
      spans.append({tag.capturedStart() + value.capturedStart(1), value.capturedLength(1)});
  }
  // Matched anywhere in the text, not only inside <embed> or <object>.
  for (auto it = kFlashvarsAttribute.globalMatch(text); it.hasNext();) {
    const auto value = it.next();
    spans.append({value.capturedStart(1), value.capturedLength(1)});
  }
  // The two loops produce spans out of order; copying needs them by position.
  std::sort(spans.begin(), spans.end(), [](Span a, Span b) { return a.start < b.start; });
  QString out;
  qsizetype copied = 0;
  for (const Span& span : spans) {
    // A span that starts inside one already replaced, such as flashvars="..." inside a param
    // value, is skipped so that no text is copied twice.
    if (span.start < copied) continue;
    out += QStringView(text).mid(copied, span.start - copied);
    out += SplitFlashvars(QStringView(text).mid(span.start, span.length));
    copied = span.start + span.length;
  }
  out += QStringView(text).mid(copied);
  return out;
}

bool IsWebScheme(const QUrl& url) { return url.scheme() == u"http" || url.scheme() == u"https"; }

// kAttributeValue has three alternative groups and only one takes part; an unmatched group has
// capturedStart -1. An empty quoted value returns an empty string.
QString CapturedValue(const QRegularExpressionMatch& match) {
  for (int group = 1; group <= match.lastCapturedIndex(); ++group)
    if (match.capturedStart(group) >= 0) return match.captured(group);
  return {};
}

}  // namespace

QUrl ResolveAddress(const QString& written, const QUrl& base) {
  QUrl url(written.trimmed(), QUrl::TolerantMode);
  if (!url.isValid()) return {};
  if (url.isRelative()) {
    if (!base.isValid() || base.isEmpty()) return {};
    url = base.resolved(url);
  }
  // Drops other schemes, such as javascript: or file:, and addresses without a host.
  if (!IsWebScheme(url) || url.host().isEmpty()) return {};
  url.setFragment(QString());
  return url;
}

namespace {

// Flashvars are expanded before DecodeForScan so that their split values go through the same
// decoding as the rest of the text.
QString DecodeDocumentForScan(const QString& text) { return DecodeForScan(ExpandFlashvars(text)); }

ManifestScan ManifestsIn(const QString& decoded, const QUrl& base) {
  ManifestScan scan;
  QSet<QString> seen;
  for (const QString& token : FindAddressTokens(decoded, kManifestExtensions)) {
    const QUrl url = ResolveAddress(token, base);
    if (!url.isValid()) {
      // Counted only when no base was given at all; a relative token that fails against a
      // non-empty base is dropped without being counted.
      if (QUrl(token).isRelative() && base.isEmpty()) ++scan.unresolved;
      continue;
    }
    if (!url.path().endsWith(QStringLiteral(".f4m"), Qt::CaseInsensitive)) continue;
    // De-duplication compares the fully encoded form, so differently escaped spellings of one
    // address count once.
    const QString address = url.toString(QUrl::FullyEncoded);
    if (seen.contains(address)) continue;
    seen.insert(address);
    scan.addresses << address;
    if (scan.addresses.size() >= kMaxManifestAddresses) break;
  }
  return scan;
}

// text is the document as read, decoded the same text after DecodeDocumentForScan.
QList<QUrl> ReferencesIn(const QString& text, const QString& decoded, const QUrl& base,
                         const QUrl& document_url) {
  QStringList written;
  for (auto it = kSourceTag.globalMatch(text); it.hasNext();)
    written << DecodeHtmlEntities(CapturedValue(it.next()));
  // The .json and .xml tokens come from the decoded text, while the src values come from the raw
  // tags with their entities decoded.
  written << FindAddressTokens(decoded, kDataExtensions);

  QUrl self = document_url.adjusted(QUrl::RemoveFragment);
  // Seeding the set with the document itself keeps it out of the result; resolved addresses carry
  // no fragment either.
  QSet<QUrl> seen{self};
  QList<QUrl> documents;
  for (const QString& address : written) {
    const QUrl url = ResolveAddress(address, base);
    // Same-site is judged against document_url, not base, so a <base href> on another host does
    // not widen the search.
    if (!url.isValid() || !IsSameSite(url, document_url) || seen.contains(url)) continue;
    seen.insert(url);
    documents << url;
  }
  return documents;
}

}  // namespace

// Decodes on its own; ScanDocument avoids decoding twice when references are wanted too.
ManifestScan FindManifestAddresses(const QString& text, const QUrl& base) {
  return ManifestsIn(DecodeDocumentForScan(text), base);
}

QUrl DocumentBase(const QString& text, const QUrl& document_url) {
  const auto match = kBaseTag.match(text);
  if (!match.hasMatch()) return document_url;
  // A relative base href resolves against the document; one that is not http(s) falls back to
  // document_url.
  const QUrl base = ResolveAddress(DecodeHtmlEntities(CapturedValue(match)), document_url);
  return base.isValid() ? base : document_url;
}

bool IsSameSite(const QUrl& a, const QUrl& b) {
  return IsWebScheme(a) && IsWebScheme(b) && !a.host().isEmpty() &&
         a.host().compare(b.host(), Qt::CaseInsensitive) == 0;
}

QList<QUrl> FindReferencedDocuments(const QString& text, const QUrl& base,
                                    const QUrl& document_url) {
  return ReferencesIn(text, DecodeDocumentForScan(text), base, document_url);
}

DocumentScan ScanDocument(const QString& text, const QUrl& document_url, References references) {
  DocumentScan scan;
  scan.base = DocumentBase(text, document_url);
  const QString decoded = DecodeDocumentForScan(text);
  scan.manifests = ManifestsIn(decoded, scan.base);
  // With kSkip the references list stays empty and the src tags are never matched.
  if (references == References::kFind)
    scan.references = ReferencesIn(text, decoded, scan.base, document_url);
  return scan;
}
