/*
 * Keeps a text field in step with the effect: the text for the field's tag is fetched again on
 * each draw and each value update.
 */
#include "gui/CEditTexte.h"

#include "gui/CInterfaceEffetVst.h"

CEditTexte::CEditTexte(const CRect& rect, CControlListener* l, int t, CBitmap* fond, int bitsStyle,
                       CInterfaceEffetVst* adaptateur, CViewContainer* parentDonne)
    : CTextEdit(rect, l, t, nullptr, fond, bitsStyle)
    , effet(adaptateur)
{
    visibilite.parent = parentDonne;
}

void CEditTexte::draw(CDrawContext* context)
{
    // While the user types, the kit keeps the typed buffer.
    setText(effet->getTexteParametre(tag));
    CTextEdit::draw(context);
}

// The value is not used, since the effect already supplies the parameter as text.
void CEditTexte::recevoirValeur(int, float)
{
    setText(effet->getTexteParametre(tag));
    setDirty(true);
}

void CEditTexte::recevoirVisibilite(int, bool visible)
{
    visibilite.changer(this, visible);
}
