#include "gui/CSwitch.h"

#include "gui/BoutonsSouris.h"
#include "gui/CInterfaceEffetVst.h"
#include "gui/GrilleImages.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CControlListener.h"

CSwitch::CSwitch(const CRect& rect, CControlListener* l, int t, int images, int hauteur, bool inv,
                 CBitmap* bande, CBitmap* apparence1, CBitmap* apparence2, CBitmap* apparence3,
                 CInterfaceEffetVst* adaptateur)
    : CVerticalSwitch(rect, l, t, images, hauteur, images, bande)
    , effet(adaptateur)
    , inverse(inv)
    , apparences(bande, apparence1, apparence2, apparence3)
{
    value = effet->getParametre(tag);
    if (CBitmap* b = apparences.pour(effet->getApparence(tag)))
        setBackground(b);
}

CSwitch::~CSwitch() = default;

void CSwitch::signaler(CDrawContext* context)
{
    if (listener && isDirty())
        listener->valueChanged(context, this);
}

void CSwitch::mouse(CDrawContext* context, CPoint&, int buttons)
{
    if (!mouseEnabled || !context)
        return;
    if (buttons == -1)
        buttons = context->getMouseButtons();
    if (!boutons::glisser(buttons))
        return;
    const int n = subPixmaps;
    const float lo = grille::bas(n);
    const float hi = grille::haut(n);
    value = grille::borner(value, n);

    if (n == 2)
    {
        value += 0.5f;
        if (value > hi)
            value = lo;
        signaler(context);
        return;
    }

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
        value = momentane ? extremeOpposee : lo + 1.0f / static_cast<float>(n);
        signaler(context);
    } while (b != 0);
    value = momentane ? extremePropre : extremeOpposee;
    signaler(context);
    effet->etatSouris(0, tag);
}

void CSwitch::draw(CDrawContext* context)
{
    if (background && heightOfOneImage > 0)
    {
        value = grille::borner(value, subPixmaps);
        const int k = grille::image(value, subPixmaps, inverse);
        const CPoint source(0, k * heightOfOneImage);
        if (transparency)
            background->drawTransparent(context, size, source);
        else
            background->draw(context, size, source);
    }
    setDirty(false);
}

void CSwitch::recevoirValeur(int, float valeur)
{
    value = grille::borner(valeur, subPixmaps);
    setDirty(true);
}

void CSwitch::recevoirApparence(int, int variante)
{
    if (CBitmap* b = apparences.pour(variante))
        setBackground(b);
    setDirty(false);
}
