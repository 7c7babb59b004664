// A surface written to a PNG file (8-bit RGBA, colour no longer
// premultiplied), for looking at what the headless frame drew. False when
// the file cannot be written or the build has no libpng.
#pragma once

#include "platform/gui/Surface.h"

#include <string>

bool ecrireSurfacePng(const Surface& surface, const std::string& chemin);
