/*
 * Builds the status line shown after a sniff of a page or a scan of pasted text. DescribeOutcome
 * picks a sentence from the result. Found, no-manifest and stopped results get Notes appended,
 * covering too many addresses, failed or skipped references and truncated documents. Error results
 * return their sentence alone. DescribePastedScan does the same for pasted text and adds a hint
 * when relative addresses could not be resolved.
 */
#include "sniff_outcome.h"

#include "manifest_scan.h"
#include "utf8_text.h"

namespace {

using std::to_string;

std::string FetchErrorText(const SniffOutcome& outcome) {
  switch (outcome.fetch_error) {
    case FetchError::kConnectionRefused:
      return "服务器拒绝连接";
    case FetchError::kHostNotFound:
      return "找不到服务器";
    case FetchError::kRemoteClosed:
      return "服务器中断了连接";
    case FetchError::kTlsFailed:
      return "安全连接（HTTPS）失败";
    case FetchError::kTooManyRedirects:
      return "重定向次数过多";
    case FetchError::kInsecureRedirect:
      return "网页从 https 重定向到不安全的 http，已拒绝";
    case FetchError::kNetworkUnavailable:
      return "网络不可用";
    case FetchError::kProxy:
      return "代理服务器出错";
    // kNone and kOther leave the switch and get the generic message carrying the numeric
    // fetch_error_code.
    case FetchError::kNone:
    case FetchError::kOther:
      break;
  }
  return "无法读取网页（错误 " + to_string(outcome.fetch_error_code) + "）";
}

std::string TooManyNote(std::size_t addresses) {
  // ManifestsIn stops at exactly kMaxManifestAddresses, so a count that reaches the cap gets the
  // note, including a page with exactly 500.
  return addresses >= kMaxManifestAddresses
             ? "地址太多，只列出了前 " + to_string(kMaxManifestAddresses) + " 个。"
             : std::string();
}

// At most `count` characters of UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count) {
  std::size_t pos = 0;
  // Counts code points through CodePointAt's length, so the cut never splits a multibyte
  // character; 80 CJK characters take up to 240 bytes.
  for (std::size_t n = 0; n < count && pos < text.size(); ++n) {
    std::size_t length;
    CodePointAt(text, pos, &length);
    pos += length;
  }
  return text.substr(0, pos);
}

// The server chooses the reason phrase; a long one is cut.
std::string HttpStatusText(const SniffOutcome& outcome) {
  std::string text = to_string(outcome.http_status);
  if (!outcome.http_reason.empty()) text += " " + FirstCharacters(outcome.http_reason, 80);
  return text;
}

std::string Notes(const SniffOutcome& outcome, std::int64_t max_document_bytes) {
  std::string notes = TooManyNote(std::size_t(outcome.addresses));
  if (outcome.documents_failed > 0)
    notes += "另有 " + to_string(outcome.documents_failed) + " 个引用的文档无法读取。";
  if (outcome.documents_skipped > 0)
    notes += "引用的文档太多，" + to_string(outcome.documents_skipped) + " 个没有检查。";
  if (outcome.truncated) {
    // Whole megabytes by integer division: the default 8 * 1024 * 1024 bytes gives "8".
    const std::string megabytes = to_string(max_document_bytes / (1024 * 1024));
    notes += "有文档超过 " + megabytes + " MB，只检查了前 " + megabytes + " MB。";
  }
  return notes;
}

}  // namespace

std::string DescribeOutcome(const SniffOutcome& outcome, std::int64_t max_document_bytes) {
  std::string text;
  switch (outcome.result) {
    case SniffResult::kFound:
      text = "找到 " + to_string(outcome.addresses) + " 个清单地址（检查了 " +
             to_string(outcome.documents_read) + " 个文档）。双击地址或按“复制”即可复制。";
      break;
    case SniffResult::kNoManifest:
      text = "没有找到 f4m 清单地址（检查了 " + to_string(outcome.documents_read) + " 个文档）。";
      break;
    case SniffResult::kNotWebAddress:
      // Error results return at once, without Notes.
      return "这不是网页地址。请输入以 http:// 或 https:// 开头的地址。";
    case SniffResult::kNetworkError:
      return "网络错误：" + FetchErrorText(outcome) + "。";
    case SniffResult::kHttpError:
      return "网页打开失败：服务器返回 HTTP " + HttpStatusText(outcome) + "。";
    case SniffResult::kTimeout:
      return "网页读取超时：" + to_string(outcome.timeout_seconds) + " 秒内没有读完。";
    case SniffResult::kStopped:
      text = "已停止。找到 " + to_string(outcome.addresses) + " 个清单地址。";
      break;
  }
  return text + Notes(outcome, max_document_bytes);
}

std::string DescribePastedScan(const ManifestScan& scan) {
  std::string text = scan.addresses.empty() ? std::string("文字中没有找到完整的 f4m 清单地址。")
                                            : "找到 " + to_string(scan.addresses.size()) +
                                                  " 个清单地址。双击地址或按“复制”即可复制。";
  text += TooManyNote(scan.addresses.size());
  if (scan.unresolved > 0)
    text += "另有 " + to_string(scan.unresolved) +
            " 个相对地址：在上面填写网页地址后再查找，即可补全。";
  return text;
}
