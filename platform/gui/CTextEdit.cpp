/*
 * Runs a text field on two strings: texte, the committed text, and tampon, the copy being typed. A
 * click asks the frame for the focus, takeFocus() fills tampon, onKeyDown() edits it at curseur,
 * and looseFocus() copies it back and calls the listener. The edition flag decides which string is
 * drawn and whether losing the focus commits. curseur stays between 0 and tampon.size().
 */
#include "platform/gui/CTextEdit.h"

#include "platform/gui/CControlListener.h"
#include "platform/gui/CFrame.h"
#include "platform/vst/AEffEditor.h"

#include <algorithm>

CTextEdit::CTextEdit(const CRect& rect, CControlListener* l, int t, const char* txt, CBitmap* fond, int s)
    : CParamDisplay(rect, fond, s)
{
    listener = l;
    tag = t;
    setText(txt);
}

void CTextEdit::setText(const char* txt)
{
    std::string nouveau = txt ? txt : "";
    if (nouveau.size() > kLongueurMax)
        nouveau.resize(kLongueurMax);
    if (nouveau != texte)
    {
        texte = nouveau;
        // During an edit draw() shows tampon, so nothing visible changed. A commit then overwrites
        // the text set here, while Escape keeps it.
        if (!edition)
            setDirty(true);
    }
}

void CTextEdit::getText(char* txt) const
{
    if (!txt)
        return;
    std::copy(texte.begin(), texte.end(), txt);
    txt[texte.size()] = 0;
}

void CTextEdit::draw(CDrawContext* context)
{
    if (!edition)
    {
        drawText(context, texte.c_str());
        return;
    }
    drawText(context, tampon.c_str());
    if (!context || (style & kNoDrawStyle))
        return;
    // The caret after the characters before it, as the text is aligned.
    context->setFont(fontId);
    const int largeur = context->getStringWidth(tampon.c_str());
    const int avant = context->getStringWidth(tampon.substr(0, curseur).c_str());
    int debut = size.left;
    if (horiAlign == kCenterText)
        debut = size.left + (size.width() - largeur) / 2;
    else if (horiAlign == kRightText)
        debut = size.right - largeur;
    // In a field from 10 to 110, a centred text 40 wide with 20 before the caret starts at 40, so
    // x is 60. The clamp holds the caret inside when the text is too wide; right - 1 is the last
    // column of the field.
    const int x = std::min(std::max(debut + avant, size.left), size.right - 1);
    context->setFrameColor(fontColor);
    context->moveTo(CPoint(x, size.top + 1));
    context->lineTo(CPoint(x, size.bottom - 2));
    setDirty(false);
}

void CTextEdit::mouse(CDrawContext* context, CPoint& where, int buttons)
{
    if (!prendreAppui(context, buttons, kLButton))
        return;
    if (CFrame* cadre = getFrameActif())
        cadre->setFocusView(this);
}

void CTextEdit::takeFocus(CDrawContext*)
{
    edition = true;
    tampon = texte;
    curseur = tampon.size();
    setDirty(true);
}

void CTextEdit::looseFocus(CDrawContext* context)
{
    // Escape clears edition before it releases the focus, so this return keeps a cancelled edit
    // from being committed or reported.
    if (!edition)
        return;
    edition = false;
    texte = tampon;
    setDirty(true);
    if (listener)
        listener->valueChanged(context, this);
}

int CTextEdit::onKeyDown(VstKeyCode& key)
{
    if (!edition)
        return -1;
    switch (key.virt)
    {
    case VKEY_RETURN:
    case VKEY_ENTER:
        // With no frame to take the focus away, looseFocus() is called directly to commit.
        if (CFrame* cadre = getFrameActif())
            cadre->setFocusView(nullptr);
        else
            looseFocus(nullptr);
        return 1;
    case VKEY_ESCAPE:
        edition = false;
        setDirty(true);
        if (CFrame* cadre = getFrameActif())
            if (cadre->getFocusView() == this)
                cadre->setFocusView(nullptr);
        return 1;
    case VKEY_BACK:
        // With "abc" and curseur 2, this removes the b and leaves "ac" with curseur 1.
        if (curseur > 0)
            tampon.erase(--curseur, 1);
        break;
    case VKEY_DELETE:
        if (curseur < tampon.size())
            tampon.erase(curseur, 1);
        break;
    case VKEY_LEFT:
        if (curseur > 0)
            --curseur;
        break;
    case VKEY_RIGHT:
        if (curseur < tampon.size())
            ++curseur;
        break;
    case VKEY_HOME:
        curseur = 0;
        break;
    case VKEY_END:
        curseur = tampon.size();
        break;
    default:
    {
        const int c = key.character;
        const bool imprimable = (c >= 32 && c < 127) || (c >= 160 && c < 256);
        // Special keys not listed above return -1 as not handled. A character typed into a full
        // buffer is dropped but still returns 1.
        if (key.virt != 0 && key.virt != VKEY_SPACE)
            return -1;
        if (!imprimable)
            return -1;
        if (tampon.size() < kLongueurMax)
            tampon.insert(curseur++, 1, static_cast<char>(c));
        break;
    }
    }
    setDirty(true);
    return 1;
}
