/*
 * Packs rectangles, sizes and points into plain arrays of numbers and reads them back by position,
 * so encode and its decode function must keep the same order.
 */
#pragma once

// How platform values travel in host messages.

#include "foundation/value.h"
#include "platform/geometry.h"

namespace pontis::remote {

inline Value encode(platform::Rect r) { return Array { r.x, r.y, r.width, r.height }; }
inline Value encode(platform::Size s) { return Array { s.width, s.height }; }
inline Value encode(platform::Point p) { return Array { p.x, p.y }; }

// Anything that is not an array, is too short or holds no number there reads as 0: decode_size of
// `[800]` gives 800 by 0.
inline double number_at(Value const& v, std::size_t i)
{
    return v.is_array() && v.as_array().size() > i ? v.as_array()[i].number().value_or(0) : 0;
}
inline platform::Rect decode_rect(Value const& v) { return { number_at(v, 0), number_at(v, 1), number_at(v, 2), number_at(v, 3) }; }
inline platform::Size decode_size(Value const& v) { return { number_at(v, 0), number_at(v, 1) }; }
inline platform::Point decode_point(Value const& v) { return { number_at(v, 0), number_at(v, 1) }; }

}
