#pragma once

namespace adnet {

/// How a full-screen advertisement ended.
enum class ShowResult { Failed, Skipped, Finished };

/// "Failed", "Skipped" or "Finished".
const char* ToString(ShowResult result);

}  // namespace adnet
