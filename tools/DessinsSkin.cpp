// The helpers every picture of the skin is drawn with.
#include "tools/DessinsSkin.h"

#include <cmath>

// A strip of `nombre` frames, each drawn by `dessiner` (cairo context, frame
// index) on its own canvas and keyed over `fond`.
CImageSkin bande(int largeur, int hauteur, int nombre, const Couleur& fond,
                 const std::function<void(cairo_t*, int)>& dessiner)
{
    std::vector<CImageSkin> images;
    for (int k = 0; k < nombre; ++k)
    {
        CToileSkin toile(largeur, hauteur);
        dessiner(toile.cr(), k);
        images.push_back(toile.incrustee(fond));
    }
    return CImageSkin::empiler(images);
}

CImageSkin opaque(int largeur, int hauteur, const std::function<void(cairo_t*)>& dessiner)
{
    CToileSkin toile(largeur, hauteur);
    dessiner(toile.cr());
    return toile.opaque();
}

void remplir(cairo_t* cr, const Couleur& c)
{
    couleur(cr, c);
    cairo_paint(cr);
}

void disque(cairo_t* cr, double x, double y, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

// A direction measured clockwise from twelve o'clock.
double dx(double angle)
{
    return std::sin(angle);
}
double dy(double angle)
{
    return -std::cos(angle);
}
double radians(double degres)
{
    return degres * kPi / 180.0;
}
