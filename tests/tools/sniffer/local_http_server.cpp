/*
 * Accepts connections on a QTcpServer and keeps each socket's bytes in a dynamic property until
 * the header block ends. It then records the request path and user agent and answers once per
 * connection. Checks run in a fixed order: silent paths get nothing, endless paths get a body that
 * never ends, redirects get a Location header, and any other path gets a file from root_ with
 * placeholders filled in, or 404. Add* registrations are read when a request arrives, so they must
 * be made before the client asks.
 */
#include "local_http_server.h"

#include <QFile>
#include <QTcpSocket>

namespace {

// The type is picked by suffix only, and the match is case-sensitive, so ".HTML" is sent as
// octet-stream; Answer has already cut off the query.
QByteArray ContentType(const QString& path) {
  if (path.endsWith(u".html")) return "text/html; charset=utf-8";
  if (path.endsWith(u".js")) return "application/javascript";
  if (path.endsWith(u".json")) return "application/json";
  if (path.endsWith(u".xml")) return "application/xml";
  return "application/octet-stream";
}

// Only the codes the tests use have phrases; any other, such as 307, goes out as "307 Status".
QByteArray ReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    default:
      return "Status";
  }
}

}  // namespace

LocalHttpServer::LocalHttpServer(QString root, QObject* parent)
    : QObject(parent), root_(std::move(root)) {
  // Several connections may be queued before the slot runs, so all pending ones are taken; each
  // socket is deleted later, once it disconnects.
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadable(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

// Port 0 lets the system pick a free port; Url reads the chosen port back.
bool LocalHttpServer::Listen() { return server_.listen(QHostAddress::LocalHost, 0); }

QUrl LocalHttpServer::Url(const QString& path) const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

// A second call for the same path replaces the first.
void LocalHttpServer::AddRedirect(const QString& path, const QString& location, int status) {
  redirects_.insert(path, {status, location});
}

void LocalHttpServer::AddSilent(const QString& path) { silent_.insert(path); }

void LocalHttpServer::AddEndless(const QString& path, const QByteArray& head) {
  endless_.insert(path, head);
}

// Counts exact matches, query included, so "/a?x=1" and "/a" are counted apart.
int LocalHttpServer::RequestCount(const QString& path) const { return int(requests_.count(path)); }

void LocalHttpServer::OnReadable(QTcpSocket* socket) {
  // One request per connection: every answer closes it.
  if (socket->property("answered").toBool()) return;
  // A request may arrive in pieces, so the bytes received so far are stored on the socket itself.
  QByteArray request = socket->property("request").toByteArray() + socket->readAll();
  socket->setProperty("request", request);
  const qsizetype head_end = request.indexOf("\r\n\r\n");
  // Waits for the blank line that ends the headers; a request body is never read.
  if (head_end < 0) return;
  // Set before answering, so bytes arriving later on this socket are ignored.
  socket->setProperty("answered", true);
  const QList<QByteArray> lines = request.left(head_end).split('\n');
  // "GET /a.html?x=1 HTTP/1.1" splits into three parts; value(1) gives "/a.html?x=1", or an empty
  // string when the line is shorter.
  const QList<QByteArray> request_line = lines.value(0).trimmed().split(' ');
  for (const QByteArray& line : lines)
    if (line.toLower().startsWith("user-agent:")) last_user_agent_ = line.mid(11).trimmed();
  const QString path = QString::fromLatin1(request_line.value(1));
  requests_ << path;
  Answer(socket, path);
}

void LocalHttpServer::Answer(QTcpSocket* socket, const QString& path) {
  // The socket stays open with no reply, so the client waits until its own timeout.
  if (silent_.contains(path)) return;
  if (endless_.contains(path)) return SendEndless(socket, endless_.value(path));
  if (redirects_.contains(path)) {
    const auto [status, location] = redirects_.value(path);
    return Send(socket, status, "Location: " + location.toUtf8() + "\r\n", {});
  }
  // "/p.html?x=1" reads root_ + "/p.html".
  const QString file_path = path.section(u'?', 0, 0);
  QFile file(root_ + file_path);
  // Any path containing ".." gets 404 instead of being read.
  if (file_path.contains(u"..") || !file.open(QIODevice::ReadOnly))
    return Send(socket, 404, "Content-Type: text/html\r\n", "<h1>Not Found</h1>");
  const QByteArray port = QByteArray::number(server_.serverPort());
  QByteArray body = file.readAll();
  body.replace("@HOST@", "127.0.0.1:" + port).replace("@OTHER@", "localhost:" + port);
  Send(socket, 200, "Content-Type: " + ContentType(file_path) + "\r\n", body);
}

void LocalHttpServer::Send(QTcpSocket* socket, int status, const QByteArray& headers,
                           const QByteArray& body) {
  // Content-Length is taken from the body, so an empty body gives 0.
  socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + ReasonPhrase(status) + "\r\n" +
                headers + "Content-Length: " + QByteArray::number(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body);
  // disconnectFromHost waits until the pending bytes are written, so the reply is not cut off.
  socket->disconnectFromHost();
}

void LocalHttpServer::SendEndless(QTcpSocket* socket, const QByteArray& head) {
  // There is no Content-Length and this side never closes, so the client cannot find an end of the
  // body.
  socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n" + head);
  // Refill whenever the client has taken what was sent, for as long as it reads.
  const QByteArray filler(16 * 1024, 'x');
  // Each time the write buffer drains, another 16 KiB is queued; the lambda is owned by the socket
  // and goes away with it.
  connect(socket, &QTcpSocket::bytesWritten, socket, [socket, filler] {
    if (socket->bytesToWrite() == 0) socket->write(filler);
  });
  // The first filler starts the chain of bytesWritten refills.
  socket->write(filler);
}
