#include "local_web_server.h"

#include <ws2tcpip.h>

namespace testing_support {

LocalWebServer::LocalWebServer() {
  WSADATA data;
  // Each instance starts Winsock, and the destructor makes the matching WSACleanup call.
  WSAStartup(MAKEWORD(2, 2), &data);
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the system for any free port; getsockname then reads the port that was chosen.
  address.sin_port = 0;
  int length = sizeof address;
  // On any failure the listener is left INVALID_SOCKET, so Listening reports false and no thread
  // is started.
  if (listener_ == INVALID_SOCKET ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener_ != INVALID_SOCKET) closesocket(listener_);
    listener_ = INVALID_SOCKET;
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

LocalWebServer::~LocalWebServer() {
  // The flag is set before the close, so the accept failure caused by the close ends the loop
  // instead of being retried.
  stopping_ = true;
  if (listener_ != INVALID_SOCKET) closesocket(listener_);
  if (thread_.joinable()) thread_.join();
  WSACleanup();
}

std::string LocalWebServer::Address(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalWebServer::Answer(const std::string& path, WebAnswer answer) {
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(answer);
}

int LocalWebServer::Requests(const std::string& path) {
  std::lock_guard lock(mutex_);
  return requests_[path];
}

void LocalWebServer::Serve() {
  while (!stopping_) {
    const SOCKET connection = accept(listener_, nullptr, nullptr);
    // A failed accept goes back to the stopping_ check.
    if (connection == INVALID_SOCKET) continue;
    AnswerConnection(connection);
    closesocket(connection);
  }
}

void LocalWebServer::AnswerConnection(SOCKET connection) {
  std::string request;
  char buffer[4096];
  // Reading goes up to the blank line that ends the head, or 64 KiB. Any request body is ignored.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    const int got = recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    request.append(buffer, static_cast<std::size_t>(got));
  }
  // "GET /path HTTP/1.1"
  const std::size_t start = request.find(' ') + 1;
  // The path includes any query string. For example, "GET /a.js?v=2 HTTP/1.1" gives "/a.js?v=2",
  // so answers are keyed with the query.
  const std::string path = request.substr(start, request.find(' ', start) - start);
  WebAnswer answer{404, "Not Found", "Content-Type: text/html\r\n", "<p>not here</p>"};
  {
    std::lock_guard lock(mutex_);
    ++requests_[path];
    // The answer is copied under the lock, so the send below runs without holding it.
    if (const auto it = answers_.find(path); it != answers_.end()) answer = it->second;
  }
  const std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " " + answer.reason +
                            "\r\n" + answer.headers +
                            "Content-Length: " + std::to_string(answer.body.size()) +
                            "\r\nConnection: close\r\n\r\n" + answer.body;
  for (std::size_t sent = 0; sent < reply.size();) {
    const int put = send(connection, reply.data() + sent, static_cast<int>(reply.size() - sent), 0);
    if (put <= 0) return;
    sent += static_cast<std::size_t>(put);
  }
  // Shutting down the sending side marks the end of the reply before the socket is closed in
  // Serve.
  shutdown(connection, SD_SEND);
}

}  // namespace testing_support
