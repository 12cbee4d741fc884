#pragma once

#include <boost/beast/http/basic_parser.hpp>
#include <cstddef>
#include <cstdint>

#include "backend/server/http_request.h"

namespace backend {

/// Reads one request from the bytes of a connection, within RequestLimits: header
/// lines are counted as they arrive and the body grows only up to its limit, so
/// nothing a peer sends makes it keep more than the limits allow. A Content-Length
/// beyond the body limit fails as soon as the header ends.
class RequestParser : public boost::beast::http::basic_parser<true> {
 public:
  explicit RequestParser(const RequestLimits& limits);

  /// The request read so far (whole once is_done()).
  HttpRequest& request() { return request_; }
  /// True when the request asked for "100 Continue" before sending its body.
  bool expectsContinue() const { return expectsContinue_; }

  /// The status that answers a failed parse (400, 413 or 431); 0 when the
  /// connection just ended or timed out, and nothing should be answered.
  static int StatusOf(const boost::beast::error_code& error);

 private:
  void on_request_impl(boost::beast::http::verb method, boost::beast::string_view methodText,
                       boost::beast::string_view target, int version, boost::beast::error_code& error) override;
  void on_response_impl(int, boost::beast::string_view, int, boost::beast::error_code&) override {}
  void on_field_impl(boost::beast::http::field name, boost::beast::string_view nameText,
                     boost::beast::string_view value, boost::beast::error_code& error) override;
  void on_header_impl(boost::beast::error_code& error) override;
  void on_body_init_impl(const boost::optional<std::uint64_t>& contentLength, boost::beast::error_code& error) override;
  std::size_t on_body_impl(boost::beast::string_view body, boost::beast::error_code& error) override;
  void on_chunk_header_impl(std::uint64_t size, boost::beast::string_view extensions,
                            boost::beast::error_code& error) override;
  std::size_t on_chunk_body_impl(std::uint64_t remain, boost::beast::string_view body,
                                 boost::beast::error_code& error) override;
  void on_finish_impl(boost::beast::error_code& error) override;

  RequestLimits limits_;
  HttpRequest request_;
  bool expectsContinue_ = false;
};

}  // namespace backend
