// The HTTP client against a socket server this test starts on 127.0.0.1, which also serves the
// faults (short bodies, drips, silence). Frames are stepped on the test thread, which is the
// engine thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/services/HttpClient.h"
#include "engine/testing/EngineTest.h"
#include "support/LoopbackServer.h"

namespace {

using engine::Director;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using Clock = std::chrono::steady_clock;
using test_support::LoopbackServer;

// Measured on the steady clock, so a change of the wall clock during a run cannot bend a time
// limit.
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// What one request's call-backs showed.
struct Record {
  // Counted rather than flagged, so that a second call-back shows as 2 instead of passing unseen.
  int calls = 0;
  std::thread::id thread;
  unsigned long frame = 0;
  // Starts at a value no test expects, so a call-back that never ran cannot pass for the 0 of a
  // transfer that got no status.
  long code = -1;
  bool succeed = false;
  std::string body;
  std::string error;
  // Kept to compare addresses; the record holds no reference to the request.
  HttpRequest* request = nullptr;
  bool sameClient = false;
  double seconds = 0;  // from send to call-back
  // Set by the test just before send. Where a test leaves it alone, seconds means nothing.
  Clock::time_point sentAt;
};

// The call-back writes through the raw record pointer, so the record has to stay in place for as
// long as a call-back may come. Nothing here releases the reference that create() gives; tests
// that look at the request after frames have run retain it first.
HttpRequest* makeRequest(const std::string& url, const std::string& tag, Record* record) {
  HttpRequest* r = HttpRequest::create();
  r->setUrl(url);
  r->setTag(tag);
  r->setResponseCallback([record](HttpClient* client, HttpResponse* response) {
    ++record->calls;
    record->thread = std::this_thread::get_id();
    record->frame = Director::getInstance()->getFrameNumber();
    record->code = response->getResponseCode();
    record->succeed = response->isSucceed();
    record->body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
    record->error = response->getErrorBuffer();
    record->request = response->getHttpRequest();
    record->sameClient = client == HttpClient::getInstance();
    record->seconds = secondsSince(record->sentAt);
  });
  return r;
}

// Steps a fixed number of frames with no condition to end on, which is how the tests show that
// something does not happen. Each frame is told that 1/60 s has passed but really sleeps 2 ms, so
// 10 frames leave other threads at least 20 ms to deliver a stray result.
void stepFrames(int frames) {
  for (int i = 0; i < frames; ++i) {
    Director::getInstance()->mainLoop(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// A port that was bound and closed again: connecting there is refused.
int closedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in the zeroed addr is still 0, so the system picks a free one, and getsockname reads
  // back which.
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// Joins an engine session with two loopback servers: server_ answers by path, and watch_ is there
// to count connections that should not come. A test sends through HttpClient and then steps
// frames, because call-backs are delivered while frames run.
class Engine_Http : public engine::test::EngineTest {
 protected:
  engine::test::DriverOptions driverOptions() const override {
    engine::test::DriverOptions o;
    o.draw = false;
    return o;
  }
  void SetUp() override {
    EngineTest::SetUp();
    // The test body runs on the same thread as SetUp, and that thread steps the frames, so
    // call-backs are compared with this id.
    testThread_ = std::this_thread::get_id();
  }
  void TearDown() override {
    // The session (and with it the client) goes before the servers, so no transfer outlives them.
    EngineTest::TearDown();
  }
  std::string url(const std::string& path) const { return server_.url(path); }

  // Picks the answer by path alone. The slow paths hold their connection while the test thread
  // goes on stepping, so this runs off the test thread; it is static and gets what it needs as
  // arguments, which keeps it away from the fixture's state.
  static void serve(int fd, const std::string& path, const std::atomic<bool>& stop, int watchPort) {
    using S = LoopbackServer;
    if (path == "/ok") {
      S::respond(fd, 200, "hello body");
    } else if (path == "/missing") {
      S::respond(fd, 404, "not here");
    } else if (path == "/broken") {
      S::respond(fd, 500, "server broke");
    } else if (path == "/big") {
      S::respond(fd, 200, std::string(64 * 1024, 'x'));
    } else if (path == "/hop") {
      S::respond(fd, 302, "", "Location: /ok\r\n");
    } else if (path == "/loop") {
      // Points at itself, so only the client's own redirect limit ends the chain.
      S::respond(fd, 302, "", "Location: /loop\r\n");
    } else if (path == "/toftp") {
      // The target port has a live listener, so a client that followed this redirect would show up
      // in watch_'s count.
      S::respond(fd, 302, "", "Location: ftp://127.0.0.1:" + std::to_string(watchPort) + "/file\r\n");
    } else if (path == "/truncated") {
      // 10 of the 100 bytes promised, then the connection closes.
      S::sendText(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n0123456789");
    } else if (path == "/drip") {
      // The headers go out whole before the slow body starts, which is why the drip case expects
      // code 200 together with a failure.
      if (!S::sendText(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n")) return;
      // Stops at the first write or wait that reports false, so the handler does not go through
      // all 1000 turns after the client has gone.
      for (int i = 0; i < 1000; ++i)
        if (!S::sendText(fd, "x") || !S::idle(fd, stop, 1.0)) return;
    } else if (path == "/silent") {
      // Sends not even a status line, so the client has no code to report and the silent case
      // expects 0.
      S::idle(fd, stop, 60);
    } else {
      S::respond(fd, 404, "");
    }
  }

  std::thread::id testThread_;
  // Must never see a connection: refused schemes do not touch the network.
  LoopbackServer watch_{[](int, const std::string&, const std::atomic<bool>&) {}};
  // Declared after watch_, so it is built later and destroyed earlier: its handler reads
  // watch_.port() and must not outlive that server.
  LoopbackServer server_{[this](int fd, const std::string& path, const std::atomic<bool>& stop) {
    serve(fd, path, stop, watch_.port());
  }};
};

struct Case {
  // No tag may be the start of another, because the log checks search for it as a substring. With
  // a row tagged "ok2" that fails, the row "ok" would look as if it had logged a failure too.
  std::string tag;
  std::function<std::string()> url;
  std::function<void(HttpClient::Options&)> tune;  // settings for this send only
  long code;
  bool succeed;
  const char* body;       // null: not checked
  const char* errorPart;  // null: empty error expected; "" any non-empty error
  double limit;           // seconds: the case's time-out, with a second on top as a hang guard
};

// Both parts have to be in the same line, which ties a failure text to one request's tag when many
// requests log at once.
bool logHas(const std::vector<std::string>& lines, const std::string& a, const std::string& b) {
  for (const std::string& l : lines)
    if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
  return false;
}

// Sends the whole table without waiting between rows, steps frames until each record has been
// called, then checks the records row by row. Slow and fast rows overlap, so the run takes about
// as long as its slowest rows rather than the sum of them.
TEST_F(Engine_Http, ResponsesAndFaultsEachCallBackOnceOnTheEngineThread) {
  const int refused = closedPort();
  // For rows that are sent with the client's default options.
  auto keep = [](HttpClient::Options&) {};
  // The code is the last status received, even when the transfer then fails: truncated expects 200
  // and loop 302, while rows that never get a status expect 0. The cap is inclusive: "hello body"
  // is 10 bytes and passes a cap of 10, whereas /big sends 65536 bytes against 1024. The text
  // "edirect" matches with either case of its first letter.
  std::vector<Case> cases = {
      // Slow cases first so that they hold workers from the start.
      {"silent", [&] { return url("/silent"); }, [](HttpClient::Options& o) { o.totalTimeout = 1; }, 0, false,
       nullptr, "", 1},
      {"drip", [&] { return url("/drip"); },
       [](HttpClient::Options& o) {
         // One byte a second stays under the limit of 100 for the whole 2 s window, so the
         // transfer ends after some 2 s instead of the 1000 s the full body would take.
         o.lowSpeedLimit = 100;
         o.lowSpeedTime = 2;
       },
       200, false, nullptr, "", 3},
      {"ok", [&] { return url("/ok"); }, keep, 200, true, "hello body", nullptr, 10},
      {"cap-exact", [&] { return url("/ok"); }, [](HttpClient::Options& o) { o.bodyCap = 10; }, 200, true,
       "hello body", nullptr, 10},
      {"missing", [&] { return url("/missing"); }, keep, 404, false, "not here", "404", 10},
      {"broken", [&] { return url("/broken"); }, keep, 500, false, "server broke", "500", 10},
      {"hop", [&] { return url("/hop"); }, keep, 200, true, "hello body", nullptr, 10},
      {"truncated", [&] { return url("/truncated"); }, keep, 200, false, nullptr, "", 10},
      {"over-cap", [&] { return url("/big"); }, [](HttpClient::Options& o) { o.bodyCap = 1024; }, 200, false,
       nullptr, "body over the cap", 10},
      {"loop", [&] { return url("/loop"); }, keep, 302, false, nullptr, "edirect", 10},
      {"redirect-to-ftp", [&] { return url("/toftp"); }, keep, 302, false, nullptr, "", 10},
      {"refused", [&] { return "http://127.0.0.1:" + std::to_string(refused) + "/"; }, keep, 0, false, "", "",
       10},
      {"file", [] { return std::string("file:///etc/hostname"); }, keep, 0, false, "", "scheme refused", 1},
      {"ftp", [&] { return "ftp://127.0.0.1:" + std::to_string(watch_.port()) + "/file"; }, keep, 0, false,
       "", "scheme refused", 1},
  };

  HttpClient* client = HttpClient::getInstance();
  // The starting point for each row, so that one row's tuning does not leak into the next, and
  // what the client gets back after the loop.
  const HttpClient::Options defaults = client->getOptions();
  const unsigned long sentInFrame = Director::getInstance()->getFrameNumber();
  // Sized before the first request is made: the call-backs hold pointers to the elements, and
  // growing the vector would leave them dangling.
  std::vector<Record> records(cases.size());
  // Holding references keeps the addresses from being reused, so comparing pointers later really
  // identifies the request.
  std::vector<engine::RefPtr<HttpRequest>> sent;
  for (size_t i = 0; i < cases.size(); ++i) {
    HttpClient::Options o = defaults;
    cases[i].tune(o);
    // The next turn replaces these options while earlier rows are still in flight, so the table
    // depends on send() fixing a request's settings at the moment of the call.
    client->setOptions(o);
    HttpRequest* r = makeRequest(cases[i].url(), cases[i].tag, &records[i]);
    records[i].sentAt = Clock::now();
    sent.emplace_back(r);
    client->send(r);
  }
  client->setOptions(defaults);

  auto allDone = [&] {
    for (const Record& rec : records)
      if (rec.calls == 0) return false;
    return true;
  };
  // Running out of time does not end the test here; the loop below then names the row that never
  // called back.
  EXPECT_TRUE(driver().stepUntil(allDone, 15));
  stepFrames(10);  // a second call-back would show up here

  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Record& rec = records[i];
    SCOPED_TRACE(c.tag);
    ASSERT_EQ(rec.calls, 1);
    EXPECT_EQ(rec.thread, testThread_);
    // Holds for the refused schemes as well, which need no network: a call-back comes in a later
    // frame and does not run inside send().
    EXPECT_GT(rec.frame, sentInFrame);
    EXPECT_TRUE(rec.sameClient);
    EXPECT_EQ(rec.request, sent[i].get());
    EXPECT_EQ(rec.code, c.code);
    EXPECT_EQ(rec.succeed, c.succeed);
    if (c.body) {
      EXPECT_EQ(rec.body, c.body);
    }
    if (c.errorPart == nullptr) {
      EXPECT_EQ(rec.error, "");
    } else {
      EXPECT_NE(rec.error, "");
      EXPECT_NE(rec.error.find(c.errorPart), std::string::npos) << rec.error;
    }
    // The silent row gets 1 + 1 + 2 = 4 s against its time-out of 1 s; rows with a limit of 10 get
    // 13 s.
    EXPECT_LT(rec.seconds, c.limit + 1 + 2) << "hang guard";
    EXPECT_TRUE(driver().logContains("http: response " + std::to_string(c.code) + ", tag = " + c.tag));
    // Works both ways: a failed row must have logged the failure, and a successful one must not.
    EXPECT_EQ(logHas(driver().logLines(), "HTTP request failed", "tag = " + c.tag), !c.succeed);
  }
  // The first request plus one for each redirect followed; a limit of 5, for instance, would give
  // 6 hits.
  EXPECT_EQ(server_.hits("/loop"), 1 + static_cast<int>(defaults.maxRedirects)) << "redirects followed";
  EXPECT_EQ(watch_.accepted(), 0) << "a refused scheme reached the network";
}

TEST(Engine_HttpScheme, OnlyHttpAndHttpsInAnyCase) {
  for (const char* url : {"http://a", "https://a/b", "HTTP://A", "HtTpS://a"}) {
    EXPECT_TRUE(HttpClient::isSchemeAllowed(url)) << url;
  }
  for (const char* url :
       {"", "http:", "http:/a", "ftp://a", "file:///etc/hostname", "httpx://a", " http://a", "//a"}) {
    EXPECT_FALSE(HttpClient::isSchemeAllowed(url)) << url;
  }
}

// A refused request type still ends in a call-back, with code 0 and an error text, so a caller
// waiting for its response is not left hanging.
TEST_F(Engine_Http, OnlyGetIsCarriedOut) {
  Record rec;
  HttpRequest* r = makeRequest(url("/ok"), "post", &rec);
  r->setRequestType(HttpRequest::Type::Post);
  HttpClient::getInstance()->send(r);
  ASSERT_TRUE(driver().stepUntil([&] { return rec.calls > 0; }, 5));
  EXPECT_EQ(rec.code, 0);
  EXPECT_FALSE(rec.succeed);
  EXPECT_NE(rec.error.find("only GET"), std::string::npos) << rec.error;
}

// An owner that cancels its request when it dies, as game objects with member call-backs do.
class Owner : public engine::Ref {
 public:
  // Retaining the request keeps the pointer valid until the destructor cancels it. The counter is
  // borrowed and must outlive the owner.
  explicit Owner(HttpRequest* request, int* calls) : request_(request), calls_(calls) { request_->retain(); }
  Owner() = default;
  ~Owner() override {
    if (request_) {
      // Cancel comes first, because release() may drop the last reference.
      request_->cancel();
      request_->release();
    }
  }
  void onResponse(HttpClient*, HttpResponse*) { ++*calls_; }

 private:
  HttpRequest* request_ = nullptr;  // retained
  int* calls_ = nullptr;
};

// Cancels in three situations: from an owner's destructor, right after send, and in the middle of
// a transfer. A cancelled request still gets a log line with its tag, and that is what the test
// waits for.
TEST_F(Engine_Http, CancelledRequestsNeverCallBack) {
  HttpClient* client = HttpClient::getInstance();

  // A member call-back whose owner is deleted (after cancelling) before the response arrives.
  int ownerCalls = 0;
  HttpRequest* owned = HttpRequest::create();
  owned->setUrl(url("/ok"));
  owned->setTag("owned");
  auto* owner = new Owner(owned, &ownerCalls);
  owned->setResponseCallback(owner, &Owner::onResponse);
  client->send(owned);
  owner->release();

  // A callable: dropped, with what it captured, at cancel.
  auto token = std::make_shared<int>(0);
  HttpRequest* callable = HttpRequest::create();
  callable->setUrl(url("/ok"));
  callable->setTag("callable");
  callable->setResponseCallback([token](HttpClient*, HttpResponse*) { ++*token; });
  client->send(callable);
  callable->cancel();
  // The lambda's copy made the count 2. Back at 1 straight after cancel(), with no frame stepped,
  // it shows that the callable is destroyed there and not when the transfer ends.
  EXPECT_EQ(token.use_count(), 1);

  // A running transfer that would wait 30 s is cut short by cancel.
  Record silentRec;
  HttpRequest* waiting = makeRequest(url("/silent"), "waiting", &silentRec);
  // Keeps the request alive so that its reference count can be read at the end.
  waiting->retain();
  client->send(waiting);
  // Waits until the server has the request, so that cancel meets a running transfer and not a
  // queued one.
  ASSERT_TRUE(driver().stepUntil([&] { return server_.hits("/silent") == 1; }, 5));
  auto cancelledAt = Clock::now();
  waiting->cancel();

  // Without this wait the zero counts below could just mean that the responses had not come in
  // yet.
  EXPECT_TRUE(driver().stepUntil(
      [&] {
        return driver().logContains("tag = owned") && driver().logContains("tag = callable") &&
               driver().logContains("tag = waiting");
      },
      10));
  EXPECT_LT(secondsSince(cancelledAt), 5) << "hang guard";
  stepFrames(5);
  EXPECT_EQ(ownerCalls, 0);
  EXPECT_EQ(*token, 0);
  EXPECT_EQ(silentRec.calls, 0);
  EXPECT_EQ(waiting->getReferenceCount(), 1u) << "the client let go of the request";
  waiting->release();
}

// The second send is refused with a log line and brings no call-back of its own, so the two calls
// counted come from the first send and from the retry. By the time the call-back runs, the request
// no longer counts as in flight.
TEST_F(Engine_Http, RequestSentAgainWhileInFlightIsRefusedButMaySendAgainFromItsCallBack) {
  HttpClient* client = HttpClient::getInstance();
  int calls = 0;
  HttpRequest* r = HttpRequest::create();
  r->setUrl(url("/ok"));
  r->setTag("again");
  r->setResponseCallback([&calls](HttpClient* c, HttpResponse* response) {
    // Only the first call sends again; without the count the request would go round without end.
    if (++calls == 1) c->send(response->getHttpRequest());  // a retry from the call-back
  });
  client->send(r);
  client->send(r);
  EXPECT_TRUE(driver().logContains("already in flight"));
  EXPECT_TRUE(driver().stepUntil([&] { return calls == 2; }, 10));
  stepFrames(10);
  EXPECT_EQ(calls, 2);
}

TEST_F(Engine_Http, SendFromManyThreadsAtOnce) {
  constexpr int kThreads = 4;
  constexpr int kEach = 6;
  std::map<std::string, int> calls;  // engine thread only
  int wrongThread = 0;
  HttpClient* client = HttpClient::getInstance();
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop goes on changing it. The rest is captured by reference and
    // stays alive past the join below.
    senders.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Off the engine thread: made with new, sent, and the sender's reference dropped.
        auto* r = new HttpRequest();
        r->setUrl(url("/ok"));
        r->setTag("t" + std::to_string(t) + "-" + std::to_string(i));
        r->setResponseCallback([&](HttpClient*, HttpResponse* response) {
          if (std::this_thread::get_id() != testThread_) ++wrongThread;
          // 4 threads with 6 requests each give 24 different tags, t0-0 to t3-5. A failed response
          // leaves its tag out of the map, and a repeated one raises its count above 1.
          if (response->isSucceed()) ++calls[response->getHttpRequest()->getTag()];
        });
        client->send(r);
        // From here on the request lives on the client's reference alone.
        r->release();
      }
    });
  }
  // Frames run while the senders are still sending.
  EXPECT_TRUE(driver().stepUntil([&] { return calls.size() == kThreads * kEach; }, 20));
  for (std::thread& s : senders) s.join();
  stepFrames(10);
  EXPECT_EQ(calls.size(), static_cast<size_t>(kThreads * kEach));
  for (const auto& entry : calls) EXPECT_EQ(entry.second, 1) << entry.first;
  EXPECT_EQ(wrongThread, 0);
}

TEST_F(Engine_Http, DestroyWithRequestsInFlightNeitherHangsNorCallsBack) {
  HttpClient* client = HttpClient::getInstance();
  std::vector<Record> records(HttpClient::kWorkerCount + 3);
  std::vector<HttpRequest*> requests;
  // Every worker busy on a silent server, and more requests waiting behind them.
  for (size_t i = 0; i < records.size(); ++i) {
    bool running = i < static_cast<size_t>(HttpClient::kWorkerCount);
    HttpRequest* r =
        makeRequest(running ? url("/silent") : url("/ok"), "pending" + std::to_string(i), &records[i]);
    r->retain();
    requests.push_back(r);
    client->send(r);
  }
  // Once the server has seen them all, each worker is inside a transfer and the three other
  // requests can only be waiting in the queue.
  ASSERT_TRUE(driver().stepUntil([&] { return server_.hits("/silent") == HttpClient::kWorkerCount; }, 5));

  auto start = Clock::now();
  // Has to cut the running transfers short and drop the queued ones. The reference counts of 1
  // below show that both kinds were let go.
  HttpClient::destroyInstance();
  EXPECT_LT(secondsSince(start), 5) << "hang guard";
  stepFrames(10);
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].calls, 0) << i;
    EXPECT_EQ(requests[i]->getReferenceCount(), 1u) << i;
    requests[i]->release();
  }

  Record fresh;
  // Asking for the instance after a destroy gives a client that works again.
  HttpClient::getInstance()->send(makeRequest(url("/ok"), "fresh", &fresh));
  EXPECT_TRUE(driver().stepUntil([&] { return fresh.calls == 1; }, 10));
  EXPECT_TRUE(fresh.succeed);

  // A response the director still holds when the session ends is dropped, its request released.
  Record late;
  HttpRequest* r = makeRequest(url("/ok"), "late", &late);
  r->retain();
  HttpClient::getInstance()->send(r);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // no frame: the result waits
  Director::reset();
  EXPECT_EQ(late.calls, 0);
  EXPECT_EQ(r->getReferenceCount(), 1u);
  r->release();
}

}  // namespace
