// How the server treats connections and requests that are slow, idle, too many or too
// large: each is refused or closed on its own, and everyone else is still answered.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "backend/server/backend_server.h"
#include "backend/server/http_listener.h"
#include "backend_test_support.h"

namespace backend {
namespace {

using nlohmann::json;

constexpr const char* kTitle = "7A3F1";

/// One raw TCP connection from a loopback address of the caller's choice, so that
/// a test can play many clients and send exactly the bytes it wants.
class RawConnection {
 public:
  RawConnection(int port, const char* source = "127.0.0.1") : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    // Generous: only a server that never answers reaches it.
    timeval timeout{30, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    connected_ = testing::ConnectFrom(fd_, source, port);
  }
  ~RawConnection() { ::close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }

  /// False once the server has closed the connection.
  bool Send(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }

  /// Everything the server sends until it closes the connection (or the timeout).
  std::string ReadToEnd() {
    std::string reply;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd_, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<size_t>(n));
    return reply;
  }

  /// One answer, read up to its header's end and then its Content-Length (none: no
  /// body); "" when the connection ends first.
  std::string ReadOneAnswer() {
    std::string reply;
    char byte;
    while (reply.find("\r\n\r\n") == std::string::npos) {
      if (::recv(fd_, &byte, 1, 0) != 1) return {};
      reply += byte;
    }
    const std::size_t length = reply.find("Content-Length: ");
    std::size_t remaining = length == std::string::npos ? 0 : std::stoul(reply.substr(length + 16));
    char buffer[4096];
    while (remaining > 0) {
      const ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, remaining), 0);
      if (n <= 0) return {};
      reply.append(buffer, static_cast<std::size_t>(n));
      remaining -= static_cast<std::size_t>(n);
    }
    return reply;
  }

  /// True when the server ends the connection without a word (EOF or reset) before the timeout.
  bool ClosedSilently() {
    char byte;
    const ssize_t n = ::recv(fd_, &byte, 1, 0);
    return n == 0 || (n < 0 && errno == ECONNRESET);
  }

 private:
  int fd_;
  bool connected_ = false;
};

/// The status of the first answer in `reply`; 0 when there is none.
int StatusOf(const std::string& reply) {
  if (reply.rfind("HTTP/1.1 ", 0) != 0 || reply.size() < 12) return 0;
  return std::stoi(reply.substr(9, 3));
}

json BodyOf(const std::string& reply) {
  const std::size_t end = reply.find("\r\n\r\n");
  return end == std::string::npos ? json() : json::parse(reply.substr(end + 4), nullptr, false);
}

std::string LoginBody(const std::string& customId) {
  return json{{"titleId", kTitle}, {"customId", customId}, {"createAccount", true}}.dump();
}

std::string Post(const std::string& path, const std::string& body, const std::string& extraHeaders = "") {
  return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + extraHeaders +
         "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

class ServerConnectionTest : public ::testing::Test {
 protected:
  ServerConnectionTest() : service_(dir_ / "backend.db") { service_.CreateTitle(kTitle); }

  void StartServer(const ServerOptions& options) {
    server_ = std::make_unique<BackendServer>(service_, options);
    server_->Start();
  }

  int port() const { return server_->port(); }

  /// A whole login from `source`; the status of its answer.
  int Login(const char* source = "127.0.0.1") {
    RawConnection connection(port(), source);
    if (!connection.connected() || !connection.Send(Post("/v1/login/custom-id", LoginBody("device-1")))) return 0;
    return StatusOf(connection.ReadToEnd());
  }

  testing::TempDir dir_;
  Service service_;
  std::unique_ptr<BackendServer> server_;
};

// Hundreds of connections that send nothing, or a partial request a byte at a time,
// hold no thread: a player's request among them is answered at once, and each slow
// request is cut off when its deadline passes, however steadily its bytes come.
TEST_F(ServerConnectionTest, IdleAndSlowConnectionsDoNotHoldUpOthers) {
  ServerOptions options = testing::UnlimitedServerOptions();
  options.maxConnectionsPerAddress = 10000;
  options.requestTimeoutSeconds = 2;
  StartServer(options);

  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 300; ++i) {
    idle.push_back(std::make_unique<RawConnection>(port()));
    ASSERT_TRUE(idle.back()->connected()) << i;
  }
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 100; ++i) {
    slow.push_back(std::make_unique<RawConnection>(port()));
    ASSERT_TRUE(slow.back()->connected()) << i;
    ASSERT_TRUE(slow.back()->Send("POST /v1/login/custom-id HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
  }
  std::atomic<bool> stop{false};
  std::atomic<int> cutOff{0};
  std::thread trickle([&] {
    // A header byte per connection every 200 ms: never idle, never done.
    while (!stop && cutOff < static_cast<int>(slow.size())) {
      int ended = 0;
      for (auto& connection : slow)
        if (!connection->Send("X")) ++ended;
      cutOff = ended;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });

  EXPECT_EQ(Login(), 200) << "a player among 400 idle and slow connections";
  EXPECT_EQ(Login(), 200);

  // The deadline ends every slow request although each keeps sending (the generous
  // bound only catches a server that never cuts them off).
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (cutOff < static_cast<int>(slow.size()) && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  stop = true;
  trickle.join();
  EXPECT_EQ(cutOff, static_cast<int>(slow.size())) << "slow requests outlive their deadline";
  EXPECT_TRUE(idle.front()->ClosedSilently()) << "an idle connection is closed at its deadline";
  EXPECT_EQ(Login(), 200);
}

// Requests beyond a limit are refused as soon as the limit is passed, with a JSON
// error, and the connection ends; the server goes on serving.
TEST_F(ServerConnectionTest, OversizedRequestsAreRefusedAtOnce) {
  ServerOptions options = testing::UnlimitedServerOptions();
  options.maxBodyBytes = 1024;
  options.maxHeaderBytes = 4096;
  options.maxHeaderLines = 20;
  // Far beyond the client's patience: an answer that waits for the body never comes in time.
  options.requestTimeoutSeconds = 120;
  StartServer(options);

  std::string manyLines;
  for (int i = 0; i < 21; ++i) manyLines += "X-Line-" + std::to_string(i) + ": x\r\n";
  struct Case {
    const char* name;
    std::string request;
    int status;
  };
  const Case cases[] = {
      {"21 header lines", Post("/v1/login/custom-id", LoginBody("a"), manyLines), 431},
      {"a 5 KB header", Post("/v1/login/custom-id", LoginBody("a"), "X-Big: " + std::string(5000, 'b') + "\r\n"), 431},
      {"a 5 KB path", Post("/v1/" + std::string(5000, 'p'), LoginBody("a")), 431},
      // Only the header is sent: the answer must not wait for a body.
      {"Content-Length beyond the limit",
       "POST /v1/login/custom-id HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000000000\r\n\r\n", 413},
      {"Content-Length just beyond the limit",
       "POST /v1/login/custom-id HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1025\r\n\r\n", 413},
      {"chunked body beyond the limit",
       "POST /v1/login/custom-id HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"
       "300\r\n" +
           std::string(0x300, ' ') + "\r\n300\r\n" + std::string(0x300, ' ') + "\r\n0\r\n\r\n",
       413},
      {"one huge chunk announced",
       "POST /v1/login/custom-id HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFF\r\n", 413},
      {"both Content-Length and chunked",
       "POST /v1/login/custom-id HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n"
       "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
       400},
      {"an unknown method", "BREW /v1/login/custom-id HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection connection(port());
    ASSERT_TRUE(connection.connected());
    connection.Send(c.request);
    const std::string reply = connection.ReadToEnd();
    EXPECT_EQ(StatusOf(reply), c.status) << reply.substr(0, 200);
    const json body = BodyOf(reply);
    ASSERT_TRUE(body.is_object());
    EXPECT_EQ(body.value("error", ""), c.status == 400 ? "InvalidParams" : "RequestTooLarge");
    EXPECT_NE(reply.find("Connection: close"), std::string::npos);
  }

  // What stays within the limits is answered, chunked or announced with 100-continue.
  const std::string login = LoginBody("device-2");
  char size[16];
  std::snprintf(size, sizeof size, "%zx", login.size());
  RawConnection chunked(port());
  chunked.Send(
      "POST /v1/login/custom-id HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n"
      "Connection: close\r\n\r\n" +
      std::string(size) + "\r\n" + login + "\r\n0\r\n\r\n");
  EXPECT_EQ(StatusOf(chunked.ReadToEnd()), 200);
  RawConnection expecting(port());
  expecting.Send("POST /v1/login/custom-id HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\nContent-Length: " +
                 std::to_string(login.size()) + "\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(StatusOf(expecting.ReadOneAnswer()), 100) << "the body is asked for";
  expecting.Send(login);
  EXPECT_EQ(StatusOf(expecting.ReadToEnd()), 200);
  EXPECT_EQ(Login(), 200);
}

// A flood of header lines (the request never ends) is answered 431 as soon as the
// limit is passed and the connection is cut: the sender cannot push its millions of
// lines, and the server serves on.
TEST_F(ServerConnectionTest, HeaderFloodsAreCutOff) {
  ServerOptions options = testing::UnlimitedServerOptions();
  options.requestTimeoutSeconds = 120;
  StartServer(options);
  RawConnection connection(port());
  ASSERT_TRUE(connection.connected());
  std::string reply;
  std::thread reader([&] { reply = connection.ReadToEnd(); });
  constexpr long kLines = 3'000'000;
  long sent = 0;
  std::string batch = "POST /v1/login/custom-id HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (int i = 0; i < 1000; ++i) batch += "X-Flood: 0123456789\r\n";
  while (sent < kLines && connection.Send(batch)) {
    sent += 1000;
    batch.clear();
    for (int i = 0; i < 1000; ++i) batch += "X-Flood: 0123456789\r\n";
  }
  reader.join();
  EXPECT_LT(sent, kLines) << "the server took every line";
  EXPECT_EQ(StatusOf(reply), 431) << reply.substr(0, 200);
  EXPECT_EQ(BodyOf(reply).value("error", ""), "RequestTooLarge");
  EXPECT_EQ(Login(), 200);
}

// Connections are capped per address and in all: one more is closed unanswered, other
// addresses are still served, and a slot that frees up can be taken again.
TEST_F(ServerConnectionTest, ConnectionsAreCappedPerAddressAndInAll) {
  ServerOptions options = testing::UnlimitedServerOptions();
  options.maxConnectionsPerAddress = 3;
  options.maxConnections = 5;
  StartServer(options);

  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<RawConnection>(port(), "127.0.0.2"));
  // The server counts a connection once it has accepted it: a request on each shows it has.
  for (auto& connection : held) ASSERT_TRUE(connection->Send("POST /v1/login/custom-id HTTP/1.1\r\n"));
  EXPECT_EQ(Login("127.0.0.3"), 200) << "another address is served";
  {
    RawConnection fourth(port(), "127.0.0.2");
    ASSERT_TRUE(fourth.connected()) << "the kernel accepts it; the server closes it";
    fourth.Send(Post("/v1/login/custom-id", LoginBody("device-1")));
    EXPECT_EQ(StatusOf(fourth.ReadToEnd()), 0) << "a fourth connection from one address is not answered";
  }

  // Two more connections, each kept open after an answer, fill the server up. The
  // server ends the connections of the requests above on its own time: until then
  // they count, so each is tried until it is answered.
  for (const char* source : {"127.0.0.4", "127.0.0.5"}) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string answer;
    do {
      held.push_back(std::make_unique<RawConnection>(port(), source));
      const std::string request = "POST /v1/login/custom-id HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                                  std::to_string(LoginBody("d").size()) + "\r\n\r\n" + LoginBody("d");
      if (held.back()->Send(request)) answer = held.back()->ReadOneAnswer();
      if (StatusOf(answer) != 200) held.pop_back();
    } while (StatusOf(answer) != 200 && std::chrono::steady_clock::now() < giveUp);
    ASSERT_EQ(StatusOf(answer), 200) << source;
  }
  EXPECT_EQ(Login("127.0.0.6"), 0) << "a sixth connection in all is not answered";

  held.erase(held.begin());  // one of 127.0.0.2's ends
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  // The server notices the close on its own time; until then the slot is still taken.
  while ((status = Login("127.0.0.2")) != 200 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(status, 200) << "a freed slot is taken again";
}

// A request that may wait runs on a worker, not on the event loop: while it waits,
// the loop it came in on reads and answers the other connections' requests.
TEST(HttpListenerTest, ARequestThatWaitsHoldsUpNoOtherConnection) {
  std::promise<void> quickAnswered;
  std::shared_future<void> answered = quickAnswered.get_future().share();
  ListenerOptions options;
  options.threads = 1;  // every connection on one loop
  options.workers = 2;
  HttpHandlers handlers;
  handlers.handle = [&](const HttpRequest& request) {
    HttpResponse response;
    if (request.path == "/wait") {
      response.body = answered.wait_for(std::chrono::seconds(5)) == std::future_status::ready ? "waited" : "stuck";
    } else {
      response.body = "quick";
      quickAnswered.set_value();
    }
    return response;
  };
  handlers.waits = [](const HttpRequest& request) { return request.path == "/wait"; };
  handlers.refuse = [](const HttpRequest&, int status) {
    HttpResponse response;
    response.status = status;
    return response;
  };
  HttpListener listener(options, handlers);
  listener.Start();

  RawConnection waiting(listener.port());
  RawConnection quick(listener.port());
  ASSERT_TRUE(waiting.Send(Post("/wait", "{}")));
  ASSERT_TRUE(quick.Send(Post("/quick", "{}")));
  const std::string quickReply = quick.ReadOneAnswer();
  EXPECT_EQ(StatusOf(quickReply), 200);
  const std::string waitingReply = waiting.ReadOneAnswer();
  EXPECT_EQ(StatusOf(waitingReply), 200);
  EXPECT_NE(waitingReply.find("waited"), std::string::npos) << "the waiting request held up the loop";
  listener.Stop();
}

}  // namespace
}  // namespace backend
