// A point of the window in pixels: h grows to the right, v downwards.
#pragma once

struct CPoint
{
    int h = 0;
    int v = 0;

    CPoint() = default;
    CPoint(int hh, int vv)
        : h(hh)
        , v(vv)
    {
    }

    CPoint& offset(int dh, int dv)
    {
        h += dh;
        v += dv;
        return *this;
    }
    bool operator==(const CPoint& o) const { return h == o.h && v == o.v; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
};
