#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace engine {

/// The parsed JSON of content files, kept for the process so that a file read
/// again (a level retried, a template in a second application of the same
/// process) is not parsed again. The file's bytes are read every time and the
/// kept document serves only while they are the bytes it was parsed from, so a
/// file changed on disk (edited content, a test's fixture written anew) is
/// parsed afresh, even within the granularity of its modification time.
class ParsedFiles {
 public:
  /// What reading a file gave.
  struct Result {
    enum class State { Missing, Malformed, Parsed };
    State state = State::Missing;
    std::shared_ptr<const nlohmann::json> doc;  // set when Parsed
  };

  /// The document in `path`: Missing when the file cannot be read, Malformed
  /// when it does not parse as JSON.
  Result Read(const std::filesystem::path& path);
  /// Forgets every document.
  void Clear();
  /// How many files were parsed (not served from memory) so far.
  size_t parses() const;

  /// The store every content loader of the process shares.
  static ParsedFiles& Shared();

 private:
  struct Entry {
    std::string text;
    std::shared_ptr<const nlohmann::json> doc;
  };
  mutable std::mutex mutex_;  // applications on other threads share the store
  std::map<std::string, Entry, std::less<>> entries_;
  size_t parses_ = 0;
};

/// The whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> ReadFileText(const std::filesystem::path& path);

}  // namespace engine
