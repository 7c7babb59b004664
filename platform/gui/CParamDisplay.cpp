/*
 * Turns the value into text and paints the display in layers, background, outline, then text, so
 * that each lies over the one before.
 */
#include "platform/gui/CParamDisplay.h"

#include "platform/gui/CBitmap.h"

#include <cstdio>

CParamDisplay::CParamDisplay(const CRect& rect, CBitmap* fond, int s)
    : CControl(rect, nullptr, 0, fond)
    , style(s)
{
}

void CParamDisplay::draw(CDrawContext* context)
{
    char texte[256];
    if (stringConvert)
    {
        // A converter that writes nothing yields an empty text; the zero forced into the last byte
        // afterwards makes reading stop inside the buffer.
        texte[0] = 0;
        stringConvert(value, texte);
        texte[sizeof(texte) - 1] = 0;
    }
    else
        std::snprintf(texte, sizeof(texte), "%2.2f", static_cast<double>(value));
    drawText(context, texte);
}

void CParamDisplay::drawText(CDrawContext* context, const char* string, CBitmap* newBack)
{
    if (!context || (style & kNoDrawStyle))
    {
        // Cleared even though nothing is drawn, otherwise the display would stay marked for
        // redrawing.
        setDirty(false);
        return;
    }
    CBitmap* fond = newBack ? newBack : background;
    if (fond)
        dessinerBitmap(context, fond, size);
    else if (!transparency)
    {
        context->setFillColor(backColor);
        context->fillRect(size);
    }
    if (!(style & kNoFrame) && !transparency)
    {
        context->setFrameColor(frameColor);
        context->drawRect(size);
    }
    if (!(style & kNoTextStyle) && string && *string)
    {
        context->setFont(fontId);
        context->setFontColor(fontColor);
        context->drawString(string, size, false, horiAlign);
    }
    setDirty(false);
}
