// Windows ships no PHP: the user puts one into php\ by the note there, which
// every failure about PHP names.
#include "app/download_report.h"

const PhpWords& PhpSetupWords() {
  static const PhpWords words = {
      "未找到能运行的 PHP (php\\php.exe)",
      "PHP 未启用 curl 扩展",
      "无法验证网站的 https 证书：PHP 的证书文件 (curl.cainfo) 缺失或不认这个网站",
      "，请阅读 php\\PHP-README.txt",
  };
  return words;
}
