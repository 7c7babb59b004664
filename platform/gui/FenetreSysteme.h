// A real window of the window system for a frame: a child of the host's
// window (an X11 window id on Linux, an HWND on Windows) that shows the
// frame's surface and feeds the frame the user's mouse, wheel and keys.
// The frame owns it; deleting it leaves no window system resource behind.
#pragma once

#include "platform/gui/SourceEntree.h"

#include <memory>

class CFrame;

class FenetreSysteme : public SourceEntree
{
public:
    // The window for this frame inside the host's window; null when none can
    // be made (no display, a parent that is no window, a system refusal),
    // with nothing left half-built. The host's process is never ended.
    static std::unique_ptr<FenetreSysteme> creer(CFrame& frame, void* parent);
};
