// A cairo surface to draw one picture of the skin on, with the text and
// shape helpers every picture shares, and the conversions into the pictures
// that are written: opaque, or keyed with the transparent colour outside the
// shape drawn.
#pragma once

#include "tools/ImageSkin.h"

#include <cairo.h>

#include <string>

struct Couleur
{
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

constexpr Couleur rgb(int r, int g, int b)
{
    return {r / 255.0, g / 255.0, b / 255.0};
}
uint32_t enEntier(const Couleur& c);
Couleur melange(const Couleur& a, const Couleur& b, double t);

enum class Alignement
{
    Gauche,
    Centre,
    Droite
};

struct StyleTexte
{
    double taille = 10.0; // pixels
    bool gras = true;
    Couleur couleur;
    double espacement = 0.0; // extra pixels between letters
};

class CToileSkin
{
public:
    CToileSkin(int largeur, int hauteur);
    ~CToileSkin();
    CToileSkin(const CToileSkin&) = delete;
    CToileSkin& operator=(const CToileSkin&) = delete;

    cairo_t* cr() const { return contexte; }
    int largeur() const { return l; }
    int hauteur() const { return h; }

    // Every pixel, opaque (what was left unpainted comes out black).
    CImageSkin opaque() const;
    // The shape drawn: pixels left untouched become the transparent colour,
    // the others are blended over `fond`, the colour the control stands on.
    CImageSkin incrustee(const Couleur& fond) const;
    // The same, blended over the picture the control is drawn on.
    CImageSkin incrusteeSur(const CImageSkin& fond) const;

private:
    int l;
    int h;
    cairo_surface_t* surface;
    cairo_t* contexte;
};

void couleur(cairo_t* cr, const Couleur& c, double alpha = 1.0);
void rectangleArrondi(cairo_t* cr, double x, double y, double largeur, double hauteur, double rayon);
// Text with its capitals' middle on y and x at its left, centre or right.
void texte(cairo_t* cr, const std::string& s, const StyleTexte& style, double x, double y,
           Alignement alignement = Alignement::Centre);
double largeurTexte(const std::string& s, const StyleTexte& style);
// False when the text would not be drawn in the skin's typeface.
bool policeDisponible(std::string& famille);
