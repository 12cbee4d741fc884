#pragma once

namespace adnet {

/// Where on the screen the banner strip sits.
enum class BannerPosition { TopLeft, TopCenter, TopRight, Center, BottomLeft, BottomCenter, BottomRight };

}  // namespace adnet
