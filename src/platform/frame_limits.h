#pragma once

// The frames a window may take on the display. A page asks for any numbers
// (`resize(40000, 40000)`, NaN, far off-screen), and a saved frame may come
// from another set of screens; what reaches the toolkit is a frame it can
// make and the user can still reach.

#include "platform/geometry.h"

#include <vector>

namespace pontis::platform {

// How much of a window's top edge stays on a screen, in points.
constexpr double ReachableEdge = 48;
// The smallest saved frame worth restoring, in points.
constexpr double SmallestSavedSide = 50;

// The frame the display can show for `wanted`: non-finite numbers keep
// `current`'s, the size lies between one point and the extent of the
// screens, and the top edge stays on them (all of it when the size had to
// shrink). Without screens only the size
// is bounded, by what X can address.
Rect fit_to_screens(Rect wanted, Rect current, std::vector<Rect> const& screens);

// `frame` moved so that it is centred on `visible` (a screen's visible
// frame), its size kept.
Rect centered(Rect frame, Rect visible);

// Whether a frame saved by an earlier run can be shown again as it is: a
// sane size, and its top edge on one of the screens.
bool fits_screens(Rect saved, std::vector<Rect> const& screens);

}
