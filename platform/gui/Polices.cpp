/*
 * Picks one of two static font tables by number; the caller must not free the pointer.
 */
#include "platform/gui/Polices.h"

#include "platform/gui/PolicesRasterisees.h"

const PoliceBitmap* policeKit(int numero)
{
    constexpr int kArialOnze = 4;
    constexpr int kArialNeuf = 6;
    switch (numero)
    {
    case kArialOnze:
        return &kArial11;
    case kArialNeuf:
        return &kArial9;
    default:
        return nullptr;
    }
}
