#pragma once

// A small web server on 127.0.0.1 for the Windows tool's tests, on a thread
// of its own: fixed answers by path, each connection answered once and
// closed. Winsock only, so it runs wherever the test does (under Wine too).
#include <winsock2.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

struct WebAnswer {
  int status = 200;
  std::string reason = "OK";
  std::string headers;  // extra header lines, each ending in \r\n
  std::string body;
};

class LocalWebServer {
 public:
  LocalWebServer();
  ~LocalWebServer();
  LocalWebServer(const LocalWebServer&) = delete;
  LocalWebServer& operator=(const LocalWebServer&) = delete;

  // False when no port could be had.
  bool Listening() const { return listener_ != INVALID_SOCKET; }
  // "http://127.0.0.1:<port>" followed by path.
  std::string Address(const std::string& path) const;
  // Paths without an answer get 404 Not Found.
  void Answer(const std::string& path, WebAnswer answer);
  int Requests(const std::string& path);

 private:
  void Serve();
  void AnswerConnection(SOCKET connection);

  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, WebAnswer> answers_;
  std::map<std::string, int> requests_;
  std::thread thread_;
};

}  // namespace testing_support
