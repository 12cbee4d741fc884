#include "backend/server/request_parser.h"

#include <algorithm>
#include <boost/beast/http/error.hpp>
#include <string_view>

namespace backend {
namespace {

namespace http = boost::beast::http;

// The methods HTTP/1.1 names; any other is a malformed request.
bool KnownMethod(std::string_view method) {
  static constexpr std::string_view kMethods[] = {"GET",     "HEAD",    "POST",  "PUT",   "DELETE",
                                                  "CONNECT", "OPTIONS", "TRACE", "PATCH", "PRI"};
  return std::find(std::begin(kMethods), std::end(kMethods), method) != std::end(kMethods);
}

std::string_view View(boost::beast::string_view text) { return {text.data(), text.size()}; }

}  // namespace

RequestParser::RequestParser(const RequestLimits& limits) : limits_(limits) {
  header_limit(static_cast<std::uint32_t>(std::min<std::size_t>(limits_.maxHeaderBytes, UINT32_MAX)));
  body_limit(limits_.maxBodyBytes);
}

int RequestParser::StatusOf(const boost::beast::error_code& error) {
  if (error == http::error::header_limit || error == http::error::buffer_overflow) return 431;
  if (error == http::error::body_limit) return 413;
  // The peer went away or ran out of time (socket errors, an unfinished request):
  // there is no one to answer.
  const bool fromParser = error.category() == http::make_error_code(http::error::bad_method).category();
  if (!fromParser || error == http::error::end_of_stream || error == http::error::partial_message ||
      error == http::error::need_more) {
    return 0;
  }
  return 400;
}

void RequestParser::on_request_impl(http::verb, boost::beast::string_view methodText, boost::beast::string_view target,
                                    int, boost::beast::error_code& error) {
  request_.method = std::string(View(methodText));
  if (!KnownMethod(request_.method)) {
    error = http::error::bad_method;
    return;
  }
  std::string_view path = View(target);
  path = path.substr(0, path.find('?'));
  request_.path = PercentDecode(path);
}

void RequestParser::on_field_impl(http::field name, boost::beast::string_view nameText, boost::beast::string_view value,
                                  boost::beast::error_code& error) {
  if (request_.headers.size() >= limits_.maxHeaderLines) {
    error = http::error::header_limit;
    return;
  }
  if (name == http::field::expect && SameLetters(View(value), "100-continue")) expectsContinue_ = true;
  request_.headers.emplace_back(std::string(View(nameText)), std::string(View(value)));
}

void RequestParser::on_header_impl(boost::beast::error_code&) {}

void RequestParser::on_body_init_impl(const boost::optional<std::uint64_t>& contentLength, boost::beast::error_code&) {
  // The parser has refused a length beyond the limit already.
  if (contentLength) request_.body.reserve(static_cast<std::size_t>(*contentLength));
}

std::size_t RequestParser::on_body_impl(boost::beast::string_view body, boost::beast::error_code& error) {
  if (request_.body.size() + body.size() > limits_.maxBodyBytes) {
    error = http::error::body_limit;
    return 0;
  }
  request_.body.append(body.data(), body.size());
  return body.size();
}

void RequestParser::on_chunk_header_impl(std::uint64_t size, boost::beast::string_view,
                                         boost::beast::error_code& error) {
  if (size > limits_.maxBodyBytes - std::min(request_.body.size(), limits_.maxBodyBytes)) {
    error = http::error::body_limit;
  }
}

std::size_t RequestParser::on_chunk_body_impl(std::uint64_t, boost::beast::string_view body,
                                              boost::beast::error_code& error) {
  return on_body_impl(body, error);
}

void RequestParser::on_finish_impl(boost::beast::error_code&) {}

}  // namespace backend
