/*
 * Passes each log line through one process-wide state: first a count by level, then the logger,
 * then the listeners. Reconfiguring swaps the logger and leaves counts and listeners in place.
 * LogCapture is one such listener, registered for as long as its object lives.
 */
#include "engine/core/debug.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace engine {
namespace {

struct LogState {
  std::shared_ptr<spdlog::logger> logger;
  std::array<int, 3> counts{};
  std::map<int, Debug::Listener> listeners;
  int nextId = 1;

  LogState() { Reconfigure("", spdlog::level::info); }

  void Reconfigure(const std::string& file, spdlog::level::level_enum minimum) {
    std::vector<spdlog::sink_ptr> sinks;
    sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    // The true argument truncates the file, so each configuration starts it afresh.
    if (!file.empty()) sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(file, true));
    logger = std::make_shared<spdlog::logger>("vantor", sinks.begin(), sinks.end());
    logger->set_pattern("[%l] %v");
    logger->set_level(minimum);
    // Warnings and errors are flushed at once; information lines may wait in a buffer.
    logger->flush_on(spdlog::level::warn);
  }
};

LogState& State() {
  // Built on first use, so code that logs during static initialisation finds a ready logger.
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

void Debug::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  ++state.counts[static_cast<size_t>(level)];
  // The text goes in as an argument, so braces in it are not read as format fields.
  state.logger->log(ToSpd(level), "{}", text);
  if (state.listeners.empty()) return;
  const LogLine line{level, std::string(text)};
  // A listener may remove itself while it runs; walk a copy of the ids.
  std::vector<int> ids;
  for (const auto& [id, listener] : state.listeners) ids.push_back(id);
  for (int id : ids) {
    // Looked up again for each id: a listener removed by an earlier one is skipped, and one added
    // during the walk does not get this line.
    auto it = state.listeners.find(id);
    if (it != state.listeners.end()) it->second(line);
  }
}

int Debug::Count(LogLevel level) { return State().counts[static_cast<size_t>(level)]; }
void Debug::ResetCounts() { State().counts = {}; }

int Debug::AddListener(Listener listener) {
  LogState& state = State();
  // Ids start at 1 and are not reused, so an old id cannot remove a later listener.
  const int id = state.nextId++;
  state.listeners.emplace(id, std::move(listener));
  return id;
}

void Debug::RemoveListener(int id) { State().listeners.erase(id); }

void Debug::Configure(const std::string& file, LogLevel minimum) { State().Reconfigure(file, ToSpd(minimum)); }

bool Debug::ParseLevel(std::string_view name, LogLevel& level) {
  if (name == "info") level = LogLevel::Info;
  else if (name == "warning") level = LogLevel::Warning;
  else if (name == "error") level = LogLevel::Error;
  else return false;
  return true;
}

// The listener holds this object's address, so a capture must stay where it is and unregister
// before it dies.
LogCapture::LogCapture() : id_(Debug::AddListener([this](const LogLine& line) { lines.push_back(line); })) {}
LogCapture::~LogCapture() { Debug::RemoveListener(id_); }

bool LogCapture::Contains(std::string_view text) const {
  return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; });
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.level == level && l.text == text; });
}

std::vector<std::string> LogCapture::At(LogLevel level) const {
  std::vector<std::string> out;
  for (const LogLine& l : lines)
    if (l.level == level) out.push_back(l.text);
  return out;
}

}  // namespace engine
