// PHP on Linux comes from the distribution: the texts name its packages.
#include "app/download_report.h"

const PhpWords& PhpSetupWords() {
  static const PhpWords words = {
      "未找到 PHP 或 php-curl",
      "未找到 PHP 或 php-curl",
      "无法验证网站的 https 证书 (ca-certificates)",
      "",
  };
  return words;
}
