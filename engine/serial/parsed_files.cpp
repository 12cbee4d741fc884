/*
 * Reads files whole and keeps their parsed JSON by path. Read loads the bytes before taking the
 * mutex, then parses only when they differ from the kept text. Documents are handed out through
 * shared pointers, so one already returned outlives its replacement or a Clear.
 */
#include "engine/serial/parsed_files.h"

#include <cstdio>

namespace engine {

std::optional<std::string> ReadFileText(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::string text;
  char buffer[16384];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return text;
}

ParsedFiles::Result ParsedFiles::Read(const std::filesystem::path& path) {
  auto text = ReadFileText(path);
  if (!text) return {};
  const std::string key = path.string();
  std::lock_guard lock(mutex_);
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second.text == *text) return {Result::State::Parsed, it->second.doc};
  ++parses_;
  // With exceptions turned off, the parser returns a discarded value for bad input, which becomes
  // Malformed below and drops any older entry for the path.
  auto doc = std::make_shared<nlohmann::json>(nlohmann::json::parse(*text, nullptr, false));
  if (doc->is_discarded()) {
    if (it != entries_.end()) entries_.erase(it);
    return {Result::State::Malformed, nullptr};
  }
  Entry& entry = entries_[key];
  entry.text = std::move(*text);
  entry.doc = doc;
  return {Result::State::Parsed, std::move(doc)};
}

void ParsedFiles::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

size_t ParsedFiles::parses() const {
  std::lock_guard lock(mutex_);
  return parses_;
}

ParsedFiles& ParsedFiles::Shared() {
  static ParsedFiles files;
  return files;
}

}  // namespace engine
