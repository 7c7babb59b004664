/*
 * Shows a parameter as text asked of the effect at each draw. The stored value plays no part in
 * the drawing, so a new value only has to mark the display dirty.
 */
#include "gui/CAfficheTexte.h"

#include "gui/CInterfaceEffetVst.h"

#include <cstdio>

CAfficheTexte::CAfficheTexte(const CRect& rect, CControlListener* l, int t, CBitmap* fond, int bitsStyle,
                             CInterfaceEffetVst* adaptateur, CViewContainer* parentDonne, const char* p)
    : CParamDisplay(rect, fond, bitsStyle)
    , effet(adaptateur)
{
    setListener(l);
    setTag(t);
    visibilite.parent = parentDonne;
    std::snprintf(prefixe, sizeof(prefixe), "%s", p ? p : "");
    // Reads the member that setTag has just filled, so it must stay after that call.
    value = effet->getParametre(tag);
}

void CAfficheTexte::draw(CDrawContext* context)
{
    const char* t = effet->getTexteParametre(tag);
    // A result longer than kLongueurMax characters is cut, and still ends with a null.
    std::snprintf(texte, sizeof(texte), "%s%s", prefixe, t ? t : "");
    dessinerTexte(context, texte, nullptr);
}

void CAfficheTexte::dessinerTexte(CDrawContext* context, const char* t, CBitmap* bitmap)
{
    CParamDisplay::drawText(context, t, bitmap);
}

void CAfficheTexte::recevoirValeur(int, float valeur)
{
    value = valeur;
    setDirty(true);
}

void CAfficheTexte::recevoirVisibilite(int, bool visible)
{
    visibilite.changer(this, visible);
}
