#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// A text file as a list of lines ("\n" or "\r\n" ends a line; a last line
/// without an ending still counts).
class TextLines {
 public:
  /// The lines of `path`; false with the platform's error text when it cannot be read.
  static bool Read(const std::filesystem::path& path, std::vector<std::string>& lines, std::string& error);
  /// Replaces `path` by the lines, each ended by "\n". The file is first checked
  /// to be writable, then replaced whole through a sibling file, so a failure
  /// leaves it as it was; false with the platform's error text.
  static bool Write(const std::filesystem::path& path, const std::vector<std::string>& lines, std::string& error);
};
