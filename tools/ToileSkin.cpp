/*
 * Draws shapes and text on a Cairo surface and turns the result into packed 0xRRGGBB pictures.
 * Drawing goes through the canvas's context; a conversion then flushes the surface, reads its
 * premultiplied pixels and either drops the alpha or blends them over a background. Painted pixels
 * that land on the key colour are nudged off it, so that the key keeps marking untouched areas.
 * Text drawing and text measuring share one layout builder, which keeps their widths in agreement.
 */
#include "tools/ToileSkin.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace
{

constexpr const char* kFamille = "Liberation Sans";

int octet(double v)
{
    // Rounds to the nearest step and clamps, so 0.5 gives 128 and anything above 1.0 gives 255.
    return std::clamp(static_cast<int>(std::lround(v * 255.0)), 0, 255);
}

// A picture's colour may never be the key colour by accident.
uint32_t sansCle(uint32_t c)
{
    return c == kCouleurTransparente ? 0x00FE00 : c;
}

// Fixed rendering settings, whatever the machine's font configuration says.
void reglerPolice(PangoContext* contexte)
{
    cairo_font_options_t* options = cairo_font_options_create();
    // Grey antialiasing keeps coloured subpixel fringes out of the pictures.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(contexte, options);
    cairo_font_options_destroy(options);
}

// The caller owns the returned layout and must release it with g_object_unref.
PangoLayout* mise(cairo_t* cr, const std::string& s, const StyleTexte& style)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    reglerPolice(pango_layout_get_context(layout));
    // The layout already exists when its context's font options change, so it has to be told to
    // drop anything worked out from the old ones.
    pango_layout_context_changed(layout);
    PangoFontDescription* police = pango_font_description_new();
    pango_font_description_set_family(police, kFamille);
    pango_font_description_set_weight(police, style.gras ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is in pixels rather than points, so the screen resolution plays no part; 10
    // pixels become 10240 Pango units.
    pango_font_description_set_absolute_size(police, style.taille * PANGO_SCALE);
    pango_layout_set_font_description(layout, police);
    pango_font_description_free(police);
    if (style.espacement != 0.0)
    {
        PangoAttrList* attributs = pango_attr_list_new();
        // The list takes ownership of the attribute, and the layout keeps its own reference to the
        // list, so only the list is released here.
        pango_attr_list_insert(
            attributs, pango_attr_letter_spacing_new(static_cast<int>(style.espacement * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attributs);
        pango_attr_list_unref(attributs);
    }
    pango_layout_set_text(layout, s.c_str(), -1);
    return layout;
}

} // namespace

uint32_t enEntier(const Couleur& c)
{
    return (static_cast<uint32_t>(octet(c.r)) << 16) | (static_cast<uint32_t>(octet(c.g)) << 8) |
           static_cast<uint32_t>(octet(c.b));
}

Couleur melange(const Couleur& a, const Couleur& b, double t)
{
    // t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

CToileSkin::CToileSkin(int largeur, int hauteur)
    : l(largeur)
    , h(hauteur)
    , surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, largeur, hauteur))
    , contexte(cairo_create(surface))
{
}

CToileSkin::~CToileSkin()
{
    cairo_destroy(contexte);
    cairo_surface_destroy(surface);
}

CImageSkin CToileSkin::opaque() const
{
    // Cairo may still hold pending drawing, so the surface is flushed before its memory is read
    // directly.
    cairo_surface_flush(surface);
    const unsigned char* donnees = cairo_image_surface_get_data(surface);
    const int pas = cairo_image_surface_get_stride(surface);
    CImageSkin image(l, h);
    for (int y = 0; y < h; ++y)
    {
        // Rows are pas bytes apart, which may exceed four times the width. Each pixel is a
        // native-endian word with alpha in its top byte, so the shifts and masks hold on any byte
        // order.
        const uint32_t* ligne = reinterpret_cast<const uint32_t*>(donnees + y * pas);
        for (int x = 0; x < l; ++x)
            image.setPixel(x, y, sansCle(ligne[x] & 0xFFFFFF));
    }
    return image;
}

CImageSkin CToileSkin::incrustee(const Couleur& fond) const
{
    return incrusteeSur(CImageSkin(l, h, enEntier(fond)));
}

CImageSkin CToileSkin::incrusteeSur(const CImageSkin& fond) const
{
    cairo_surface_flush(surface);
    const unsigned char* donnees = cairo_image_surface_get_data(surface);
    const int pas = cairo_image_surface_get_stride(surface);
    // Starts filled with the key colour, so skipping a pixel of zero alpha is enough to leave it
    // transparent.
    CImageSkin image(l, h, kCouleurTransparente);
    for (int y = 0; y < h; ++y)
    {
        const uint32_t* ligne = reinterpret_cast<const uint32_t*>(donnees + y * pas);
        for (int x = 0; x < l; ++x)
        {
            const uint32_t p = ligne[x];
            const uint32_t a = p >> 24;
            if (a == 0)
                continue;
            // Premultiplied source over the colour beneath.
            const uint32_t f = fond.pixel(x, y);
            uint32_t c = 0;
            // Blue, green and red in turn, at shifts 0, 8 and 16.
            for (int decalage = 0; decalage <= 16; decalage += 8)
            {
                const uint32_t s = (p >> decalage) & 0xFF;
                const uint32_t d = (f >> decalage) & 0xFF;
                // The source is already multiplied by its alpha, so only the background is scaled;
                // adding 127 rounds the division. With s = 128, a = 128 and d = 100, the
                // background adds 12827 / 255 = 50, giving 178.
                const uint32_t v = std::min<uint32_t>(255, s + (d * (255 - a) + 127) / 255);
                c |= v << decalage;
            }
            image.setPixel(x, y, sansCle(c));
        }
    }
    return image;
}

void couleur(cairo_t* cr, const Couleur& c, double alpha)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void rectangleArrondi(cairo_t* cr, double x, double y, double largeur, double hauteur, double rayon)
{
    const double pi = 3.14159265358979323846;
    // Starts afresh so that no line joins an earlier current point to the first corner. Each arc
    // then draws the straight side leading to it, clockwise from the top right. Only the path is
    // built; the caller fills or strokes it.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + largeur - rayon, y + rayon, rayon, -pi / 2, 0);
    cairo_arc(cr, x + largeur - rayon, y + hauteur - rayon, rayon, 0, pi / 2);
    cairo_arc(cr, x + rayon, y + hauteur - rayon, rayon, pi / 2, pi);
    cairo_arc(cr, x + rayon, y + rayon, rayon, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void texte(cairo_t* cr, const std::string& s, const StyleTexte& style, double x, double y,
           Alignement alignement)
{
    PangoLayout* layout = mise(cr, s, style);
    PangoRectangle encre;
    PangoRectangle logique;
    pango_layout_get_pixel_extents(layout, &encre, &logique);
    const double ligneDeBase = pango_layout_get_baseline(layout) / static_cast<double>(PANGO_SCALE);
    // Liberation Sans capitals are 0.729 of the size high.
    const double hautCapitales = 0.729 * style.taille;
    double gauche = x;
    // One spacing is taken off so that only the gaps between letters count: five letters spaced by
    // 2 pixels have four gaps, 8 pixels rather than 10.
    const double largeur = logique.width - style.espacement;
    if (alignement == Alignement::Centre)
        gauche = x - largeur / 2.0;
    else if (alignement == Alignement::Droite)
        gauche = x - largeur;
    cairo_save(cr);
    couleur(cr, style.couleur);
    // Pango draws from the layout's top left, so y is moved down by half the capitals' height and
    // up by the baseline's depth. At size 10, with y = 20 and a baseline at 9, that is 20 + 3.645
    // - 9 = 14.645, rounded to 15 to stay on whole pixels.
    cairo_move_to(cr, std::round(gauche), std::round(y + hautCapitales / 2.0 - ligneDeBase));
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

double largeurTexte(const std::string& s, const StyleTexte& style)
{
    // Measuring needs a context but paints nothing, so a one-pixel surface will do.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = mise(cr, s, style);
    PangoRectangle logique;
    pango_layout_get_pixel_extents(layout, nullptr, &logique);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return logique.width - style.espacement;
}

bool policeDisponible(std::string& famille)
{
    PangoFontMap* carte = pango_cairo_font_map_get_default();
    PangoContext* contexte = pango_font_map_create_context(carte);
    PangoFontDescription* demande = pango_font_description_from_string(kFamille);
    // Pango may answer with a substitute when the family is missing, so getting a font proves
    // nothing; the family of the font found is compared instead, and handed back in famille.
    PangoFont* police = pango_font_map_load_font(carte, contexte, demande);
    famille.clear();
    if (police)
    {
        PangoFontDescription* trouvee = pango_font_describe(police);
        const char* nom = pango_font_description_get_family(trouvee);
        // Copied before trouvee is freed, because the name belongs to that description.
        famille = nom ? nom : "";
        pango_font_description_free(trouvee);
        g_object_unref(police);
    }
    pango_font_description_free(demande);
    g_object_unref(contexte);
    return famille == kFamille;
}
