// The rasterised fonts behind policeKit, in PolicesRasterisees.cpp, which
// tools/GenerateurPolices.cpp writes (the `polices-kit` target).
#pragma once

#include "platform/gui/Polices.h"

extern const PoliceBitmap kArial11;
extern const PoliceBitmap kArial9;
