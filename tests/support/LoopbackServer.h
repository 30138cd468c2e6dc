// A loopback HTTP server for tests that talk to the network: it listens on 127.0.0.1 at an
// ephemeral port and hands each request's path to the test's handler, which may also misbehave
// (short bodies, drips, silence).
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

inline double elapsedSeconds(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// A loopback HTTP server small enough to misbehave on purpose: each connection gets its own
// thread, which reads the request head and hands the path to the handler; the connection is
// closed when the handler returns. Handlers poll `stop` so that the server always ends promptly.
class LoopbackServer {
 public:
  using Handler = std::function<void(int fd, const std::string& path, const std::atomic<bool>& stop)>;

  explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;  // ephemeral
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 64) != 0) {
      ADD_FAILURE() << "loopback server could not listen";
      return;
    }
    socklen_t len = sizeof addr;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& t : connections_) t.join();
    close(listenFd_);
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int port() const { return port_; }
  int accepted() const { return accepted_.load(); }
  // Requests whose head named this path.
  int hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(hitsMutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }

  static bool sendText(int fd, const std::string& text) {
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  }
  static void respond(int fd, int status, const std::string& body, const std::string& headers = "") {
    sendText(fd, "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n" + body);
  }
  // Waits up to `seconds`, or until stop or the peer hangs up; false when cut short.
  static bool idle(int fd, const std::atomic<bool>& stop, double seconds) {
    auto start = std::chrono::steady_clock::now();
    while (!stop && elapsedSeconds(start) < seconds) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) > 0) {
        char buf[256];
        if (recv(fd, buf, sizeof buf, MSG_DONTWAIT) <= 0) return false;
      }
    }
    return !stop;
  }

 private:
  // The path of the request line, once the whole head has arrived; empty when it never did.
  static std::string readPath(int fd, const std::atomic<bool>& stop) {
    std::string head;
    auto start = std::chrono::steady_clock::now();
    while (!stop && head.find("\r\n\r\n") == std::string::npos && elapsedSeconds(start) < 2) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buf[512];
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return "";
      head.append(buf, static_cast<size_t>(n));
    }
    size_t a = head.find(' ');
    size_t b = a == std::string::npos ? a : head.find(' ', a + 1);
    return b == std::string::npos ? "" : head.substr(a + 1, b - a - 1);
  }

  void acceptLoop() {
    while (!stop_) {
      pollfd p{listenFd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int fd = accept(listenFd_, nullptr, nullptr);
      if (fd < 0) continue;
      ++accepted_;
      connections_.emplace_back([this, fd] {
        std::string path = readPath(fd, stop_);
        if (!path.empty()) {
          {
            std::lock_guard<std::mutex> lock(hitsMutex_);
            ++hits_[path];
          }
          handler_(fd, path, stop_);
        }
        close(fd);
      });
    }
  }

  Handler handler_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  mutable std::mutex hitsMutex_;
  std::map<std::string, int> hits_;
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // touched by the acceptor only, joined after it
};

}  // namespace test_support
