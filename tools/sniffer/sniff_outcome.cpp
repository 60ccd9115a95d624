/*
 * Turns a SniffOutcome, or a ManifestScan of pasted text, into the Chinese sentence shown to the
 * user. DescribeOutcome picks a sentence by result. The found, no-manifest and stopped results get
 * Notes appended, while each error result returns its sentence alone. TooManyNote is shared by
 * both entry points.
 */
#include "sniff_outcome.h"

#include "manifest_scan.h"

namespace {

// Proxy errors are matched as a range: in QNetworkReply's enum they sit between
// ProxyConnectionRefusedError and the content errors that begin at ContentAccessDenied. Any other
// code is shown by its number.
QString NetworkErrorText(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
      return QStringLiteral("服务器拒绝连接");
    case QNetworkReply::HostNotFoundError:
      return QStringLiteral("找不到服务器");
    case QNetworkReply::RemoteHostClosedError:
      return QStringLiteral("服务器中断了连接");
    case QNetworkReply::SslHandshakeFailedError:
      return QStringLiteral("安全连接（HTTPS）失败");
    case QNetworkReply::TooManyRedirectsError:
      return QStringLiteral("重定向次数过多");
    case QNetworkReply::InsecureRedirectError:
      return QStringLiteral("网页从 https 重定向到不安全的 http，已拒绝");
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
      return QStringLiteral("网络不可用");
    default:
      if (error >= QNetworkReply::ProxyConnectionRefusedError &&
          error < QNetworkReply::ContentAccessDenied)
        return QStringLiteral("代理服务器出错");
      return QStringLiteral("无法读取网页（错误 %1）").arg(int(error));
  }
}

QString TooManyNote(qsizetype addresses) {
  // A count that reached kMaxManifestAddresses is reported as cut to that many.
  return addresses >= kMaxManifestAddresses
             ? QStringLiteral("地址太多，只列出了前 %1 个。").arg(kMaxManifestAddresses)
             : QString();
}

// The server chooses the reason phrase; a long one is cut.
QString HttpStatusText(const SniffOutcome& outcome) {
  // Example: 404 with "Not Found" gives "404 Not Found", and an empty reason leaves just the
  // number. left(80) counts UTF-16 units.
  QString text = QString::number(outcome.http_status);
  if (!outcome.http_reason.isEmpty()) text += u' ' + outcome.http_reason.left(80);
  return text;
}

QString Notes(const SniffOutcome& outcome, qint64 max_document_bytes) {
  QString notes = TooManyNote(outcome.addresses);
  if (outcome.documents_failed > 0)
    notes += QStringLiteral("另有 %1 个引用的文档无法读取。").arg(outcome.documents_failed);
  if (outcome.documents_skipped > 0)
    notes += QStringLiteral("引用的文档太多，%1 个没有检查。").arg(outcome.documents_skipped);
  // Both %1 markers receive the same argument. With a limit of 16777216 bytes, the integer
  // division gives 16, so both read 16 MB.
  if (outcome.truncated)
    notes += QStringLiteral("有文档超过 %1 MB，只检查了前 %1 MB。")
                 .arg(max_document_bytes / (1024 * 1024));
  return notes;
}

}  // namespace

QString DescribeOutcome(const SniffOutcome& outcome, qint64 max_document_bytes) {
  QString text;
  switch (outcome.result) {
    // The chained arg calls fill %1 with the address count and %2 with the number of documents
    // read.
    case SniffResult::kFound:
      text = QStringLiteral("找到 %1 个清单地址（检查了 %2 个文档）。双击地址或按“复制”即可复制。")
                 .arg(outcome.addresses)
                 .arg(outcome.documents_read);
      break;
    case SniffResult::kNoManifest:
      text =
          QStringLiteral("没有找到 f4m 清单地址（检查了 %1 个文档）。").arg(outcome.documents_read);
      break;
    case SniffResult::kNotWebAddress:
      return QStringLiteral("这不是网页地址。请输入以 http:// 或 https:// 开头的地址。");
    case SniffResult::kNetworkError:
      return QStringLiteral("网络错误：%1。").arg(NetworkErrorText(outcome.network_error));
    case SniffResult::kHttpError:
      return QStringLiteral("网页打开失败：服务器返回 HTTP %1。").arg(HttpStatusText(outcome));
    case SniffResult::kTimeout:
      return QStringLiteral("网页读取超时：%1 秒内没有读完。").arg(outcome.timeout_seconds);
    // Stopping still appends the notes, so partial work is reported alongside the addresses found
    // so far.
    case SniffResult::kStopped:
      text = QStringLiteral("已停止。找到 %1 个清单地址。").arg(outcome.addresses);
      break;
  }
  return text + Notes(outcome, max_document_bytes);
}

QString DescribePastedScan(const ManifestScan& scan) {
  QString text = scan.addresses.isEmpty()
                     ? QStringLiteral("文字中没有找到完整的 f4m 清单地址。")
                     : QStringLiteral("找到 %1 个清单地址。双击地址或按“复制”即可复制。")
                           .arg(scan.addresses.size());
  text += TooManyNote(scan.addresses.size());
  // Relative addresses are only counted here. The message asks the user to fill in the page
  // address so that they can be completed.
  if (scan.unresolved > 0)
    text += QStringLiteral("另有 %1 个相对地址：在上面填写网页地址后再查找，即可补全。")
                .arg(scan.unresolved);
  return text;
}
