#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

/// A login's proof of identity: 32 random bytes, handed to the client as text.
/// The service keeps only their SHA-256 digest, so a leaked database holds no
/// usable ticket.
class SessionTicket {
 public:
  using Digest = std::array<unsigned char, 32>;

  /// A fresh ticket from the system's secure random source.
  static SessionTicket Generate();
  /// The digest of ticket `text`; none when `text` is not a ticket's text.
  static std::optional<Digest> DigestOf(std::string_view text);

  /// The text the client sends back (URL-safe base64, 43 characters).
  const std::string& text() const { return text_; }
  /// What the service stores.
  const Digest& digest() const { return digest_; }

 private:
  std::string text_;
  Digest digest_{};
};

}  // namespace backend
