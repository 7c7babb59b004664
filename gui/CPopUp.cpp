/*
 * Shows a parameter's text on a backdrop chosen by the text's length. composerTexte must run
 * before choisirFond, which measures the stored text; setPosition only stores the corner, and draw
 * turns corner and backdrop into the view's rectangle.
 */
#include "gui/CPopUp.h"

#include "gui/CInterfaceEffetVst.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"

#include <cstdio>
#include <cstring>

namespace
{

int largeur(const CBitmap* b)
{
    return b ? b->getWidth() : 0;
}
int hauteur(const CBitmap* b)
{
    return b ? b->getHeight() : 0;
}

// The text's room: the box bottom less this margin.
constexpr int kMargeBas = 10;
constexpr int kPolice = 4;

} // namespace

CPopUp::CPopUp(const CRect& rect, CBitmap* f0, CBitmap* f1, CBitmap* f2, CBitmap* f3,
               CInterfaceEffetVst* adaptateur, CViewContainer* parentDonne)
    : CView(rect)
    , effet(adaptateur)
    , fonds{f0, f1, f2, f3}
    , fond(f0)
{
    // One reference is taken for each non-null entry and given back in the destructor, so the
    // pop-up's backdrops stay alive as long as it does.
    for (CBitmap* b : fonds)
        if (b)
            b->remember();
    visibilite.parent = parentDonne;
    setBackground(fond);
}

CPopUp::~CPopUp()
{
    for (CBitmap* b : fonds)
        if (b)
            b->forget();
}

void CPopUp::appliquerTaille()
{
    setViewSize(CRect(x, y, x + largeur(fond), y + hauteur(fond)));
}

void CPopUp::composerTexte(int t, bool avecNom)
{
    tag = t;
    // The previous text, backdrop and size stay as they were.
    if (t == -1)
        return;
    // The effect answers each text in one shared buffer: every text is
    // copied before the next is asked for.
    auto copier = [](char* cible, const char* source)
    { std::snprintf(cible, kLongueurMax + 1, "%s", source ? source : ""); };
    char nom[kLongueurMax + 1] = "";
    char valeur[kLongueurMax + 1] = "";
    char unite[kLongueurMax + 1] = "";
    // Without the name, both it and the separator stay empty: "Gain : 0.50 dB" becomes "0.50 dB".
    if (avecNom)
        copier(nom, effet->getNomParametre(t));
    copier(valeur, effet->getTexteParametre(t));
    copier(unite, effet->getUniteParametre(t));
    // A text longer than the pop-up holds is cut at its end.
    const int longueur =
        std::snprintf(texte, sizeof(texte), "%s%s%s %s", nom, avecNom ? " : " : "", valeur, unite);
    if (longueur < 0)
        texte[0] = '\0';
    // This still uses the previous backdrop; choisirFond sets the size again for the new text.
    appliquerTaille();
}

void CPopUp::choisirFond()
{
    // An estimate of 5 pixels a character plus 20 for the borders: "Gain : 0.50 dB" has 14
    // characters and needs 90.
    const int besoin = 5 * static_cast<int>(std::strlen(texte)) + 20;
    // The widest backdrop is the fallback when none is wide enough.
    fond = fonds[0];
    // Walking from the narrowest up makes the first fit the best one, which holds only while the
    // backdrops are ordered widest first.
    for (int i = kNombreFonds - 1; i >= 0; --i)
        if (fonds[i] && largeur(fonds[i]) >= besoin)
        {
            fond = fonds[i];
            break;
        }
    setBackground(fond);
    appliquerTaille();
}

void CPopUp::setPosition(int nx, int ny)
{
    x = nx;
    y = ny;
}

void CPopUp::draw(CDrawContext* context)
{
    appliquerTaille();
    CView::draw(context);
    if (!context)
        return;
    context->setFont(kPolice);
    context->setFontColor(kWhiteCColor);
    context->drawString(texte, CRect(x, y, x + largeur(fond), y + hauteur(fond) - kMargeBas), false,
                        kCenterText);
}

void CPopUp::recevoirValeur(int, float)
{
    // The value itself is not used: the text changes only through composerTexte.
    setDirty(true);
}

void CPopUp::recevoirVisibilite(int, bool visible)
{
    visibilite.changer(this, visible);
}
