// One GET request for the HTTP client: URL, tag and a response call-back. The client retains a
// request from send until its response is delivered (or dropped); the response retains it too.
// A callable call-back belongs to the request and is dropped on cancel(). A target/selector
// call-back's target is NOT retained: an owner that may die first calls cancel() (e.g. from its
// destructor), and from then on no call-back runs. Call-backs run on the engine thread only.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <type_traits>

#include "engine/base/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

using HttpResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;
using SEL_HttpResponse = void (Ref::*)(HttpClient*, HttpResponse*);
template <class T>
SEL_HttpResponse httpResponseSelector(void (T::*handler)(HttpClient*, HttpResponse*)) {
  return static_cast<SEL_HttpResponse>(handler);
}

class HttpRequest : public Ref {
 public:
  // Only Get is carried out; a request of another type fails with an error text.
  enum class Type { Get, Post, Put, Delete, Unknown };

  // Autoreleased: engine thread only. Other threads make a request with `new` and release it.
  static HttpRequest* create();
  HttpRequest() = default;
  ~HttpRequest() override = default;

  // Locked, so that a thread other than the engine thread may make, send and release a request.
  // Only calls through an HttpRequest* take the lock; a request shared with another thread must
  // not be released through a plain Ref* (or the autorelease pool) while that thread holds it.
  void retain();
  void release();

  // --- What to fetch (copied by send: later changes do not reach a request in flight) ---
  void setRequestType(Type type) { type_ = type; }
  Type getRequestType() const { return type_; }
  void setUrl(const std::string& url) { url_ = url; }
  const std::string& getUrl() const { return url_; }
  void setTag(const std::string& tag) { tag_ = tag; }
  const std::string& getTag() const { return tag_; }

  // --- Call-back (one of the two kinds; setting one clears the other) ---
  void setResponseCallback(HttpResponseCallback callback);
  // The target is not retained; it must cancel() this request before it dies.
  void setResponseCallback(Ref* target, SEL_HttpResponse selector);
  template <class T, class U>
  void setResponseCallback(T* target, void (U::*selector)(HttpClient*, HttpResponse*)) {
    static_assert(std::is_base_of<U, T>::value, "the selector must belong to the target's class");
    setResponseCallback(static_cast<Ref*>(target), httpResponseSelector(selector));
  }
  bool hasResponseCallback() const;
  // Runs the call-back once, keeping the target alive across it; nothing once cancelled.
  // Engine thread (the client calls it on delivery).
  void invokeCallback(HttpClient* client, HttpResponse* response);

  // --- Cancellation (any thread; permanent) ---
  // Drops the call-back: no call-back runs for this request afterwards, and a transfer in
  // flight is aborted. Safe from inside the request's own call-back.
  void cancel();
  bool isCancelled() const { return cancelled_.load(); }

 private:
  friend class HttpClient;

  Type type_ = Type::Get;
  std::string url_;
  std::string tag_;
  mutable std::mutex callbackMutex_;  // guards the call-back against cancel() elsewhere
  HttpResponseCallback callback_;
  Ref* target_ = nullptr;  // not retained
  SEL_HttpResponse selector_ = nullptr;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> inFlight_{false};  // sent and not yet delivered; set by the client
};

}  // namespace engine
