// The keyboard's look and geometry: its background, the pressed image of
// every key kind, where the keys start, the black keys' hit area, the five
// white-key shapes with the notches their black neighbours cut into them,
// and the range of keys.
#pragma once

class CBitmap;

// A white key of one shape. A notch is the part of the key's upper area that
// a neighbouring black key covers, measured from the key's top edge; a notch
// of height 0 is none. The right notch runs from its start to the key's
// right edge.
struct FormeToucheBlanche
{
    int largeur;
    int hauteur;
    int decalageImageX; // the pressed image is drawn this far left of the key
    int decalageImageY; // and this far above it
    int largeurEncocheGauche;
    int hauteurEncocheGauche;
    int debutEncocheDroite;
    int hauteurEncocheDroite;
};

class CStyleClavier
{
public:
    // The pressed images, in the order of the shapes below after the black key.
    enum ImageTouche
    {
        kImageNoire,
        kImageRe,
        kImageSol,
        kImageLa,
        kImageDoFa,
        kImageMiSi,
        kImageDoFinal, // the last key, a C without notch
        kNombreImagesTouches
    };
    enum Forme
    {
        kFormeRe,
        kFormeSol,
        kFormeLa,
        kFormeDoFa,
        kFormeMiSi,
        kNombreFormes
    };

    CStyleClavier(CBitmap* fond, CBitmap* const (&imagesTouches)[kNombreImagesTouches], int origineX,
                  int origineY, int largeurNoire, int hauteurNoire, int decalageImageNoireX,
                  int decalageImageNoireY, const FormeToucheBlanche (&formesBlanches)[kNombreFormes],
                  int premiereOctave, int derniereOctave, int premierDemiTon, int dernierDemiTon);

    CBitmap* fond;
    CBitmap* imagesTouches[kNombreImagesTouches];
    int origineX; // of the key area, from the control's top-left corner
    int origineY;
    int largeurNoire; // a black key's hit area
    int hauteurNoire;
    int decalageImageNoireX;
    int decalageImageNoireY;
    FormeToucheBlanche formes[kNombreFormes];
    int largeurFond;
    int hauteurFond;
    int premiereOctave;
    int derniereOctave;
    int premierDemiTon; // in the first octave
    int dernierDemiTon; // in the last octave
};
