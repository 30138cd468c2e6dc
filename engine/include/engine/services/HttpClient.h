// Runs GET requests on a small pool of worker threads and hands each response to the engine
// thread, where its call-back runs in the hand-offs step of a frame after the transfer ended (never in the
// frame of the send). The client retains every request from send until that delivery; exactly one
// call-back per send, none when the request was cancelled or the client destroyed first.
// send() is safe from any thread; everything else is engine-thread only. Every delivery logs its
// status code and tag, and a failed one also logs its error text (on the engine thread).
//
// Limits:
// - GET only, http and https only (also for redirects); anything else fails without a transfer.
// - No request headers, bodies, cookies or proxies of our own; curl's defaults apply.
// - The director must exist before the first send (workers hand results to it).
// - libcurl is opened at the first transfer, not at start; where it cannot be, every request
//   fails with the reason as its error (logged at delivery, as any failure).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/services/HttpRequest.h"
#include "engine/services/HttpResponse.h"

namespace engine {

class HttpClient {
 public:
  // Applied to requests sent after a change; a request in flight keeps the ones it was sent with.
  // A time of 0 means no limit.
  struct Options {
    double connectTimeout = 10;     // seconds to set up the connection
    double totalTimeout = 30;       // seconds for the whole transfer
    long lowSpeedLimit = 1;         // bytes per second; slower than this for lowSpeedTime aborts
    long lowSpeedTime = 10;         // seconds; 0 switches the check off
    std::size_t bodyCap = 4 << 20;  // bytes; a longer body aborts the transfer
    long maxRedirects = 5;          // redirects followed; one more fails the transfer
  };

  static constexpr int kWorkerCount = 3;

  // Made on first use (from any thread) and registered as a session service.
  static HttpClient* getInstance();
  // Cancels the requests not yet started, aborts the running transfers, joins the workers and
  // drops every response not yet delivered: no call-back follows. Engine thread.
  static void destroyInstance();

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // --- Sending (any thread) ---
  // Retains the request. A request already in flight is refused (logged).
  void send(HttpRequest* request);
  // Whether the client fetches this URL at all: http:// or https://, in any case. Any other URL
  // is answered with a failed response before any connection is made.
  static bool isSchemeAllowed(const std::string& url);

  // --- Settings ---
  void setOptions(const Options& options);
  Options getOptions() const;
  void setTimeoutForConnect(double seconds);
  void setTimeoutForRead(double seconds);  // the total time-out
  void setBodyCap(std::size_t bytes);
  void setMaxRedirects(long count);
  void setLowSpeedLimit(long bytesPerSecond, long seconds);

 private:
  struct Job;
  struct Shared;
  struct Delivery;
  void startWorkersLocked();
  void workerLoop();
  static void deliver(const std::shared_ptr<Shared>& shared, Delivery& delivery);
  static void settle(HttpRequest* request);  // in flight no more; drops the client's reference

  std::shared_ptr<Shared> shared_;  // also held by deliveries still queued on the director
  mutable std::mutex mutex_;        // guards everything below
  std::condition_variable wake_;
  std::deque<std::unique_ptr<Job>> pending_;
  std::vector<std::thread> workers_;  // started with the first send
  // Finished after the session closed: released by the destructor, on the engine thread.
  std::vector<std::function<void()>> undelivered_;
  Options options_;
  bool stopping_ = false;
};

}  // namespace engine
