// A rectangle of the window in pixels. The left and top edges belong to it,
// the right and bottom edges do not: (0, 0, 10, 10) holds the points 0..9.
#pragma once

#include "platform/gui/CPoint.h"

#include <algorithm>

struct CRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    CRect() = default;
    CRect(int l, int t, int r, int b)
        : left(l)
        , top(t)
        , right(r)
        , bottom(b)
    {
    }
    CRect(const CPoint& origine, const CPoint& taille)
        : left(origine.h)
        , top(origine.v)
        , right(origine.h + taille.h)
        , bottom(origine.v + taille.v)
    {
    }

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }

    CRect& offset(int dh, int dv)
    {
        left += dh;
        right += dh;
        top += dv;
        bottom += dv;
        return *this;
    }
    // Keeps the size, puts the top-left corner at (h, v).
    CRect& moveTo(int h, int v) { return offset(h - left, v - top); }
    CRect& setWidth(int w)
    {
        right = left + w;
        return *this;
    }
    CRect& setHeight(int h)
    {
        bottom = top + h;
        return *this;
    }

    bool pointInside(const CPoint& p) const
    {
        return p.h >= left && p.h < right && p.v >= top && p.v < bottom;
    }
    bool rectOverlap(const CRect& o) const
    {
        return !isEmpty() && !o.isEmpty() && left < o.right && o.left < right && top < o.bottom &&
               o.top < bottom;
    }
    // The part of this rectangle inside `o` (empty when they do not overlap).
    CRect& bound(const CRect& o)
    {
        left = std::max(left, o.left);
        top = std::max(top, o.top);
        right = std::min(right, o.right);
        bottom = std::min(bottom, o.bottom);
        if (isEmpty())
            *this = CRect();
        return *this;
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    CRect& unite(const CRect& o)
    {
        if (o.isEmpty())
            return *this;
        if (isEmpty())
            return *this = o;
        left = std::min(left, o.left);
        top = std::min(top, o.top);
        right = std::max(right, o.right);
        bottom = std::max(bottom, o.bottom);
        return *this;
    }

    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CRect& o) const { return !(*this == o); }
};
