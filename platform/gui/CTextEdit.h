// A text field: a click gives it the keys; typing edits a buffer of its own
// (characters, Backspace, Delete, Left, Right, Home, End); Enter or the loss
// of the keys commits the buffer as the text and tells the listener; Escape
// drops it, leaving the text as it was. While it has the keys the buffer is
// the user's: drawing or setText from the owner does not touch it.
#pragma once

#include "platform/gui/CParamDisplay.h"

#include <string>

class CTextEdit : public CParamDisplay
{
public:
    CTextEdit(const CRect& size, CControlListener* listener, int tag, const char* text = nullptr,
              CBitmap* background = nullptr, int style = 0);

    static constexpr size_t kLongueurMax = 255;

    // The text as committed (cut to 255 characters).
    virtual void setText(const char* text);
    // Into a caller buffer of at least 256 characters.
    virtual void getText(char* text) const;
    const std::string& getTexte() const { return texte; }
    bool enEdition() const { return edition; }
    const std::string& getTampon() const { return tampon; }

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, int buttons = -1) override;
    int onKeyDown(VstKeyCode& key) override;
    void takeFocus(CDrawContext* context = nullptr) override;
    void looseFocus(CDrawContext* context = nullptr) override;

protected:
    std::string texte;
    std::string tampon;
    size_t curseur = 0;
    bool edition = false;
};
