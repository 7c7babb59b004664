// A drawing context, made per event (a redraw, a click, a wheel turn) for a
// frame's surface: an offset from the drawing view's coordinates to the
// surface's, a clip rectangle in surface coordinates, colours, the kit font,
// and the mouse as the event and the window system report it.
#pragma once

#include "platform/gui/CColor.h"
#include "platform/gui/CPoint.h"
#include "platform/gui/CRect.h"
#include "platform/gui/Surface.h"

class CFrame;
struct PoliceBitmap;

// Mouse buttons and modifier keys as getMouseButtons() reports them.
enum CButton
{
    kLButton = 1,
    kMButton = 2,
    kRButton = 4,
    kShift = 8,
    kControl = 16,
    kAlt = 32,
    kApple = 64
};

enum CHoriTxtAlign
{
    kLeftText,
    kCenterText,
    kRightText
};

class CDrawContext
{
public:
    // boutonsEvenement: the buttons of the event the context is made for
    // (a press), or -1 for an event without buttons.
    CDrawContext(CFrame* frame, Surface& surface, int boutonsEvenement = -1);
    // A context over the frame's own surface.
    explicit CDrawContext(CFrame* frame, int boutonsEvenement = -1);

    Surface& getSurface() { return surface; }
    CFrame* getFrame() const { return frame; }

    // view coordinates + offset = surface coordinates.
    CPoint getOffset() const { return offset; }
    void setOffset(const CPoint& o) { offset = o; }
    // In surface coordinates, always inside the surface.
    CRect getClipRect() const { return clip; }
    void setClipRect(const CRect& rect);
    void resetClipRect();

    // The mouse in the coordinates the context draws in (the offset taken
    // off). The first read of the buttons reports the buttons of the event
    // the context was made for, so a click released before it reached its
    // view still counts; later reads report the live state.
    void getMouseLocation(CPoint& point);
    int getMouseButtons();

    void setFillColor(const CColor& c) { fillColor = c; }
    void setFrameColor(const CColor& c) { frameColor = c; }
    void setFontColor(const CColor& c) { fontColor = c; }
    CColor getFontColor() const { return fontColor; }
    // A number of the kit's font table (4: Arial 11, 6: Arial 9); size and
    // style are those the table was made with.
    void setFont(int font, int size = 0, int style = 0);
    int getFont() const { return font; }

    void fillRect(const CRect& rect);
    // A one-pixel outline inside rect.
    void drawRect(const CRect& rect);
    void moveTo(const CPoint& point) { pen = point; }
    void lineTo(const CPoint& point);
    void drawPoint(const CPoint& point, const CColor& colour);

    // The text on one line, cut to rect, vertically centred on the font's
    // ascent and descent; opaque paints rect with the fill colour first.
    void drawString(const char* text, const CRect& rect, bool opaque = false,
                    CHoriTxtAlign align = kCenterText);
    int getStringWidth(const char* text) const;

private:
    void pixel(int x, int y, uint32_t couleur);

    CFrame* frame;
    Surface& surface;
    CPoint offset;
    CRect clip;
    CPoint pen;
    CColor fillColor = kWhiteCColor;
    CColor frameColor = kBlackCColor;
    CColor fontColor = kBlackCColor;
    int font = 4;
    const PoliceBitmap* police = nullptr;
    int boutonsEvenement;
    bool premiereLecture = true;
};
