/*
 * Gives an option menu a separate bitmap while it is open, and draws the current entry's text over
 * it. The flag ouvert links the steps: mouse sets it, looseFocus clears it, and dessinerTexte
 * reads it to choose the bitmap.
 */
#include "gui/CChoix.h"

#include "gui/BoutonsSouris.h"
#include "gui/CInterfaceEffetVst.h"
#include "platform/gui/CBitmap.h"

CChoix::CChoix(const CRect& rect, CControlListener* l, int t, CBitmap* fond, CBitmap* enfonce,
               CBitmap* ouvertDonne, int bitsStyle, CInterfaceEffetVst* adaptateur)
    : COptionMenu(rect, l, t, fond, enfonce, bitsStyle)
    , effet(adaptateur)
    , bitmapOuvert(ouvertDonne)
{
    // Held for the menu's lifetime and given back in the destructor.
    if (bitmapOuvert)
        bitmapOuvert->remember();
    value = effet->getParametre(tag);
}

CChoix::~CChoix()
{
    if (bitmapOuvert)
        bitmapOuvert->forget();
}

void CChoix::mouse(CDrawContext* context, CPoint& where, int buttons)
{
    if (buttons == -1 && context)
        buttons = context->getMouseButtons();
    // Set before the base class handles the press, so a draw made during that call already uses
    // the open bitmap.
    if (boutons::glisser(buttons))
        ouvert = 1;
    COptionMenu::mouse(context, where, -1);
}

void CChoix::looseFocus(CDrawContext* context)
{
    ouvert = 0;
    COptionMenu::looseFocus(context);
}

void CChoix::draw(CDrawContext* context)
{
    // A value may arrive before the entries it indexes: then no text.
    const int i = getCurrent();
    if (i >= 0 && i < getNbEntries())
        dessinerTexte(context, getEntryText(i), nullptr);
    else
        dessinerTexte(context, nullptr, nullptr);
}

void CChoix::dessinerTexte(CDrawContext* context, const char* texte, CBitmap* bitmap)
{
    // While open, this replaces whatever bitmap the caller passed, even with null when the menu
    // was given none.
    if (ouvert)
        bitmap = bitmapOuvert;
    CParamDisplay::drawText(context, texte, bitmap);
}

void CChoix::ajouterEntree(const char* texte)
{
    addEntry(texte, -1);
}

void CChoix::ajouterSousMenu(COptionMenu* sousMenu, const char* titre)
{
    addEntry(sousMenu, titre);
}

void CChoix::recevoirValeur(int, float valeur)
{
    value = valeur;
    COptionMenu::setValue(valeur);
}
