/*
 * Loads a text file into a list of lines and saves such a list back; both report failure as false
 * plus a text made of the path and the system's message. Reading drops either line ending while
 * writing puts "\n" after each line, so a "\r\n" file that is read and saved comes back with "\n".
 * Saving fills a sibling file first and renames it over the target as the last step.
 */
#include "game/input/text_lines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace {

std::string Failure(const std::filesystem::path& path, int code) { return path.string() + ": " + std::strerror(code); }

}  // namespace

bool TextLines::Read(const std::filesystem::path& path, std::vector<std::string>& lines, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = Failure(path, EISDIR);
    return false;
  }
  // A stream need not set errno when opening fails, so a stale value is cleared first and EIO
  // stands in if it is still zero.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = Failure(path, errno ? errno : EIO);
    return false;
  }
  lines.clear();
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  if (in.bad()) {
    error = Failure(path, EIO);
    return false;
  }
  return true;
}

bool TextLines::Write(const std::filesystem::path& path, const std::vector<std::string>& lines, std::string& error) {
  // Opening for update (without truncating) tells whether the file may be written at all.
  std::FILE* probe = std::fopen(path.c_str(), "r+b");
  if (!probe) {
    error = Failure(path, errno);
    return false;
  }
  std::fclose(probe);

  std::filesystem::path staged = path;
  staged += ".part";
  std::FILE* out = std::fopen(staged.c_str(), "wb");
  if (!out) {
    error = Failure(staged, errno);
    return false;
  }
  bool ok = true;
  for (const std::string& line : lines) {
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size() || std::fputc('\n', out) == EOF) {
      ok = false;
      break;
    }
  }
  // Saved before fclose, which may overwrite errno.
  int code = ok ? 0 : errno;
  // Closing flushes the buffered rest, so a full disk may show up only here.
  if (std::fclose(out) != 0 && ok) {
    ok = false;
    code = errno;
  }
  std::error_code ec;
  if (ok) {
    // Keep the file's permissions on its replacement.
    std::filesystem::permissions(staged, std::filesystem::status(path, ec).permissions(), ec);
    std::filesystem::rename(staged, path, ec);
    if (ec) {
      ok = false;
      code = ec.value();
    }
  }
  if (!ok) {
    std::filesystem::remove(staged, ec);
    error = Failure(path, code ? code : EIO);
  }
  return ok;
}
