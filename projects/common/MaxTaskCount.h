// How many topics a map holds at most: every topic has an id of its own from 1 to 32767, drawn from
// the MSVC-compatible generator. A document with more topics than a map can take is refused as a
// whole rather than opened in part.
#pragma once

inline constexpr int MaxTaskCount = 32767;
