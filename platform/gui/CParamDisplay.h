// A control that shows a text: its value through a converter (two decimals
// unless set), or whatever text a subclass hands drawText; over its
// background bitmap, else over its back colour, in the kit font, colour and
// alignment it was given.
#pragma once

#include "platform/gui/CColor.h"
#include "platform/gui/CControl.h"
#include "platform/gui/CDrawContext.h"

// Style bits of displays and menus.
enum CParamDisplayStyle
{
    kNoFrame = 0x1,        // no outline in the frame colour
    kCheckStyle = 0x400,   // menus: check marks beside the checked entries
    kNoTextStyle = 0x800,  // no text
    kNoDrawStyle = 0x1000, // nothing drawn at all
};

class CParamDisplay : public CControl
{
public:
    CParamDisplay(const CRect& size, CBitmap* background = nullptr, int style = 0);

    void draw(CDrawContext* context) override;
    // The background (bitmap when given, else the display's own, else the
    // back colour unless transparent), the outline unless kNoFrame, then the
    // text unless kNoTextStyle; nothing with kNoDrawStyle.
    virtual void drawText(CDrawContext* context, const char* string, CBitmap* newBack = nullptr);

    void setFont(int font) { fontId = font; }
    int getFont() const { return fontId; }
    void setFontColor(const CColor& c) { fontColor = c; }
    CColor getFontColor() const { return fontColor; }
    void setBackColor(const CColor& c) { backColor = c; }
    CColor getBackColor() const { return backColor; }
    void setFrameColor(const CColor& c) { frameColor = c; }
    void setHoriAlign(CHoriTxtAlign a) { horiAlign = a; }
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }
    void setStyle(int s) { style = s; }
    int getStyle() const { return style; }
    void setStringConvert(void (*convert)(float value, char* string)) { stringConvert = convert; }

protected:
    int style;
    int fontId = 4;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CHoriTxtAlign horiAlign = kCenterText;
    void (*stringConvert)(float value, char* string) = nullptr;
};
