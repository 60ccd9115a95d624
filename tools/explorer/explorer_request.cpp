#include "explorer_request.h"

ExplorerRequest ParseExplorerArguments(const QStringList& arguments) {
  // Windows explorer reads its command line as one text of comma-separated
  // switches; a path with spaces may have been split into several arguments.
  const QString line = arguments.join(QLatin1Char(' '));
  ExplorerRequest request;
  qsizetype pos = 0;
  while (pos < line.size()) {
    qsizetype comma = line.indexOf(QLatin1Char(','), pos);
    const QString part = line.mid(pos, comma < 0 ? -1 : comma - pos).trimmed();
    const QString lower = part.toLower();
    if (lower == QLatin1String("/select")) {
      request.select = true;
    } else if (lower == QLatin1String("/n") || lower == QLatin1String("/e") ||
               lower == QLatin1String("/root")) {
      // New window, tree view, root folder: the desktop decides these.
    } else if (!part.isEmpty()) {
      // The rest of the line is the path, commas and all.
      request.path = line.mid(pos).trimmed();
      break;
    }
    if (comma < 0) break;
    pos = comma + 1;
  }
  if (request.path.size() >= 2 && request.path.startsWith(QLatin1Char('"')) &&
      request.path.endsWith(QLatin1Char('"')))
    request.path = request.path.mid(1, request.path.size() - 2);
  request.path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return request;
}
