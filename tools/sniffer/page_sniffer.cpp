/*
 * Runs one page search at a time: fetches the page, searches it on a worker thread, then queues
 * its same-site references and fetches them, reporting each new manifest address as its document
 * is searched. Each reply lives in fetches_ until it finishes; its body is read up to
 * max_document_bytes, and a single-shot timer bounds the whole fetch. Fetches and pending searches
 * together stay within max_parallel_fetches. Abandon drops replies, queue and pending searches and
 * increments generation_, so callbacks left over from an earlier search do nothing. A search
 * finishes when no fetch, queued document or search remains, or at once when the page itself
 * fails.
 */
#include "page_sniffer.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "document_text.h"
#include "manifest_scan.h"
#include "qt_scan_text.h"

const QByteArray kBrowserUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/124.0.0.0 Safari/537.36";

namespace {

// Passed to every request; a longer chain ends with TooManyRedirectsError.
constexpr int kMaxRedirects = 10;
// Qt buffers no more than this per reply; the rest waits in the socket until
// the size check has had its say.
constexpr qint64 kReadBufferBytes = 64 * 1024;

// Folds Qt's reply errors into the few kinds the outcome tells apart.
FetchError ToFetchError(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::NoError:
      return FetchError::kNone;
    case QNetworkReply::ConnectionRefusedError:
      return FetchError::kConnectionRefused;
    case QNetworkReply::HostNotFoundError:
      return FetchError::kHostNotFound;
    case QNetworkReply::RemoteHostClosedError:
      return FetchError::kRemoteClosed;
    case QNetworkReply::SslHandshakeFailedError:
      return FetchError::kTlsFailed;
    case QNetworkReply::TooManyRedirectsError:
      return FetchError::kTooManyRedirects;
    case QNetworkReply::InsecureRedirectError:
      return FetchError::kInsecureRedirect;
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
      return FetchError::kNetworkUnavailable;
    default:
      // Qt numbers its proxy errors in one block below ContentAccessDenied, so this range catches
      // every proxy error.
      if (error >= QNetworkReply::ProxyConnectionRefusedError &&
          error < QNetworkReply::ContentAccessDenied)
        return FetchError::kProxy;
      return FetchError::kOther;
  }
}

}  // namespace

PageSniffer::PageSniffer(SniffLimits limits, QObject* parent) : QObject(parent), limits_(limits) {
  // Redirects are followed except from https to http, which ends in InsecureRedirectError.
  network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

// Aborting the replies here keeps their signals from reaching a destroyed object.
PageSniffer::~PageSniffer() { Abandon(); }

void PageSniffer::Start(const QUrl& page) {
  Abandon();
  running_ = true;
  page_url_ = page.adjusted(QUrl::RemoveFragment);
  page_text_ = page_url_.toString(QUrl::FullyEncoded);
  found_.clear();
  outcome_ = SniffOutcome();
  // The page itself is the first document; OnPageScanned adds its references.
  documents_total_ = 1;
  documents_done_ = 0;
  StartFetch(page_url_, true);
  emit Progress(documents_done_, documents_total_);
}

void PageSniffer::SearchText(const QString& text, const QUrl& base) {
  Abandon();
  running_ = true;
  found_.clear();
  outcome_ = SniffOutcome();
  // Abandon above has cancelled earlier searches, so only this search's result reaches
  // TextSearched.
  scans_.Run([text = text.toStdString(),
              base = ToWebAddress(base)] { return FindManifestAddresses(text, base); },
             [this](const ManifestScan& scan) {
               running_ = false;
               emit TextSearched(scan);
             });
}

void PageSniffer::Stop() {
  if (!running_) return;
  Abandon();
  Finish(SniffResult::kStopped);
}

void PageSniffer::Abandon() {
  running_ = false;
  ++generation_;
  scans_.Cancel();
  // fetches_ is cleared before the aborts, and each reply is disconnected first, because abort()
  // emits finished at once and OnFinished would otherwise run.
  queue_.clear();
  const auto replies = fetches_.keys();
  fetches_.clear();
  for (QNetworkReply* reply : replies) {
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
}

void PageSniffer::StartFetches() {
  // A document waiting for its search counts as a fetch: no more bodies are
  // held in memory than fetches may run at once.
  while (!queue_.isEmpty() && fetches_.size() + scans_.Pending() < limits_.max_parallel_fetches)
    StartFetch(queue_.takeFirst(), false);
}

void PageSniffer::StartFetch(const QUrl& url, bool is_page) {
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, kBrowserUserAgent);
  request.setRawHeader("Accept", is_page ? "text/html,application/xhtml+xml,*/*;q=0.8" : "*/*");
  request.setRawHeader("Accept-Language", "zh-CN,zh;q=0.9,en;q=0.8");
  // References are fetched with the page as Referer, as a browser would send them.
  if (!is_page) request.setRawHeader("Referer", page_url_.toEncoded());
  request.setMaximumRedirectsAllowed(kMaxRedirects);

  QNetworkReply* reply = network_.get(request);
  // Keeps Qt from buffering a whole oversized body before ReadBody can stop it.
  reply->setReadBufferSize(kReadBufferBytes);
  Fetch fetch;
  fetch.is_page = is_page;
  fetches_.insert(reply, fetch);
  connect(reply, &QNetworkReply::readyRead, this, [this, reply] { OnReadyRead(reply); });
  connect(reply, &QNetworkReply::finished, this, [this, reply] { OnFinished(reply); });
  // The transfer timeout of Qt only notices silence; a server that trickles
  // a byte at a time needs a deadline for the whole fetch.
  QTimer::singleShot(limits_.fetch_timeout_ms, reply, [this, reply] {
    // The timer's context is the reply, but the reply may have finished and left fetches_ before
    // deleteLater runs.
    const auto it = fetches_.find(reply);
    if (it == fetches_.end()) return;
    it->timed_out = true;
    reply->abort();
  });
}

void PageSniffer::ReadBody(QNetworkReply* reply, Fetch& fetch) {
  // Example: a limit of 1000, 900 read and 300 waiting reads 100 and, with 200 left, marks the
  // fetch truncated; a body of exactly 1000 with nothing left is not truncated.
  const qint64 room = limits_.max_document_bytes - fetch.body.size();
  if (room > 0) fetch.body += reply->read(room);
  if (fetch.body.size() >= limits_.max_document_bytes && reply->bytesAvailable() > 0)
    fetch.truncated = true;
}

void PageSniffer::OnReadyRead(QNetworkReply* reply) {
  const auto it = fetches_.find(reply);
  if (it == fetches_.end()) return;
  ReadBody(reply, *it);
  // abort() finishes the reply at once, which removes the entry: touch
  // nothing after it.
  if (it->truncated) reply->abort();
}

void PageSniffer::OnFinished(QNetworkReply* reply) {
  const auto it = fetches_.find(reply);
  if (it == fetches_.end()) return;
  // The entry is moved out and erased first, so any later callback for this reply finds nothing.
  Fetch fetch = std::move(*it);
  fetches_.erase(it);
  reply->deleteLater();
  // An aborted reply is closed and has nothing more to give.
  if (!fetch.truncated && reply->isOpen()) ReadBody(reply, fetch);

  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Our own abort after truncation reports OperationCanceledError; that is no failure, and the
  // part that was read is still searched.
  const bool cut_by_us = fetch.truncated && reply->error() == QNetworkReply::OperationCanceledError;
  const bool failed =
      fetch.timed_out || status >= 400 || (reply->error() != QNetworkReply::NoError && !cut_by_us);
  if (fetch.is_page && failed) {
    // Rounds up: 15500 ms reports as 16 seconds.
    outcome_.timeout_seconds = (limits_.fetch_timeout_ms + 999) / 1000;
    outcome_.http_status = status;
    outcome_.http_reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute)
                               .toString()
                               .trimmed()
                               .toStdString();
    outcome_.fetch_error = ToFetchError(reply->error());
    outcome_.fetch_error_code = long(reply->error());
    // A timeout is reported before an HTTP status, and a status before a network error.
    Finish(fetch.timed_out ? SniffResult::kTimeout
           : status >= 400 ? SniffResult::kHttpError
                           : SniffResult::kNetworkError);
    return;
  }
  // Truncation is recorded even for a reference that then counts as failed.
  outcome_.truncated |= fetch.truncated;
  if (failed) {
    ++outcome_.documents_failed;
    DocumentDone();
    return;
  }
  ++outcome_.documents_read;
  ScanDocumentOf(reply, fetch);
}

void PageSniffer::ScanDocumentOf(QNetworkReply* reply, Fetch& fetch) {
  const QByteArray content_type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  // After redirects, relative addresses resolve against where the document
  // really came from.
  const std::optional<WebAddress> document_address = ToWebAddress(reply->url());
  // Only the page's own references are followed, which keeps the search one level deep.
  const References references = fetch.is_page ? References::kFind : References::kSkip;
  scans_.Run(
      [body = std::move(fetch.body), content_type, document_address, references,
       scanner = scanner_] {
        // A reply address the scan library cannot read yields an empty scan, which still counts
        // the document as done.
        if (!document_address) return DocumentScan();
        const std::string text = DecodeDocument(std::string_view(body.data(), body.size()),
                                                content_type.toStdString(), ConvertWithQt);
        return scanner(text, *document_address, references);
      },
      [this, is_page = fetch.is_page](const DocumentScan& scan) {
        // Captured before the listeners run, since a slot on AddressFound or Progress may call
        // Start or Stop.
        const int generation = generation_;
        if (is_page) {
          OnPageScanned(scan);
        } else {
          Report(scan.manifests.addresses);
        }
        // A listener may have stopped or restarted the search meanwhile.
        if (generation == generation_) DocumentDone();
      });
}

void PageSniffer::DocumentDone() {
  ++documents_done_;
  emit Progress(documents_done_, documents_total_);
  // Freed slots are refilled before the end check, so the search ends only when nothing is left to
  // fetch.
  StartFetches();
  if (running_ && fetches_.isEmpty() && queue_.isEmpty() && scans_.Pending() == 0)
    Finish(found_.isEmpty() ? SniffResult::kNoManifest : SniffResult::kFound);
}

void PageSniffer::OnPageScanned(const DocumentScan& scan) {
  QList<QUrl> references;
  for (const std::string& reference : scan.references) {
    // A page that redirected may refer to the address that was typed.
    if (ToQString(reference) == page_text_) continue;
    references << QUrl::fromEncoded(QByteArray::fromStdString(reference));
  }
  // Example: max_documents 20, one page and 30 references leave room 19, so 11 are skipped and the
  // total becomes 20. The fetches start in DocumentDone, which runs right after.
  const int room = std::max(0, limits_.max_documents - documents_total_);
  outcome_.documents_skipped = std::max<int>(0, references.size() - room);
  queue_ = references.mid(0, room);
  documents_total_ += queue_.size();
  Report(scan.manifests.addresses);
}

void PageSniffer::Report(const std::vector<std::string>& addresses) {
  for (const std::string& utf8 : addresses) {
    const QString address = ToQString(utf8);
    // The limit is checked before the duplicate test, and reaching it drops the rest of the list.
    if (found_.size() >= qsizetype(kMaxManifestAddresses)) return;
    if (found_.contains(address)) continue;
    found_.insert(address);
    emit AddressFound(address);
  }
}

void PageSniffer::Finish(SniffResult result) {
  running_ = false;
  outcome_.result = result;
  // Counts the distinct addresses reported, which never exceed kMaxManifestAddresses.
  outcome_.addresses = int(found_.size());
  emit Finished(outcome_);
}
