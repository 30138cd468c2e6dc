/*
 * Runs HTTP GET requests on worker threads through libcurl and reports the outcome on the engine
 * thread. A request goes from send into the pending queue, a worker runs perform on it, and the
 * result travels in a Delivery through EngineSession to deliver, which invokes the call-back. One
 * reference to the request and its in-flight flag accompany it all the way, and are given back by
 * settle or by the Delivery. mutex_ guards the queues, the workers and the options; Shared
 * outlives the client, so that late deliveries can see that it has stopped.
 */
#include "engine/services/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <string>
#include <utility>

#include "CurlLibrary.h"
#include "engine/base/EngineSession.h"
#include "engine/base/Log.h"
#include "engine/base/SessionServices.h"

namespace engine {

// What deliveries still queued on the director need after the client may have gone.
struct HttpClient::Shared {
  HttpClient* client = nullptr;  // valid while !stopped
  // Read by workers in the middle of a transfer as well as by deliveries, hence atomic.
  std::atomic<bool> stopped{false};
};

// Type, url and options are copies taken at send time, so later changes to the request or the
// client do not reach a transfer that is already queued.
struct HttpClient::Job {
  HttpRequest* request = nullptr;  // retained; released on the engine thread
  HttpRequest::Type type = HttpRequest::Type::Get;
  std::string url;
  Options options;
};

namespace {

std::mutex gInstanceMutex;
HttpClient* gInstance = nullptr;

// What a worker found out; turned into an HttpResponse on the engine thread.
struct Result {
  // Stays 0 when the request is refused or no response arrives.
  long code = 0;
  bool complete = false;
  std::vector<char> body;
  std::string error;
};

// What the curl call-backs can reach while a transfer runs. It lives on the stack of perform and
// points at that function's data.
struct Transfer {
  const HttpClient::Options* options = nullptr;
  const std::atomic<bool>* stopped = nullptr;
  const HttpRequest* request = nullptr;
  std::vector<char>* body = nullptr;
  bool overCap = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // A body of exactly bodyCap bytes still passes: with a cap of 100 and 90 bytes held, 10 more are
  // taken and 11 are refused.
  if (t->body->size() + n > t->options->bodyCap) {
    t->overCap = true;
    return 0;  // curl then fails the transfer with a write error
  }
  t->body->insert(t->body->end(), data, data + n);
  return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // A non-zero answer makes curl abort, which perform sees as CURLE_ABORTED_BY_CALLBACK.
  return (t->stopped->load() || t->request->isCancelled()) ? 1 : 0;
}

// Rounds to the nearest millisecond, so 2.5 gives 2500. Zero or less gives 0, which curl reads as
// no limit for the total time and as its own default for connecting.
long millis(double seconds) { return seconds > 0 ? static_cast<long>(seconds * 1000.0 + 0.5) : 0; }

// Runs one transfer to its end on the calling worker. Failures come back as text in the result,
// never as a call-back from here. An HTTP error such as 404 still counts as complete; only its
// error text and code mark it.
Result perform(const HttpRequest::Type type, const std::string& url, const HttpClient::Options& options,
               const HttpRequest* request, const std::atomic<bool>& stopped) {
  Result r;
  if (type != HttpRequest::Type::Get) {
    r.error = "request type refused: only GET is supported";
    return r;
  }
  if (!HttpClient::isSchemeAllowed(url)) {
    r.error = "scheme refused: only http and https";
    return r;
  }
  if (request->isCancelled() || stopped.load()) {
    r.error = "cancelled";
    return r;
  }
  const CurlLibrary* lib = CurlLibrary::get(r.error);
  if (lib == nullptr) return r;
  CURL* curl = lib->easyInit();
  if (curl == nullptr) {
    r.error = "curl could not start a transfer";
    return r;
  }
  Transfer t;
  t.options = &options;
  t.stopped = &stopped;
  t.request = request;
  t.body = &r.body;
  char errors[CURL_ERROR_SIZE] = {0};

  lib->easySetopt(curl, CURLOPT_URL, url.c_str());
  lib->easySetopt(curl, CURLOPT_HTTPGET, 1L);
  lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);  // time-outs must not raise signals in a threaded app
  lib->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  // To curl -1 means unlimited redirects, so negative settings are raised to 0, which follows
  // none.
  lib->easySetopt(curl, CURLOPT_MAXREDIRS, std::max(0L, options.maxRedirects));
  lib->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, millis(options.connectTimeout));
  lib->easySetopt(curl, CURLOPT_TIMEOUT_MS, millis(options.totalTimeout));
  if (options.lowSpeedTime > 0) {
    lib->easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, options.lowSpeedLimit));
    lib->easySetopt(curl, CURLOPT_LOW_SPEED_TIME, options.lowSpeedTime);
  }
  lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  lib->easySetopt(curl, CURLOPT_WRITEDATA, &t);
  // Progress calls are off by default in curl; without this line neither cancelling nor stopping
  // could interrupt a running transfer.
  lib->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  lib->easySetopt(curl, CURLOPT_XFERINFODATA, &t);
  lib->easySetopt(curl, CURLOPT_ERRORBUFFER, errors);

  CURLcode rc = lib->easyPerform(curl);
  lib->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &r.code);
  r.complete = rc == CURLE_OK;
  // Tested first, because curl itself reports only a general write error when onBody refuses data.
  if (t.overCap) {
    r.error = "body over the cap of " + std::to_string(options.bodyCap) + " bytes";
  } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
    r.error = stopped.load() ? "client stopped" : "cancelled";
  } else if (rc != CURLE_OK) {
    r.error = errors[0] != '\0' ? errors : lib->easyStrerror(rc);
  } else if (r.code < 200 || r.code > 299) {
    r.error = "HTTP status " + std::to_string(r.code);
  }
  lib->easyCleanup(curl);
  return r;
}

}  // namespace

// Holds a finished request until the engine thread delivers it, or drops it when the director
// throws the delivery away (reset): the release then still happens on the engine thread.
struct HttpClient::Delivery {
  HttpRequest* request = nullptr;  // retained
  Result result;
  bool delivered = false;
  ~Delivery() {
    // After a delivery the flag must be left alone: the call-back may have sent the request again,
    // and clearing it here would make that new flight look finished.
    if (delivered) {
      request->release();
    } else {
      settle(request);
    }
  }
};

void HttpClient::settle(HttpRequest* request) {
  // The flag goes first, since the release may destroy the request.
  request->inFlight_.store(false);
  request->release();
}

// --- Instance ---

HttpClient* HttpClient::getInstance() {
  std::lock_guard<std::mutex> lock(gInstanceMutex);
  if (gInstance == nullptr) {
    gInstance = new HttpClient();
    // Registered for each new instance, because destroyInstance clears gInstance and a later call
    // creates another client.
    registerSessionService(&HttpClient::destroyInstance);
  }
  return gInstance;
}

void HttpClient::destroyInstance() {
  HttpClient* client;
  {
    std::lock_guard<std::mutex> lock(gInstanceMutex);
    client = gInstance;
    gInstance = nullptr;
  }
  // Deleted outside the lock: the destructor waits for the workers, and getInstance would be
  // blocked all that time.
  delete client;
}

HttpClient::HttpClient() : shared_(std::make_shared<Shared>()) { shared_->client = this; }

HttpClient::~HttpClient() {
  std::deque<std::unique_ptr<Job>> notStarted;
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    shared_->stopped.store(true);  // running transfers abort in their progress call
    // Taken out under the lock, so a worker that wakes up finds stopping_ set and starts no
    // further job.
    notStarted.swap(pending_);
    workers.swap(workers_);
  }
  wake_.notify_all();
  for (std::thread& w : workers) w.join();
  // Only after the joins, as a worker may add an entry right up to its end. Dropping the entries
  // settles their requests without a call-back.
  undelivered_.clear();
  for (auto& job : notStarted) settle(job->request);
  if (!notStarted.empty()) log("HttpClient: %zu requests dropped before they started", notStarted.size());
}

// --- Sending ---

bool HttpClient::isSchemeAllowed(const std::string& url) {
  std::string head = url.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

void HttpClient::send(HttpRequest* request) {
  if (request == nullptr) {
    logError("HttpClient::send: null request");
    return;
  }
  // Test and set in one step, so that of two threads sending the same request just one gets
  // through.
  if (request->inFlight_.exchange(true)) {
    logError("HttpClient::send: request already in flight, tag = %s", request->getTag().c_str());
    return;
  }
  // Held for the worker, and given back by settle or by the Delivery.
  request->retain();
  auto job = std::make_unique<Job>();
  job->request = request;
  job->type = request->getRequestType();
  job->url = request->getUrl();
  bool refused = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    refused = stopping_;
    if (!refused) {
      job->options = options_;
      pending_.push_back(std::move(job));
      if (workers_.empty()) startWorkersLocked();
    }
  }
  // A client being destroyed takes nothing new, and no call-back follows for it.
  if (refused) {
    // The job was not queued and has no destructor that releases, so the reference is returned by
    // hand.
    settle(request);
    return;
  }
  wake_.notify_one();
}

// Needs mutex_ held by the caller. The new threads wait for that lock before they look at the
// queue.
void HttpClient::startWorkersLocked() {
  for (int i = 0; i < kWorkerCount; ++i) workers_.emplace_back([this] { workerLoop(); });
}

void HttpClient::workerLoop() {
  std::shared_ptr<Shared> shared = shared_;
  for (;;) {
    std::unique_ptr<Job> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
      if (stopping_) return;
      job = std::move(pending_.front());
      pending_.pop_front();
    }
    auto d = std::make_shared<Delivery>();
    d->request = job->request;  // the job's reference moves to the delivery
    d->result = perform(job->type, job->url, job->options, job->request, shared->stopped);
    // Even when stopping: the engine thread runs or drops it, and so releases the request.
    std::function<void()> delivery = [shared, d = std::move(d)] { deliver(shared, *d); };
    if (!EngineSession::handOff(std::move(delivery), "HttpClient")) {
      std::lock_guard<std::mutex> lock(mutex_);
      // Kept for the destructor: dropping it here would release the request on this worker thread.
      undelivered_.push_back(std::move(delivery));
    }
  }
}

// --- Settings ---

void HttpClient::setOptions(const Options& options) {
  std::lock_guard<std::mutex> lock(mutex_);
  options_ = options;
}

HttpClient::Options HttpClient::getOptions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return options_;
}

void HttpClient::setTimeoutForConnect(double seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  options_.connectTimeout = seconds;
}

void HttpClient::setTimeoutForRead(double seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  options_.totalTimeout = seconds;
}

void HttpClient::setBodyCap(std::size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  options_.bodyCap = bytes;
}

void HttpClient::setMaxRedirects(long count) {
  std::lock_guard<std::mutex> lock(mutex_);
  options_.maxRedirects = count;
}

void HttpClient::setLowSpeedLimit(long bytesPerSecond, long seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  options_.lowSpeedLimit = bytesPerSecond;
  options_.lowSpeedTime = seconds;
}

// Engine thread, hand-offs step. The request is checked for cancellation right before its call-back.
void HttpClient::deliver(const std::shared_ptr<Shared>& shared, Delivery& d) {
  // The client may be gone, so shared->client is not touched. delivered stays false, and the
  // Delivery settles the request.
  if (shared->stopped.load()) return;
  HttpRequest* request = d.request;
  d.delivered = true;
  request->inFlight_.store(false);  // a call-back may send its request again
  const Result& r = d.result;
  log("http: response %ld, tag = %s", r.code, request->getTag().c_str());
  bool succeed = r.complete && r.code >= 200 && r.code <= 299;
  if (!succeed) logError("HTTP request failed: %s, tag = %s", r.error.c_str(), request->getTag().c_str());
  if (request->isCancelled()) return;

  auto* response = new HttpResponse();
  response->setHttpRequest(request);
  response->setResponseCode(r.code);
  response->setSucceed(succeed);
  // Passed on for failures as well, so the body of an error page or the part received before an
  // abort reaches the call-back.
  response->setResponseData(std::move(d.result.body));
  response->setErrorBuffer(r.error);
  request->invokeCallback(shared->client, response);
  response->release();
}

}  // namespace engine
