/*
 * Works two parameters through one control that has a single tag and a single value. choisirZone
 * picks the knob or the ring by distance from the centre; mouse and onWheel then load that zone's
 * tag and value into the control, change value, and write it back through the zone's pointer. draw
 * reads only the two stored values, so an edit that skipped the write-back would not show. Edits
 * go to the effect through setParametreAutomatise, not through the listener.
 */
#include "gui/CBoutonRotatifDouble.h"

#include "gui/BoutonsSouris.h"
#include "gui/CInterfaceEffetVst.h"
#include "gui/GestesEffet.h"
#include "gui/GlisseLineaire.h"
#include "platform/gui/CBitmap.h"

#include <algorithm>
#include <cmath>

namespace
{

// The negated test also catches NaN, which fails every comparison and so becomes 0.
float borne01(float v)
{
    if (!(v >= 0.0f))
        return 0.0f;
    return std::min(v, 1.0f);
}

} // namespace

CBoutonRotatifDouble::CBoutonRotatifDouble(const CRect& rect, CControlListener* l, int tag1, int tag2,
                                           int imagesBague, int imagesBouton, int hauteurBague,
                                           int hauteurBouton, CBitmap* bitmapBague, CBitmap* bitmapBouton,
                                           int cx, int cy, int rayon, int demiHauteur, int demiLargeur,
                                           CInterfaceEffetVst* adaptateur, CViewContainer* parentDonne,
                                           float facteur)
    : CControl(rect, l, tag1, bitmapBague)
    , effet(adaptateur)
    , facteurFin(facteur)
    , tagInterieur(tag2)
    , tagExterieur(tag1)
    , nombreImagesBague(imagesBague)
    , nombreImagesBouton(imagesBouton)
    , hauteurImageBague(hauteurBague)
    , hauteurImageBouton(hauteurBouton)
    , largeurImageBague(bitmapBague ? bitmapBague->getWidth() : 0)
    , largeurImageBouton(bitmapBouton ? bitmapBouton->getWidth() : 0)
    , centreX(rect.left + cx)
    , centreY(rect.top + cy)
    , rayonInterieur(rayon)
    , bague(bitmapBague)
    , bouton(bitmapBouton)
    , valeurInterieure(adaptateur->getParametre(tag2))
    , valeurExterieure(adaptateur->getParametre(tag1))
{
    // The ring's bitmap is also the base class's background; the knob's is known only here, so
    // this class takes its own reference and gives it back in the destructor.
    if (bouton)
        bouton->remember();
    visibilite.parent = parentDonne;
    // The zone that takes presses is centred on the middle of the rectangle, while choisirZone
    // measures from centreX and centreY. The two centres need not coincide.
    const int mx = (rect.left + rect.right) / 2;
    const int my = (rect.top + rect.bottom) / 2;
    zone = CRect(mx - demiLargeur, my - demiHauteur, mx + demiLargeur, my + demiHauteur);
}

CBoutonRotatifDouble::~CBoutonRotatifDouble()
{
    if (bouton)
        bouton->forget();
}

// The zone returned points into this object, so writing through valeur changes the stored value
// itself.
CBoutonRotatifDouble::Zone CBoutonRotatifDouble::choisirZone(const CPoint& where)
{
    const double dx = where.h - centreX;
    const double dy = where.v - centreY;
    // The distance is cut to a whole number before the test: with an inner radius of 20, a
    // distance of 19.9 works the knob and 20 works the ring.
    const int r = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    if (r < rayonInterieur)
        return Zone{tagInterieur, &valeurInterieure, kPixelsBouton, facteurFin};
    // A factor of 1 gives the ring the same step with or without a fine button.
    return Zone{tagExterieur, &valeurExterieure, kPixelsBague, 1.0f};
}

void CBoutonRotatifDouble::mouse(CDrawContext* context, CPoint& where, int buttons)
{
    if (!gestes::prendreAppuiZone(*this, context, zone, where, buttons))
        return;

    // Chosen once at the press, so the drag stays with this parameter even if the pointer crosses
    // the inner radius.
    Zone z = choisirZone(where);
    // The ring falls with rightward travel on its left half.
    if (z.tag == tagExterieur && where.h < centreX)
        z.pixels = -z.pixels;
    // The host's edit brackets name the parameter being worked.
    setTag(z.tag);
    // The control may still hold the other zone's value from an earlier gesture, so this one is
    // loaded before anything works on value.
    value = *z.valeur;
    float base = value;

    // The control holds the zone's value here: only a loaded default goes
    // back to the zone and to the host.
    const bool controle = (buttons & kControl) != 0;
    if (controle && gestes::clicControle(*this, effet, buttons, z.tag))
    {
        base = *z.valeur = value;
        effet->setParametreAutomatise(z.tag, value);
    }
    effet->etatSouris(buttons, z.tag);

    // A negative pixels makes both steps negative: on the ring's left half, 15 pixels to the right
    // lower the value by 15 / 150, or 0.1.
    GlisseLineaire glisse(where, base, buttons, 1.0f / z.pixels, 1.0f / (z.pixels * z.facteur));
    gestes::glisser(*this, effet, context, where, z.tag, controle,
                    [&](const CPoint& point, int b)
                    {
                        const GlisseLineaire::Pas pas = glisse.suivre(point, b, value);
                        if (pas == GlisseLineaire::kDeplace)
                            bounceValue();
                        if (pas != GlisseLineaire::kRien)
                        {
                            *z.valeur = value;
                            effet->setParametreAutomatise(z.tag, value);
                        }
                    });
}

// Each turn is a complete edit of its own. The tag must be set before beginEdit, so that the
// host's bracket names the zone under the pointer.
bool CBoutonRotatifDouble::onWheel(CDrawContext* context, const CPoint& where, float distance)
{
    if (!mouseEnabled)
        return false;
    const int b = context ? context->getMouseButtons() : 0;
    pasMolette = effet->getPasMolette();
    const Zone z = choisirZone(where);
    setTag(z.tag);
    value = *z.valeur;
    // Held buttons are told to the effect before the change and released with 0 after it; with
    // none held, neither call is made.
    if (b != 0)
        effet->etatSouris(b, z.tag);
    float pas = distance * pasMolette;
    // Only Shift refines the wheel here, not the right button. With a wheel step of 0.01 and a
    // factor of 10, a distance of 1 moves the knob by 0.001.
    if (b & kShift)
        pas /= z.facteur;
    value += pas;
    bounceValue();
    beginEdit();
    effet->setParametreAutomatise(z.tag, value);
    endEdit();
    *z.valeur = value;
    if (b != 0)
        effet->etatSouris(0, z.tag);
    setDirty(true);
    return true;
}

void CBoutonRotatifDouble::draw(CDrawContext* context)
{
    if (bouton && hauteurImageBouton > 0)
    {
        int y = static_cast<int>(static_cast<float>(nombreImagesBouton - 1) *
                                 static_cast<float>(hauteurImageBouton) * valeurInterieure);
        // Rounds down to the top of a whole frame, so that no slice of two frames is drawn. With
        // 64 frames of 40 pixels, a value of 0.5 gives 1260, then 1240, the top of frame 31.
        y = std::max(y, 0) / hauteurImageBouton * hauteurImageBouton;
        y = std::min(y, std::max(nombreImagesBouton - 1, 0) * hauteurImageBouton);
        const int gauche = centreX - largeurImageBouton / 2;
        const int haut = centreY - hauteurImageBouton / 2;
        const CRect rect(gauche, haut, gauche + largeurImageBouton, haut + hauteurImageBouton);
        dessinerBitmap(context, bouton, rect, CPoint(0, y));
    }
    if (bague && hauteurImageBague > 0)
    {
        const int n = nombreImagesBague;
        int k = n - 1;
        // Finds the step k for which k / n <= value < (k + 1) / n. With four positions, 0.5 stops
        // at i = 3 and gives k = 2; a value of 1 never stops the loop and keeps the last position.
        for (int i = 1; i < n; ++i)
            if (static_cast<float>(i) / static_cast<float>(n) > valeurExterieure)
            {
                k = i - 1;
                break;
            }
        // With no frames at all, k would be -1.
        k = std::max(k, 0);
        const CRect rect(size.left, size.top, size.left + largeurImageBague, size.top + hauteurImageBague);
        dessinerBitmap(context, bague, rect, CPoint(0, k * hauteurImageBague));
    }
    setDirty(false);
}

// Any tag but the inner one is taken as the ring's. The control's own value and tag are left
// alone, as they belong to the zone last worked.
void CBoutonRotatifDouble::recevoirValeur(int t, float valeur)
{
    if (t == tagInterieur)
        valeurInterieure = borne01(valeur);
    else
        valeurExterieure = borne01(valeur);
    setDirty(true);
}

void CBoutonRotatifDouble::recevoirVisibilite(int, bool visible)
{
    visibilite.changer(this, visible);
}
