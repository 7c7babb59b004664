// The editor's two hooks reached by the plug-in's private dispatcher opcodes:
// redraw a rectangle, and a mouse event at a point.
#pragma once

#include <cstdint>

struct ERect;

class VstGuiPelmark
{
public:
    virtual ~VstGuiPelmark() = default;
    virtual void dessinerRect(ERect* rect) = 0;
    virtual intptr_t evenementSouris(int x, int y) = 0;
};
