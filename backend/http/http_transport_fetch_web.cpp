// The browser's fetch through emscripten_fetch. Answers arrive on the main thread between
// frames; they wait here until Poll hands them out, as libcurl's do on the desktop.
#include <emscripten/fetch.h>

#include <cstring>
#include <map>

#include "backend/http/http_transport.h"

namespace backend {
namespace {

// Answers larger than this are not from our server; they are read as a failure.
constexpr std::size_t kMaxReplyBytes = 4u << 20;

}  // namespace

struct HttpTransport::State {
  /// One request in flight and what the fetch attributes point at while it runs.
  struct Transfer {
    State* owner = nullptr;
    std::string body;
    std::vector<std::string> headerText;
    std::vector<const char*> headers;
    Completion completion;
  };

  HttpClientOptions options;
  std::map<emscripten_fetch_t*, std::unique_ptr<Transfer>> transfers;
  std::vector<std::function<void()>> answered;

  static void Done(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    State& self = *transfer->owner;
    HttpReply reply;
    reply.status = fetch->status;
    if (fetch->status == 0) {
      // The browser tells no more than this (an unreachable host, a refused CORS check).
      reply.transportError = fetch->statusText[0] != '\0' ? fetch->statusText : "the request failed";
    } else if (fetch->numBytes > kMaxReplyBytes) {
      reply.transportError = "the answer is too large";
    } else if (fetch->data != nullptr) {
      reply.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
    auto it = self.transfers.find(fetch);
    if (it != self.transfers.end()) {
      self.answered.push_back(
          [completion = std::move(it->second->completion), reply = std::move(reply)] { completion(reply); });
      self.transfers.erase(it);
    }
    emscripten_fetch_close(fetch);
  }
};

HttpTransport::HttpTransport(const HttpClientOptions& options) : state_(std::make_unique<State>()) {
  state_->options = options;
}

HttpTransport::~HttpTransport() {
  // Closing a fetch in flight aborts it without calling its handlers.
  for (auto& entry : state_->transfers) emscripten_fetch_close(entry.first);
  state_->transfers.clear();
}

void HttpTransport::Post(const std::string& url, std::string body, const Headers& headers, Completion completion) {
  auto transfer = std::make_unique<State::Transfer>();
  transfer->owner = state_.get();
  transfer->body = std::move(body);
  for (const auto& header : headers) {
    transfer->headerText.push_back(header.first);
    transfer->headerText.push_back(header.second);
  }
  for (const std::string& text : transfer->headerText) transfer->headers.push_back(text.c_str());
  transfer->headers.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "POST");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.requestHeaders = transfer->headers.data();
  attr.requestData = transfer->body.data();
  attr.requestDataSize = transfer->body.size();
  attr.timeoutMSecs = static_cast<unsigned long>(state_->options.timeoutMs);
  attr.userData = transfer.get();
  attr.onsuccess = &State::Done;
  attr.onerror = &State::Done;
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
  if (fetch == nullptr) {
    state_->answered.push_back([completion = std::move(completion)] {
      completion(HttpReply{"the browser cannot start the request", 0, {}});
    });
    return;
  }
  transfer->completion = std::move(completion);
  state_->transfers.emplace(fetch, std::move(transfer));
}

void HttpTransport::Poll(std::vector<std::function<void()>>& due) {
  for (std::function<void()>& call : state_->answered) due.push_back(std::move(call));
  state_->answered.clear();
}

bool HttpTransport::HasPending() const { return !state_->transfers.empty() || !state_->answered.empty(); }

}  // namespace backend
