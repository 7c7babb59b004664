/*
 * Runs a switch from the press to the release of the mouse: two frames toggle at once, while more
 * frames keep mouse() looping until the button is up.
 */
#include "gui/CSwitch.h"

#include "gui/BoutonsSouris.h"
#include "gui/CInterfaceEffetVst.h"
#include "gui/GrilleImages.h"
#include "platform/gui/CBitmap.h"

CSwitch::CSwitch(const CRect& rect, CControlListener* l, int t, int images, int hauteur, bool inv,
                 CBitmap* bande, CBitmap* apparence1, CBitmap* apparence2, CBitmap* apparence3,
                 CInterfaceEffetVst* adaptateur)
    : CSwitchBande(rect, l, t, images, hauteur, inv, bande, apparence1, apparence2, apparence3)
    , effet(adaptateur)
{
    value = effet->getParametre(tag);
    if (CBitmap* b = apparences.pour(effet->getApparence(tag)))
        setBackground(b);
}

void CSwitch::mouse(CDrawContext* context, CPoint&, int buttons)
{
    if (!prendreAppui(context, buttons, boutons::kGlisser))
        return;
    const int n = subPixmaps;
    const float lo = grille::bas(n);
    const float hi = grille::haut(n);
    value = grille::borner(value, n);

    if (n == 2)
    {
        // Half a unit up, or back to the lowest value when that passes the highest.
        value += 0.5f;
        if (value > hi)
            value = lo;
        signalerSiModifie(context);
        return;
    }

    // Paired with the call with 0 after the loop; the two-frame path returns before either.
    effet->etatSouris(buttons, tag);
    const float depart = value;
    const bool momentane = boutons::fins(buttons);
    const float extremeOpposee = depart < 0.5f ? hi : lo;
    const float extremePropre = depart < 0.5f ? lo : hi;
    int b = buttons;
    do
    {
        b = context->getMouseButtons();
        doIdleStuff();
        // While held, a momentary press shows the opposite end, a plain one the value 1/n above
        // the lowest.
        value = momentane ? extremeOpposee : lo + 1.0f / static_cast<float>(n);
        signalerSiModifie(context);
    } while (b != 0);
    // A momentary press falls back to the end on its starting side, not to the exact start: from
    // 0.5 it ends on hi.
    value = momentane ? extremePropre : extremeOpposee;
    signalerSiModifie(context);
    effet->etatSouris(0, tag);
}
