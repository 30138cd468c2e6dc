/*
 * Ties a response to its request by holding a counted reference until it is replaced or the
 * response dies.
 */
#include "engine/services/HttpResponse.h"

#include "engine/services/HttpRequest.h"

namespace engine {

HttpResponse* HttpResponse::create(HttpRequest* request) {
  return createAutoreleased<HttpResponse>([request](HttpResponse* r) {
    r->setHttpRequest(request);
    return true;
  });
}

HttpResponse::~HttpResponse() {
  if (request_) request_->release();
}

void HttpResponse::setHttpRequest(HttpRequest* request) {
  if (request == request_) return;
  if (request) request->retain();
  // The new request is retained before this, in case the old one held its last reference.
  if (request_) request_->release();
  request_ = request;
}

}  // namespace engine
