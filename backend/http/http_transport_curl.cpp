/*
 * Sends POSTs through one libcurl multi handle that makes progress only inside Post and Poll. Post
 * builds an easy handle, adds it to the multi handle and files its Transfer under that same
 * handle. Poll lets libcurl work, finds the Transfer of each finished handle and turns it into a
 * call for the caller to run. Requests that could not start go to a side list, so both kinds of
 * answer leave through Poll.
 */
#include <curl/curl.h>

#include <map>
#include <mutex>
#include <stdexcept>

#include "backend/http/http_transport.h"

namespace backend {
namespace {

// Answers larger than this are not from our server; stop reading them.
constexpr std::size_t kMaxReplyBytes = 4u << 20;

// Returning fewer bytes than libcurl offered makes it end the transfer with a write error, which
// Poll reports as a transport failure. The limit is on the sum: with 4194000 bytes held, a piece
// of 304 still fits (4194304) and one of 305 does not.
size_t CollectBody(char* data, size_t size, size_t count, void* userdata) {
  auto* body = static_cast<std::string*>(userdata);
  if (body->size() + size * count > kMaxReplyBytes) return 0;
  body->append(data, size * count);
  return size * count;
}

// The result stays in a static, so after a failed start each later transport throws too instead of
// using a library that never came up.
void StartCurl() {
  static std::once_flag once;
  static CURLcode started = CURLE_OK;
  std::call_once(once, [] { started = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (started != CURLE_OK) throw std::runtime_error("libcurl cannot start");
}

/// One request in flight: its easy handle and everything the handle points at.
struct Transfer {
  // Must run after the easy handle has left the multi handle. Both calls accept null, so a
  // half-built Transfer can be dropped.
  ~Transfer() {
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
  }

  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  // libcurl keeps raw pointers to this buffer and to body, so a Transfer must not move while in
  // flight; holding it by unique_ptr ensures that.
  char errorText[CURL_ERROR_SIZE] = {};
  HttpTransport::Completion completion;
};

}  // namespace

struct HttpTransport::State {
  HttpClientOptions options;
  CURLM* multi = nullptr;
  std::map<CURL*, std::unique_ptr<Transfer>> transfers;
  // Requests that failed before reaching libcurl, answered at the next Poll.
  std::vector<std::function<void()>> failed;
};

HttpTransport::HttpTransport(const HttpClientOptions& options) : state_(std::make_unique<State>()) {
  StartCurl();
  state_->options = options;
  state_->multi = curl_multi_init();
  if (state_->multi == nullptr) throw std::runtime_error("libcurl cannot make a multi handle");
}

HttpTransport::~HttpTransport() {
  for (auto& entry : state_->transfers) curl_multi_remove_handle(state_->multi, entry.first);
  state_->transfers.clear();
  curl_multi_cleanup(state_->multi);
}

void HttpTransport::Post(const std::string& url, std::string body, const Headers& headers, Completion completion) {
  // Moves the completion out only when called, so the path that succeeds can still hand it to the
  // Transfer.
  auto fail = [this, &completion](const char* why) {
    state_->failed.push_back([completion = std::move(completion), why] { completion(HttpReply{why, 0, {}}); });
  };
  auto transfer = std::make_unique<Transfer>();
  transfer->easy = curl_easy_init();
  if (transfer->easy == nullptr) return fail("libcurl cannot make a request");
  CURL* easy = transfer->easy;
  for (const auto& header : headers) {
    const std::string line = header.first + ": " + header.second;
    transfer->headers = curl_slist_append(transfer->headers, line.c_str());
  }
  const HttpClientOptions& options = state_->options;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  // The size has to be set before CURLOPT_COPYPOSTFIELDS, which copies that many bytes; otherwise
  // libcurl would measure the body up to its first zero byte.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CollectBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->body);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options.timeoutMs);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "vantor");

  if (curl_multi_add_handle(state_->multi, easy) != CURLM_OK) return fail("libcurl cannot start the request");
  transfer->completion = std::move(completion);
  state_->transfers.emplace(easy, std::move(transfer));
  // Starts connecting now instead of at the next frame; answers still wait for Poll.
  int running = 0;
  curl_multi_perform(state_->multi, &running);
}

void HttpTransport::Poll(std::vector<std::function<void()>>& due) {
  for (std::function<void()>& call : state_->failed) due.push_back(std::move(call));
  state_->failed.clear();
  int running = 0;
  curl_multi_perform(state_->multi, &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(state_->multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    auto it = state_->transfers.find(message->easy_handle);
    if (it == state_->transfers.end()) continue;
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    state_->transfers.erase(it);
    HttpReply reply;
    // An HTTP error such as 404 is still CURLE_OK here and shows only in the status.
    if (message->data.result != CURLE_OK) {
      reply.transportError =
          transfer->errorText[0] != '\0' ? transfer->errorText : curl_easy_strerror(message->data.result);
    }
    // A status can accompany a transport error: a 200 whose body passes the size limit gives both.
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &reply.status);
    reply.body = std::move(transfer->body);
    // This invalidates message, so its result is read above.
    curl_multi_remove_handle(state_->multi, transfer->easy);
    // Queued rather than run here, so a completion that calls Post cannot change transfers during
    // this loop.
    due.push_back([completion = std::move(transfer->completion), reply = std::move(reply)] { completion(reply); });
  }
}

bool HttpTransport::HasPending() const { return !state_->transfers.empty() || !state_->failed.empty(); }

}  // namespace backend
