/*
 * Turns a show's outcome into fixed text; a value outside the enum reads as "Failed".
 */
#include "adnet/show_result.h"

namespace adnet {

const char* ToString(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
  }
  return "Failed";
}

}  // namespace adnet
