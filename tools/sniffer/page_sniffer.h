#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <functional>

#include "background_scans.h"
#include "manifest_scan.h"
#include "sniff_limits.h"
#include "sniff_outcome.h"
#include "web_address.h"

class QNetworkReply;

// The browser this tool presents itself as; some sites serve their player
// only to a browser.
extern const QByteArray kBrowserUserAgent;

// The search run on each document that arrives; ScanDocument unless replaced.
// The text is UTF-8.
using DocumentScanner = std::function<DocumentScan(const std::string& text,
                                                   const WebAddress& document_address, References)>;

// Fetches a web page and the documents it refers to on the same site (one
// level deep) and reports the f4m manifest addresses found in them. Keeps
// nothing beyond the current search. Documents are decoded and searched on a
// worker thread; their results are reported in this object's thread.
class PageSniffer : public QObject {
  Q_OBJECT

 public:
  explicit PageSniffer(SniffLimits limits = {}, QObject* parent = nullptr);
  ~PageSniffer() override;

  // Begins a search of page (an http(s) address). A search that runs is
  // abandoned first without a Finished signal. Returns at once.
  void Start(const QUrl& page);
  // Begins a search of pasted text, without fetching anything; relative
  // addresses resolve against base (may be empty). Ends with TextSearched
  // instead of Finished. A search that runs is abandoned first.
  void SearchText(const QString& text, const QUrl& base);
  // Aborts every fetch and drops every search under way, then emits
  // Finished with kStopped; does nothing when no search runs.
  void Stop();
  bool IsRunning() const { return running_; }
  const SniffLimits& Limits() const { return limits_; }
  // Replaces the search run on each document (tests hold it open this way).
  void SetScanner(DocumentScanner scanner) { scanner_ = std::move(scanner); }

 signals:
  // Each address once per search, as soon as its document has been read.
  void AddressFound(const QString& address);
  // Documents finished and documents known so far.
  void Progress(int done, int total);
  // Once per page search, and for a text search only when it is stopped
  // (never for a search abandoned by Start or SearchText).
  void Finished(const SniffOutcome& outcome);
  // Once per text search that ran to its end.
  void TextSearched(const ManifestScan& scan);

 private:
  struct Fetch {
    QByteArray body;
    bool is_page = false;
    bool timed_out = false;
    bool truncated = false;
  };

  void Abandon();
  void StartFetches();
  void StartFetch(const QUrl& url, bool is_page);
  void ReadBody(QNetworkReply* reply, Fetch& fetch);
  void OnReadyRead(QNetworkReply* reply);
  void OnFinished(QNetworkReply* reply);
  void ScanDocumentOf(QNetworkReply* reply, Fetch& fetch);
  void OnPageScanned(const DocumentScan& scan);
  void DocumentDone();
  void Report(const std::vector<std::string>& addresses);
  void Finish(SniffResult result);

  QNetworkAccessManager network_;
  BackgroundScans scans_;
  DocumentScanner scanner_ = ScanDocument;
  SniffLimits limits_;
  bool running_ = false;
  int generation_ = 0;  // counts abandoned searches
  QUrl page_url_;
  QList<QUrl> queue_;
  QString page_text_;  // page_url_ fully encoded, as the references are
  QHash<QNetworkReply*, Fetch> fetches_;
  QSet<QString> found_;
  int documents_total_ = 0;
  int documents_done_ = 0;
  SniffOutcome outcome_;
};
