/*
 * Creates login tickets and turns a ticket's text back into its digest. Generate hashes the raw
 * random bytes and DigestOf hashes the bytes it decodes, neither hashing the text, so both reach
 * the same digest for one ticket.
 */
#include "backend/service/session_ticket.h"

#include <sodium.h>

#include <stdexcept>

namespace backend {
namespace {

constexpr std::size_t kTicketBytes = 32;
constexpr int kEncoding = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

SessionTicket::Digest DigestOfBytes(const unsigned char* bytes) {
  SessionTicket::Digest digest{};
  crypto_hash_sha256(digest.data(), bytes, kTicketBytes);
  return digest;
}

}  // namespace

SessionTicket SessionTicket::Generate() {
  // A negative result alone means failure; libsodium returns 1 when it was already initialised, so
  // repeated calls are fine.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  unsigned char bytes[kTicketBytes];
  randombytes_buf(bytes, sizeof bytes);
  char text[sodium_base64_ENCODED_LEN(kTicketBytes, kEncoding)];
  sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, kEncoding);
  SessionTicket ticket;
  ticket.text_ = text;
  ticket.digest_ = DigestOfBytes(bytes);
  sodium_memzero(bytes, sizeof bytes);
  return ticket;
}

std::optional<SessionTicket::Digest> SessionTicket::DigestOf(std::string_view text) {
  // The macro counts the closing NUL: 32 bytes give 43 characters, so it yields 44 and the text
  // must be one shorter.
  if (text.size() != sodium_base64_ENCODED_LEN(kTicketBytes, kEncoding) - 1) return std::nullopt;
  unsigned char bytes[kTicketBytes];
  std::size_t length = 0;
  // With no end pointer given, decoding also fails when characters are left over.
  if (sodium_base642bin(bytes, sizeof bytes, text.data(), text.size(), nullptr, &length, nullptr, kEncoding) != 0 ||
      length != kTicketBytes) {
    return std::nullopt;
  }
  return DigestOfBytes(bytes);
}

}  // namespace backend
