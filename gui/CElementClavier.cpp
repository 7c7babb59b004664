/*
 * Draws a piano keyboard, plays notes through the effect as the mouse goes over the keys, and
 * shows which notes sound. The constructor lays out the keys from the style and fills three
 * vectors that share one key index: hit areas, image rectangles and states. mouse finds the key
 * with toucheEn and calls jouerNote, but leaves the states alone; they change in recevoirNote,
 * when a note is reported, and draw then shows the keys whose state is not zero.
 */
#include "gui/CElementClavier.h"

#include "gui/BoutonsSouris.h"
#include "gui/CInterfaceEffetVst.h"
#include "platform/gui/CBitmap.h"

#include <algorithm>

namespace
{

// By semitone, C to B: the white types 0 C .. 6 B, 7 for a black key.
constexpr int kTypes[12] = {0, 7, 1, 7, 2, 3, 7, 4, 7, 5, 7, 6};

// The shape of a white key's type.
CStyleClavier::Forme forme(int type)
{
    switch (type)
    {
    case 1:
        return CStyleClavier::kFormeRe;
    case 2:
    case 6:
        return CStyleClavier::kFormeMiSi;
    case 4:
        return CStyleClavier::kFormeSol;
    case 5:
        return CStyleClavier::kFormeLa;
    default:
        return CStyleClavier::kFormeDoFa;
    }
}

// The image of a white key's shape.
CStyleClavier::ImageTouche imageForme(CStyleClavier::Forme f)
{
    switch (f)
    {
    case CStyleClavier::kFormeRe:
        return CStyleClavier::kImageRe;
    case CStyleClavier::kFormeSol:
        return CStyleClavier::kImageSol;
    case CStyleClavier::kFormeLa:
        return CStyleClavier::kImageLa;
    case CStyleClavier::kFormeMiSi:
        return CStyleClavier::kImageMiSi;
    default:
        return CStyleClavier::kImageDoFa;
    }
}

// Left edge and top row excluded: the top row belongs to no key.
bool dans(const CRect& r, const CPoint& p)
{
    // The left column counts and the right one does not, so neighbouring keys share no column:
    // with a boundary at 20, h = 20 goes to the key on the right.
    return p.h >= r.left && p.h < r.right && p.v > r.top && p.v < r.bottom;
}

int largeur(const CBitmap* b)
{
    return b ? b->getWidth() : 0;
}
int hauteur(const CBitmap* b)
{
    return b ? b->getHeight() : 0;
}

} // namespace

CElementClavier::CElementClavier(const CRect& rect, CControlListener* l, int t,
                                 CInterfaceEffetVst* adaptateur, int octave1, int octave2, int demiTon1,
                                 int demiTon2, const CStyleClavier& style, CBitmap* fond)
    : CControl(rect, l, t, fond)
    , effet(adaptateur)
    , gauche(rect.left)
    , haut(rect.top)
    , premiereOctave(octave1)
    , derniereOctave(octave2)
    , premierDemiTon(demiTon1)
    , dernierDemiTon(demiTon2)
{
    for (int i = 0; i < CStyleClavier::kNombreImagesTouches; ++i)
    {
        // The keyboard takes its own reference on each image and gives it back in the destructor.
        bitmaps[i] = style.imagesTouches[i];
        if (bitmaps[i])
            bitmaps[i]->remember();
    }
    // Octaves 3 to 5 with semitones 0 to 0 give 24 + 0 - 0 + 1 = 25 keys. Reversed bounds give
    // zero, not a negative count.
    nombreTouches = std::max((derniereOctave - premiereOctave) * 12 + dernierDemiTon - premierDemiTon + 1, 0);

    const int ox = style.origineX;
    const int oy = style.origineY;
    int x = 0;
    int report = 0; // how far the last white key's right notch starts from its right edge
    for (int octave = premiereOctave; octave <= derniereOctave; ++octave)
        for (int demiTon = 0; demiTon < 12; ++demiTon)
        {
            if ((octave == premiereOctave && demiTon < premierDemiTon) ||
                (octave == derniereOctave && demiTon > dernierDemiTon))
                continue;
            if (static_cast<int>(touches.size()) >= nombreTouches)
                break;
            const int typ = kTypes[demiTon];
            Touche touche;
            CRect image;
            if (typ == kToucheNoire)
            {
                // x is already at the next white key's left edge, so going back by report lands on
                // the notch: a white key 20 wide whose notch starts at 14 gives report 6, and the
                // black key starts at 20 - 6 = 14.
                const int g = ox + x - report;
                touche.principal = CRect(g, oy, g + style.largeurNoire, oy + style.hauteurNoire);
                const CBitmap* b = bitmaps[CStyleClavier::kImageNoire];
                // Image rectangles include the control's position, ready for drawing; hit areas
                // stay relative to the control, as toucheEn expects.
                const int ig = gauche + g - style.decalageImageNoireX;
                const int ih = haut + oy - style.decalageImageNoireY;
                image = CRect(ig, ih, ig + largeur(b), ih + hauteur(b));
            }
            else
            {
                const CStyleClavier::Forme f = forme(typ);
                const FormeToucheBlanche& s = style.formes[f];
                const int g = ox + x;
                touche.principal = CRect(g, oy, g + s.largeur, oy + s.hauteur);
                const CRect encocheGauche(g, oy, g + s.largeurEncocheGauche, oy + s.hauteurEncocheGauche);
                const CRect encocheDroite(g + s.debutEncocheDroite, oy, g + s.largeur,
                                          oy + s.hauteurEncocheDroite);
                if (f == CStyleClavier::kFormeDoFa)
                {
                    touche.encoches = 1;
                    touche.encoche[0] = encocheDroite;
                }
                else if (f == CStyleClavier::kFormeMiSi)
                {
                    touche.encoches = 1;
                    touche.encoche[0] = encocheGauche;
                }
                else
                {
                    touche.encoches = 2;
                    touche.encoche[0] = encocheGauche;
                    touche.encoche[1] = encocheDroite;
                }
                report = f == CStyleClavier::kFormeMiSi ? 0 : s.largeur - s.debutEncocheDroite;
                const CBitmap* b = bitmaps[imageForme(f)];
                const int ig = gauche + g - s.decalageImageX;
                const int ih = haut + oy - s.decalageImageY;
                image = CRect(ig, ih, ig + largeur(b), ih + hauteur(b));
                x += s.largeur;
            }
            touches.push_back(touche);
            images.push_back(image);
        }
    // The loop can make fewer keys than the formula: a last semitone of 12 counts one that no
    // octave has. The real size is the bound for later index checks.
    nombreTouches = static_cast<int>(touches.size());
    etats.assign(static_cast<size_t>(nombreTouches), 0);
}

CElementClavier::~CElementClavier()
{
    for (CBitmap* b : bitmaps)
        if (b)
            b->forget();
}

int CElementClavier::type(int index) const
{
    // The second modulo keeps a negative sum within 0 to 11. Starting on semitone 9, key 4 gives
    // 13, then 1, a black key.
    return kTypes[((premierDemiTon + index) % 12 + 12) % 12];
}

CBitmap* CElementClavier::choisirBitmapTouche(int typ, int index) const
{
    // A C that ends the keyboard has no black key to its right, so it has its own image.
    if (index == nombreTouches - 1 && typ == 0)
        return bitmaps[CStyleClavier::kImageDoFinal];
    if (typ == kToucheNoire)
        return bitmaps[CStyleClavier::kImageNoire];
    return bitmaps[imageForme(forme(typ))];
}

int CElementClavier::toucheEn(const CPoint& p) const
{
    int trouvee = -1;
    for (int i = 0; i < nombreTouches; ++i)
    {
        const Touche& t = touches[static_cast<size_t>(i)];
        if (!dans(t.principal, p))
            continue;
        bool encoche = false;
        for (int e = 0; e < t.encoches; ++e)
            encoche = encoche || dans(t.encoche[e], p);
        // A point in a notch is left to the black key there. The search goes on after a match, so
        // the highest index wins if areas overlap.
        if (!encoche)
            trouvee = i;
    }
    return trouvee;
}

void CElementClavier::mouse(CDrawContext* context, CPoint& where, int buttons)
{
    if (!mouseEnabled || !context)
        return;
    int courante = -1;
    int verrouillee = 0;
    CPoint dernier(-1, -1);
    CPoint point(where.h - size.left, where.v - size.top);
    if (buttons == -1)
        buttons = context->getMouseButtons();
    bool verrou = boutons::fins(buttons);
    beginEdit();
    do
    {
        effet->etatSouris(buttons, tag);
        if (point != dernier)
        {
            const int trouvee = toucheEn(point);
            // Sliding off the keys, or back onto the same one, changes nothing: the note goes on
            // until another key is reached or the buttons are released.
            if (trouvee >= 0 && trouvee != courante)
            {
                if (courante >= 0 && !verrouillee)
                    effet->jouerNote(note(courante), 0);
                verrouillee = 0;
                courante = trouvee;
                // The answer counts only if the lock was held as the key was reached; when it is
                // not zero, no stop is sent for this key.
                const int garde = effet->jouerNote(note(courante), kVelocite);
                if (verrou)
                    verrouillee = garde;
            }
            dernier = point;
        }
        context->getMouseLocation(point);
        point.offset(-size.left, -size.top);
        doIdleStuff();
        buttons = context->getMouseButtons();
        // Used on the next pass: a change of lock does not affect the key already playing, only
        // the next one reached.
        verrou = boutons::fins(buttons);
    } while (buttons & (kLButton | boutons::kFins));
    if (courante >= 0 && !verrouillee)
        effet->jouerNote(note(courante), 0);
    // The effect must not go on taking the notes that follow as held ones.
    effet->etatSouris(0, tag);
    endEdit();
}

void CElementClavier::draw(CDrawContext* context)
{
    if (background)
        dessinerBitmap(context, background, size);
    for (int i = 0; i < nombreTouches; ++i)
        if (etats[static_cast<size_t>(i)] != 0)
            if (CBitmap* b = choisirBitmapTouche(type(i), i))
                b->drawTransparent(context, images[static_cast<size_t>(i)]);
    setDirty(false);
}

void CElementClavier::recevoirValeur(int, float)
{
    setDirty(true);
}

void CElementClavier::recevoirNote(int, int n, int etat)
{
    if (n < 0)
        std::fill(etats.begin(), etats.end(), 0);
    else
    {
        const int octave = n / 12;
        if (octave >= premiereOctave && octave <= derniereOctave)
        {
            // With first octave 3 and first semitone 5 the base is 41: note 48 is key 7, while
            // note 40, though in octave 3, gives -1 and is ignored.
            const int index = n - (premiereOctave * 12 + premierDemiTon);
            if (index >= 0 && index < nombreTouches)
                etats[static_cast<size_t>(index)] = etat;
        }
    }
    setDirty(true);
}
