#include "gui/CLed.h"

#include "gui/CInterfaceEffetVst.h"
#include "gui/GrilleImages.h"
#include "platform/gui/CBitmap.h"

CLed::CLed(const CRect& rect, CControlListener* l, int t, int images, int hauteur, bool inv, CBitmap* bande,
           CBitmap* apparence1, CInterfaceEffetVst* adaptateur, CViewContainer* parentDonne)
    : CVerticalSwitch(rect, l, t, images, hauteur, images, bande)
    , effet(adaptateur)
    , inverse(inv)
    , apparences{bande, apparence1}
{
    for (CBitmap* b : apparences)
        if (b)
            b->remember();
    visibilite.parent = parentDonne;
    value = effet->getParametre(tag);
}

CLed::~CLed()
{
    for (CBitmap* b : apparences)
        if (b)
            b->forget();
}

void CLed::mouse(CDrawContext*, CPoint&, int)
{
    if (mouseEnabled)
        effet->clicLed(tag, 0.0f);
}

void CLed::draw(CDrawContext* context)
{
    value = effet->getEtatLed(tag);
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

void CLed::recevoirValeur(int, float valeur)
{
    value = grille::borner(valeur, subPixmaps);
    setDirty(true);
}

void CLed::recevoirApparence(int, int variante)
{
    CBitmap* choisi = apparences[variante == 0 ? 0 : 1];
    if (choisi)
        setBackground(choisi);
    setDirty(false);
}

void CLed::recevoirVisibilite(int, bool visible)
{
    visibilite.changer(this, visible);
}
