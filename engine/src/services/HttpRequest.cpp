#include "engine/services/HttpRequest.h"

namespace engine {
namespace {
// One lock for every request's count: requests are few and the critical section is tiny.
std::mutex& countMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

HttpRequest* HttpRequest::create() {
  return createAutoreleased<HttpRequest>([](HttpRequest*) { return true; });
}

void HttpRequest::retain() {
  std::lock_guard<std::mutex> lock(countMutex());
  Ref::retain();
}

void HttpRequest::release() {
  bool last;
  {
    std::lock_guard<std::mutex> lock(countMutex());
    last = getReferenceCount() == 1;
    if (!last) Ref::release();
  }
  // The last reference is dropped outside the lock: the destructor may release other requests.
  if (last) Ref::release();
}

void HttpRequest::setResponseCallback(HttpResponseCallback callback) {
  std::lock_guard<std::mutex> lock(callbackMutex_);
  callback_ = std::move(callback);
  target_ = nullptr;
  selector_ = nullptr;
}

void HttpRequest::setResponseCallback(Ref* target, SEL_HttpResponse selector) {
  std::lock_guard<std::mutex> lock(callbackMutex_);
  callback_ = nullptr;
  target_ = target;
  selector_ = target ? selector : nullptr;
}

bool HttpRequest::hasResponseCallback() const {
  std::lock_guard<std::mutex> lock(callbackMutex_);
  return callback_ || (target_ && selector_);
}

void HttpRequest::invokeCallback(HttpClient* client, HttpResponse* response) {
  HttpResponseCallback callback;
  Ref* target = nullptr;
  SEL_HttpResponse selector = nullptr;
  {
    std::lock_guard<std::mutex> lock(callbackMutex_);
    if (isCancelled()) return;
    // A copy, so that the call-back may cancel or replace itself while it runs.
    callback = callback_;
    target = target_;
    selector = selector_;
  }
  // The caller holds a reference to this request (the response retains it) across the call.
  if (callback) {
    callback(client, response);
  } else if (target && selector) {
    target->retain();
    (target->*selector)(client, response);
    target->release();
  }
}

void HttpRequest::cancel() {
  HttpResponseCallback dropped;
  {
    std::lock_guard<std::mutex> lock(callbackMutex_);
    cancelled_.store(true);
    dropped.swap(callback_);
    target_ = nullptr;
    selector_ = nullptr;
  }
  // `dropped` dies here, outside the lock: its captures may cancel other requests.
}

}  // namespace engine
