// What came back for one HttpRequest: the status code, whether the transfer succeeded, the body
// and an error text. Retains its request. The client makes one on the engine thread for each
// delivery and releases it after the call-back; a call-back that keeps it retains it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class HttpRequest;

class HttpResponse : public Ref {
 public:
  // Autoreleased; engine thread.
  static HttpResponse* create(HttpRequest* request);
  HttpResponse() = default;
  ~HttpResponse() override;

  // --- Reading ---
  HttpRequest* getHttpRequest() const { return request_; }
  // The status code of the last response received (after redirects); 0 when none came.
  long getResponseCode() const { return responseCode_; }
  // True only for a complete transfer whose code is 2xx.
  bool isSucceed() const { return succeed_; }
  // The body as received, also for error codes (a 404 page is kept, but is no success).
  std::vector<char>* getResponseData() { return &data_; }
  const std::vector<char>* getResponseData() const { return &data_; }
  // curl's error text, or the client's ("body over the cap", "scheme refused", ...); empty on success.
  const char* getErrorBuffer() const { return error_.c_str(); }

  // --- Filled in by the client ---
  void setHttpRequest(HttpRequest* request);  // retains
  void setResponseCode(long code) { responseCode_ = code; }
  void setSucceed(bool succeed) { succeed_ = succeed; }
  void setResponseData(std::vector<char> data) { data_ = std::move(data); }
  void setErrorBuffer(const std::string& text) { error_ = text; }

 private:
  HttpRequest* request_ = nullptr;  // retained
  long responseCode_ = 0;
  bool succeed_ = false;
  std::vector<char> data_;
  std::string error_;
};

}  // namespace engine
