/*
 * Derives a stable 64-digit hex identifier for the device. Get tries its sources in order: a
 * hashed machine id, then an id kept in the data directory, then a fresh random one that it tries
 * to keep for the next run. The hash and the random id are both 32 bytes long, so they share one
 * format, and a kept file is checked against it before use.
 */
#include "engine/platform/device_id.h"

#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <system_error>

#include "engine/core/debug.h"

namespace engine {
namespace {

constexpr const char* kIdFile = "device-id";

// Uppercase digits fail, as does text of another length.
bool IsHex(std::string_view text, size_t length) {
  return text.size() == length &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string Hex(const unsigned char* bytes, size_t count) {
  // Two digits per byte plus the terminating zero that sodium_bin2hex writes: 32 bytes need 65
  // characters.
  std::string out(count * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, count);
  out.pop_back();  // the terminating zero
  return out;
}

// The first line of `file` with surrounding white space removed.
std::optional<std::string> FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  const auto first = line.find_first_not_of(" \t\r");
  const auto last = line.find_last_not_of(" \t\r");
  // A blank line gives an empty string, not nullopt; the callers' IsHex test turns both away.
  return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

// A machine id is 32 lowercase hex digits; images that were never booted hold "uninitialized"
// or nothing.
std::optional<std::string> ReadMachineId(const std::vector<std::filesystem::path>& files) {
  for (const std::filesystem::path& file : files) {
    std::optional<std::string> id = FirstLine(file);
    if (id && IsHex(*id, 32)) return id;
  }
  return std::nullopt;
}

std::string Sha256Hex(std::string_view text) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return Hex(digest.data(), digest.size());
}

std::optional<std::string> RandomId() {
  // The operating system's generator on the desktop, the browser's crypto.getRandomValues on the web.
  if (sodium_init() < 0) return std::nullopt;
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  return Hex(bytes.data(), bytes.size());
}

// Writes through a temporary file and a rename, so a crash never leaves half an id.
bool WriteId(const std::filesystem::path& file, const std::string& id, std::string& error) {
  // Kept beside the target, so the rename stays within one file system.
  const std::filesystem::path temporary = file.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << id << '\n';
    // Closing flushes the buffer, so a full disk shows in the stream state tested next.
    out.close();
    if (!out) {
      error = "cannot write " + temporary.string();
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    error = ec.message();
    // This call overwrites `ec`, so the message of the failed rename has to be taken first.
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace

std::string DeviceId::Get(const std::filesystem::path& dataDir,
                          const std::vector<std::filesystem::path>& machineIdFiles) {
  // The prefix makes the result differ from a plain hash of the machine id.
  if (const std::optional<std::string> machineId = ReadMachineId(machineIdFiles))
    return Sha256Hex("vantor:" + *machineId);

  const std::filesystem::path file = dataDir / kIdFile;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    const std::optional<std::string> kept = FirstLine(file);
    if (kept && IsHex(*kept, 64)) return *kept;
    Debug::LogWarning(fmt::format("The device id in {} is malformed; making a new one", file.string()));
  }
  const std::optional<std::string> id = RandomId();
  if (!id) {
    Debug::LogError("No device id: the system offers no random numbers");
    return {};
  }
  std::string error;
  // A failed write is only logged: the caller still gets a usable id.
  if (!WriteId(file, *id, error))
    Debug::LogError(fmt::format("The device id cannot be kept in {} ({})", file.string(), error));
  return *id;
}

}  // namespace engine
