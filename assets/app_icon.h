#pragma once

namespace ringcore::assets {

// The program's icon, compiled in as a resource. The window icon and the window's picture
// load it by this one path, so that the second load finds the first in QPixmapCache.
inline constexpr const char* kAppIconResource = ":/assets/app-icon.xpm";

}  // namespace ringcore::assets
