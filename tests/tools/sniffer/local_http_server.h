#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for the sniffing tool's tests. It
// serves the files of a fixture folder, replacing "@HOST@" in them by its own
// "127.0.0.1:port" and "@OTHER@" by "localhost:port" (the same server under
// another site name). Unknown paths get 404. Every request is recorded.
class LocalHttpServer : public QObject {
  Q_OBJECT

 public:
  explicit LocalHttpServer(QString root, QObject* parent = nullptr);

  // Listens on a free port of 127.0.0.1.
  [[nodiscard]] bool Listen();
  // http://127.0.0.1:port followed by path.
  QUrl Url(const QString& path) const;

  // Answers path with a redirect to location.
  void AddRedirect(const QString& path, const QString& location, int status = 302);
  // Reads the request at path and never answers.
  void AddSilent(const QString& path);
  // Answers path with 200 and a body that never ends, starting with head.
  void AddEndless(const QString& path, const QByteArray& head);

  // How often path (query included) was requested.
  int RequestCount(const QString& path) const;
  QStringList Requests() const { return requests_; }
  QByteArray LastUserAgent() const { return last_user_agent_; }

 private:
  void OnReadable(QTcpSocket* socket);
  void Answer(QTcpSocket* socket, const QString& path);
  void Send(QTcpSocket* socket, int status, const QByteArray& headers, const QByteArray& body);
  void SendEndless(QTcpSocket* socket, const QByteArray& head);

  QTcpServer server_;
  QString root_;
  QHash<QString, QPair<int, QString>> redirects_;
  QSet<QString> silent_;
  QHash<QString, QByteArray> endless_;
  QStringList requests_;
  QByteArray last_user_agent_;
};
