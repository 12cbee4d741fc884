#include "backend/server/http_listener.h"

#include "backend/server/request_parser.h"

#include <spdlog/spdlog.h>
#include <sys/resource.h>

#include <array>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace backend {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// After an answer that ends a connection, the peer's unread bytes are read and
// dropped for this long (or this many), so that closing does not reset the
// connection before the peer has read the answer.
constexpr std::chrono::milliseconds kLingerTime{1000};
constexpr std::size_t kLingerBytes = 1024 * 1024;
// What a connection's read buffer may hold beyond the header limit.
constexpr std::size_t kBufferSlack = 4096;
// Stop() lets answers under way go out for this long before it cuts them off.
constexpr std::chrono::seconds kStopGrace{5};

// Open connections in all and per address.
class ConnectionCounter {
 public:
  ConnectionCounter(int total, int perAddress) : total_(total), perAddress_(perAddress) {}

  bool TryOpen(const std::string& address) {
    std::lock_guard lock(mutex_);
    if (open_ >= total_) return false;
    int& fromAddress = byAddress_[address];
    if (fromAddress >= perAddress_) {
      if (fromAddress == 0) byAddress_.erase(address);
      return false;
    }
    ++fromAddress;
    ++open_;
    return true;
  }

  void Close(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto found = byAddress_.find(address);
    if (found == byAddress_.end()) return;
    --open_;
    if (--found->second == 0) byAddress_.erase(found);
  }

 private:
  std::mutex mutex_;
  int total_;
  int perAddress_;
  int open_ = 0;
  std::unordered_map<std::string, int> byAddress_;
};

// What Stop() needs of a connection, whatever its stream.
class Connection {
 public:
  virtual ~Connection() = default;
  // Ends the connection once the answer under way (if any) is out.
  virtual void Shutdown() = 0;
};

}  // namespace

struct ListenerState {
  ListenerState(ListenerOptions o, HttpHandlers h)
      : options(std::move(o)),
        handlers(std::move(h)),
        counter(options.maxConnections, options.maxConnectionsPerAddress) {}

  void Register(Connection* connection, const std::shared_ptr<Connection>& shared) {
    std::lock_guard lock(connectionsMutex);
    connections.emplace(connection, shared);
    if (stopping) shared->Shutdown();
  }
  void Unregister(Connection* connection) {
    std::lock_guard lock(connectionsMutex);
    connections.erase(connection);
    if (connections.empty()) connectionsEnded.notify_all();
  }

  void Accept();
  void OnAccept(beast::error_code error, tcp::socket socket);

  const ListenerOptions options;
  const HttpHandlers handlers;
  // Declared before the io_context: connections that it still holds when it is
  // destroyed unregister here.
  ConnectionCounter counter;
  std::mutex connectionsMutex;
  std::condition_variable connectionsEnded;
  std::unordered_map<Connection*, std::weak_ptr<Connection>> connections;
  bool stopping = false;

  // The event loop of the next connection accepted.
  asio::io_context& NextLoop() { return *loops[nextLoop++ % loops.size()]; }

  // One event loop per serving thread, each running alone: a connection stays on
  // the loop it was accepted into, so its handlers never need a lock or a strand,
  // and the loops share no queue to contend for. The first one also accepts.
  std::vector<std::unique_ptr<asio::io_context>> loops = MakeLoops(options.threads);
  // Runs the requests that may wait; joined by Stop() before the loops end.
  asio::thread_pool workers{static_cast<std::size_t>(std::max(options.workers, 1))};
  std::size_t nextLoop = 0;
  // Keep the threads running until Stop() lets them go, even when no connection is open.
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> work;
  std::optional<asio::ssl::context> tls;
  tcp::acceptor acceptor{*loops.front()};
  asio::steady_timer acceptRetry{*loops.front()};
  std::vector<std::thread> threads;

 private:
  static std::vector<std::unique_ptr<asio::io_context>> MakeLoops(int count) {
    std::vector<std::unique_ptr<asio::io_context>> made;
    for (int i = 0; i < std::max(count, 1); ++i) made.push_back(std::make_unique<asio::io_context>(1));
    return made;
  }
};

namespace {

template <class Stream>
class StreamConnection : public Connection, public std::enable_shared_from_this<StreamConnection<Stream>> {
 public:
  template <class... Args>
  StreamConnection(ListenerState& state, std::string address, Args&&... streamArgs)
      : state_(state),
        address_(std::move(address)),
        stream_(std::forward<Args>(streamArgs)...),
        buffer_(state.options.limits.maxHeaderBytes + kBufferSlack) {}

  ~StreamConnection() override {
    state_.counter.Close(address_);
    state_.Unregister(this);
  }

  void Run() {
    state_.Register(this, this->shared_from_this());
    asio::dispatch(stream_.get_executor(), [self = this->shared_from_this()] { self->Begin(); });
  }

  void Shutdown() override {
    asio::post(stream_.get_executor(), [self = this->shared_from_this()] {
      self->stopping_ = true;
      // Waiting for a request: nothing is under way, so the connection ends now.
      if (self->reading_) self->Lowest().socket().close();
    });
  }

 private:
  static constexpr bool kSecure = !std::is_same_v<Stream, beast::tcp_stream>;

  beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }

  void Begin() {
    if constexpr (kSecure) {
      reading_ = true;
      Lowest().expires_after(state_.options.requestTimeout);
      stream_.async_handshake(asio::ssl::stream_base::server,
                              [self = this->shared_from_this()](beast::error_code error) {
                                self->reading_ = false;
                                if (error) return self->Close();
                                self->ReadRequest();
                              });
    } else {
      ReadRequest();
    }
  }

  void ReadRequest() {
    if (stopping_) return Close();
    parser_.emplace(state_.options.limits);
    parser_->request().remoteAddress = address_;
    // Between requests a connection keeps no buffer; while reading one, no more than its
    // header may take (the body is handed on as it comes).
    if (buffer_.size() == 0) buffer_.shrink_to_fit();
    reading_ = true;
    // One deadline for the whole request, however slowly its bytes come.
    Lowest().expires_after(state_.options.requestTimeout);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = this->shared_from_this()](beast::error_code error, std::size_t) { self->OnHeader(error); });
  }

  void OnHeader(beast::error_code error) {
    if (error) return Refuse(error);
    if (parser_->is_done()) return Answer();
    if (parser_->expectsContinue()) {
      reading_ = false;
      continue_ = http::response<http::empty_body>(http::status::continue_, 11);
      http::async_write(stream_, continue_, [self = this->shared_from_this()](beast::error_code failed, std::size_t) {
        if (failed) return self->Close();
        self->reading_ = true;
        self->ReadBody();
      });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                       if (error) return self->Refuse(error);
                       self->Answer();
                     });
  }

  void Answer() {
    reading_ = false;
    if (state_.handlers.waits && state_.handlers.waits(parser_->request())) {
      // Nothing else touches the parser until the answer is sent, back on this loop.
      asio::post(state_.workers, [self = this->shared_from_this()] {
        HttpResponse answer = self->Handle();
        asio::post(self->stream_.get_executor(), [self, answer = std::move(answer)]() mutable {
          self->Send(std::move(answer), self->parser_->keep_alive());
        });
      });
      return;
    }
    Send(Handle(), parser_->keep_alive());
  }

  HttpResponse Handle() {
    try {
      return state_.handlers.handle(parser_->request());
    } catch (const std::exception& error) {
      // A handler that fails must not take a serving thread with it.
      spdlog::error("{} {} failed: {}", parser_->request().method, parser_->request().path, error.what());
      return state_.handlers.refuse(parser_->request(), 500);
    }
  }

  void Refuse(beast::error_code error) {
    reading_ = false;
    const int status = RequestParser::StatusOf(error);
    if (status == 0 || stopping_) return Close();
    // The rest of the request cannot be told from the next one: the connection ends.
    Send(state_.handlers.refuse(parser_->request(), status), false);
  }

  void Send(HttpResponse answer, bool keepAlive) {
    if (state_.handlers.sent) state_.handlers.sent(parser_->request(), answer);
    keepAlive = keepAlive && !stopping_;
    response_ = {};
    response_.version(11);
    response_.result(static_cast<unsigned>(answer.status));
    for (auto& [name, value] : answer.headers) response_.insert(name, value);
    response_.body() = std::move(answer.body);
    response_.keep_alive(keepAlive);
    response_.prepare_payload();
    // A HEAD answer tells the length of the body it leaves out.
    if (parser_->request().method == "HEAD") response_.body().clear();
    Lowest().expires_after(state_.options.requestTimeout);
    http::async_write(stream_, response_,
                      [self = this->shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                        if (error) return self->Close();
                        if (keepAlive && !self->stopping_) return self->ReadRequest();
                        self->Linger();
                      });
  }

  // Ends the connection so that the peer can still read the last answer.
  void Linger() {
    Lowest().expires_after(kLingerTime);
    if constexpr (kSecure) {
      stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) { self->Close(); });
    } else {
      beast::error_code ignored;
      Lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
      Drain();
    }
  }

  void Drain() {
    Lowest().async_read_some(asio::buffer(scratch_),
                             [self = this->shared_from_this()](beast::error_code error, std::size_t read) {
                               self->drained_ += read;
                               if (error || self->drained_ >= kLingerBytes) return self->Close();
                               self->Drain();
                             });
  }

  void Close() {
    beast::error_code ignored;
    Lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
    Lowest().close();
  }

  ListenerState& state_;
  const std::string address_;
  Stream stream_;
  beast::flat_buffer buffer_;
  std::optional<RequestParser> parser_;
  http::response<http::empty_body> continue_;
  http::response<http::string_body> response_;
  std::array<char, 4096> scratch_{};
  std::size_t drained_ = 0;
  bool reading_ = false;
  bool stopping_ = false;
};

// Lets the process hold `wanted` more descriptors when its soft limit is lower and
// the hard limit allows; returns how many it may hold.
rlim_t RaiseOpenFileLimit(rlim_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return wanted;
  if (limit.rlim_cur < wanted) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur;
}

}  // namespace

void ListenerState::Accept() {
  acceptor.async_accept(NextLoop(),
                        [this](beast::error_code error, tcp::socket socket) { OnAccept(error, std::move(socket)); });
}

void ListenerState::OnAccept(beast::error_code error, tcp::socket socket) {
  if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
  if (error) {
    // Out of descriptors, most likely: try again shortly rather than spin.
    spdlog::warn("accepting a connection failed: {}", error.message());
    acceptRetry.expires_after(std::chrono::milliseconds(50));
    acceptRetry.async_wait([this](beast::error_code waited) {
      if (!waited) Accept();
    });
    return;
  }
  beast::error_code unknown;
  const tcp::endpoint peer = socket.remote_endpoint(unknown);
  const std::string address = unknown ? std::string() : peer.address().to_string();
  if (unknown || !counter.TryOpen(address)) {
    spdlog::debug("{} refused: too many connections", address);
    socket.close(unknown);
  } else {
    socket.set_option(tcp::no_delay(true), unknown);
    if (tls) {
      using Secure = StreamConnection<beast::ssl_stream<beast::tcp_stream>>;
      std::make_shared<Secure>(*this, address, std::move(socket), *tls)->Run();
    } else {
      std::make_shared<StreamConnection<beast::tcp_stream>>(*this, address, std::move(socket))->Run();
    }
  }
  Accept();
}

HttpListener::HttpListener(ListenerOptions options, HttpHandlers handlers)
    : state_(std::make_shared<ListenerState>(std::move(options), std::move(handlers))) {}

HttpListener::~HttpListener() { Stop(); }

bool HttpListener::secure() const { return state_->tls.has_value(); }

void HttpListener::Start() {
  ListenerState& state = *state_;
  const ListenerOptions& options = state.options;
  if (options.certFile.empty() != options.keyFile.empty()) {
    throw std::runtime_error("TLS needs both a certificate and a key file");
  }
  if (!options.certFile.empty()) {
    try {
      asio::ssl::context& tls = state.tls.emplace(asio::ssl::context::tls_server);
      tls.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_compression);
      tls.use_certificate_chain_file(options.certFile);
      tls.use_private_key_file(options.keyFile, asio::ssl::context::pem);
      if (SSL_CTX_check_private_key(tls.native_handle()) != 1) throw std::runtime_error("key mismatch");
    } catch (const std::exception&) {
      state.tls.reset();
      throw std::runtime_error("the TLS certificate or key cannot be used");
    }
  }

  const std::string where = options.host + ":" + std::to_string(options.port);
  try {
    tcp::resolver resolver(*state.loops.front());
    const tcp::endpoint endpoint =
        resolver.resolve(options.host, std::to_string(options.port), tcp::resolver::passive)->endpoint();
    state.acceptor.open(endpoint.protocol());
    state.acceptor.set_option(tcp::acceptor::reuse_address(true));
    state.acceptor.bind(endpoint);
    state.acceptor.listen(asio::socket_base::max_listen_connections);
    port_ = state.acceptor.local_endpoint().port();
  } catch (const std::exception&) {
    beast::error_code ignored;
    state.acceptor.close(ignored);
    throw std::runtime_error("cannot listen on " + where);
  }

  // Every connection holds a descriptor; the limit must leave room for them all.
  const auto wanted = static_cast<rlim_t>(options.maxConnections) + 256;
  if (const rlim_t allowed = RaiseOpenFileLimit(wanted); allowed < wanted) {
    spdlog::warn("the open-file limit ({}) is below the connection limit ({}); connections beyond it wait", allowed,
                 options.maxConnections);
  }

  for (const auto& loop : state.loops) state.work.push_back(asio::make_work_guard(*loop));
  state.Accept();
  for (const auto& loop : state.loops) state.threads.emplace_back([&io = *loop] { io.run(); });
}

void HttpListener::Stop() {
  ListenerState& state = *state_;
  if (state.threads.empty()) return;
  std::vector<std::shared_ptr<Connection>> open;
  {
    std::lock_guard lock(state.connectionsMutex);
    state.stopping = true;
    for (auto& [raw, weak] : state.connections)
      if (auto connection = weak.lock()) open.push_back(std::move(connection));
  }
  asio::post(*state.loops.front(), [&state] {
    beast::error_code ignored;
    state.acceptor.close(ignored);
    state.acceptRetry.cancel();
  });
  for (const auto& connection : open) connection->Shutdown();
  open.clear();
  {
    std::unique_lock lock(state.connectionsMutex);
    state.connectionsEnded.wait_for(lock, kStopGrace, [&state] { return state.connections.empty(); });
  }
  // Requests still running on workers finish first; their answers go to loops
  // that are about to stop and are dropped with them.
  state.workers.join();
  state.work.clear();
  for (const auto& loop : state.loops) loop->stop();
  for (std::thread& thread : state.threads) thread.join();
  state.threads.clear();
  // The threads are gone, so nothing else touches the acceptor: the port is free from here.
  beast::error_code ignored;
  state.acceptor.close(ignored);
}

}  // namespace backend
