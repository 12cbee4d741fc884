// The server's request reading: raw bytes from a peer, cut into pieces as the network
// may deliver them, read within small limits.
#include <algorithm>
#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <cstddef>
#include <cstdint>
#include <string>

#include "backend/server/request_parser.h"

namespace {

constexpr backend::RequestLimits kLimits{512, 8, 256};

struct Outcome {
  int status = -1;  // -1: read whole; else what answers the failure (0: nothing)
  bool done = false;
  backend::HttpRequest request;
};

// Feeds `bytes` to a parser `piece` bytes at a time (0: all at once), as a
// connection would: unconsumed bytes wait for more.
Outcome Read(const std::string& bytes, std::size_t piece) {
  backend::RequestParser parser(kLimits);
  boost::beast::error_code error;
  std::string pending;
  std::size_t offset = 0;
  Outcome outcome;
  // The peer closes: what was read is all there is.
  auto end = [&] {
    if (parser.got_some()) {
      parser.put_eof(error);
    } else {
      error = boost::beast::http::error::end_of_stream;
    }
  };
  while (!parser.is_done()) {
    const std::size_t take = piece == 0 ? bytes.size() - offset : std::min(piece, bytes.size() - offset);
    pending.append(bytes, offset, take);
    offset += take;
    const std::size_t used = parser.put(boost::asio::buffer(pending), error);
    pending.erase(0, used);
    if (error == boost::beast::http::error::need_more) {
      error = {};
      if (offset == bytes.size()) {
        end();
        break;
      }
      continue;
    }
    if (error) break;
    if (used == 0 && offset == bytes.size() && !parser.is_done()) {
      end();
      break;
    }
  }
  outcome.status = error ? backend::RequestParser::StatusOf(error) : -1;
  outcome.done = parser.is_done();
  outcome.request = parser.request();
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const Outcome whole = Read(bytes, 0);
  const Outcome pieces = Read(bytes, 1 + data[0] % 7);
  // Nothing read goes past the limits.
  for (const Outcome* outcome : {&whole, &pieces}) {
    if (outcome->request.body.size() > kLimits.maxBodyBytes) __builtin_trap();
    if (outcome->request.headers.size() > kLimits.maxHeaderLines) __builtin_trap();
    if (outcome->status != -1 && outcome->status != 0 && outcome->status != 400 && outcome->status != 413 &&
        outcome->status != 431)
      __builtin_trap();
  }
  // However the bytes arrive, a request reads the same. (Which fault of a broken one
  // shows first may differ: the request line is checked as soon as it is there. And a
  // header right at the size limit may pass when it comes at once, the request line
  // aside, but not when it comes in pieces.)
  if (whole.done != pieces.done && (whole.done ? pieces : whole).status != 431) __builtin_trap();
  if (whole.done && pieces.done &&
      (whole.request.method != pieces.request.method || whole.request.path != pieces.request.path ||
       whole.request.headers != pieces.request.headers || whole.request.body != pieces.request.body))
    __builtin_trap();
  return 0;
}
