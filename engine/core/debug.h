#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// One development log line as it was written.
struct LogLine {
  LogLevel level;
  std::string text;
};

/// The development log. Lines go to spdlog (console and an optional file) and to
/// every listener; counts by level are kept for the run report.
class Debug {
 public:
  /// Writes one line at information level.
  static void Log(std::string_view text);
  /// Writes one line at warning level.
  static void LogWarning(std::string_view text);
  /// Writes one line at error level.
  static void LogError(std::string_view text);
  /// Writes one line at the given level.
  static void Write(LogLevel level, std::string_view text);

  /// Lines written since the last ResetCounts, by level.
  static int Count(LogLevel level);
  static void ResetCounts();

  using Listener = std::function<void(const LogLine&)>;
  /// Adds a listener that sees every later line; returns an id for RemoveListener.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);

  /// Sends lines to FILE as well as the console ("" for the console alone), and
  /// drops lines below `minimum` from both (listeners and counts see every line).
  static void Configure(const std::string& file, LogLevel minimum);
  /// Parses "info", "warning" or "error"; false for anything else.
  static bool ParseLevel(std::string_view name, LogLevel& level);
};

/// Records every log line while it lives; tests read `lines`.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// True when some line at `level` (any level when omitted) equals `text`.
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  /// Lines at `level`.
  std::vector<std::string> At(LogLevel level) const;
  void Clear() { lines.clear(); }

  std::vector<LogLine> lines;

 private:
  int id_;
};

}  // namespace engine
