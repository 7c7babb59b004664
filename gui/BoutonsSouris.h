// The mouse buttons as the controls group them: the drag buttons (left,
// right, Shift) keep a drag going; the fine buttons (right, Shift) slow it
// down or make a click momentary.
#pragma once

#include "platform/gui/CDrawContext.h"

namespace boutons
{

constexpr int kGlisser = kLButton | kRButton | kShift;
constexpr int kFins = kRButton | kShift;

inline bool glisser(int b)
{
    return (b & kGlisser) != 0;
}
inline bool fins(int b)
{
    return (b & kFins) != 0;
}

} // namespace boutons
