// Draws every picture of the editor's skin and writes them, with the list
// that names them by resource id, into the given folder:
//
//   tarvo-skin <skin folder> [<preview.png>]
//
// The optional second file is the front panel with every control composited
// at its place: each control's first frame, but the pitch bend in the middle,
// the faders at three quarters and a diagonal band routing on the matrix.
//
// Everything is drawn with cairo and pango in Liberation Sans, at fixed
// rendering settings, so a second run writes the same bytes.
#include "gui/DispositionEditeur.h"
#include "tools/ImageSkin.h"
#include "tools/ToileSkin.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr double kPi = 3.14159265358979323846;

// The palette: a dark warm graphite case, cream lettering, amber light.
constexpr Couleur kFace = rgb(27, 26, 25);   // between the plates
constexpr Couleur kPlaque = rgb(52, 50, 47); // the plates the controls stand on
constexpr Couleur kReflet = rgb(78, 75, 70); // a plate's lit edge
constexpr Couleur kOmbre = rgb(22, 21, 20);  // a plate's shaded edge
constexpr Couleur kBarre = rgb(20, 19, 18);  // the top bar
constexpr Couleur kLibelle = rgb(218, 211, 196);
constexpr Couleur kLibelleDoux = rgb(160, 154, 142);
constexpr Couleur kTitre = rgb(238, 172, 70);
constexpr Couleur kAmbre = rgb(255, 170, 48);
constexpr Couleur kAmbreEteint = rgb(78, 56, 30);
constexpr Couleur kEcran = rgb(14, 15, 14);
constexpr Couleur kFente = rgb(16, 15, 14);       // the recesses of faders and wheels
constexpr Couleur kPanneau = rgb(40, 38, 36);     // the hidden panels and dialogs
constexpr Couleur kBouton = rgb(62, 60, 56);      // the face of a panel button
constexpr Couleur kPiedAPropos = rgb(58, 56, 53); // the about panel's footer with the version
constexpr Couleur kIvoire = rgb(236, 229, 212);

StyleTexte style(double taille, const Couleur& c, bool gras = true, double espacement = 0.0)
{
    StyleTexte s;
    s.taille = taille;
    s.couleur = c;
    s.gras = gras;
    s.espacement = espacement;
    return s;
}

const StyleTexte kStyleLibelle = style(9.5, kLibelle);
const StyleTexte kStylePosition = style(9, kLibelleDoux);
const StyleTexte kStyleTitre = style(10.5, kTitre, true, 0.8);

// ---------------------------------------------------------------------------
// The pictures to write.

struct Sortie
{
    bool bmp = false;
    std::string fichier;
    CImageSkin image;
};

class CCatalogue
{
public:
    void ajouter(int id, bool bmp, const std::string& fichier, const CImageSkin& image)
    {
        sorties[id] = {bmp, fichier, image};
    }
    const CImageSkin& image(int id) const { return sorties.at(id).image; }
    const std::map<int, Sortie>& tout() const { return sorties; }

private:
    std::map<int, Sortie> sorties;
};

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

// ---------------------------------------------------------------------------
// Knobs. A knob turns from seven o'clock (value 0) to five o'clock (value 1);
// the light comes from the upper left and does not turn with it.

constexpr double kCourseDebut = -135.0;
constexpr double kCourseFin = 135.0;

double angleCourse(double valeur)
{
    return radians(kCourseDebut + (kCourseFin - kCourseDebut) * valeur);
}

void dessinerBouton(cairo_t* cr, double cx, double cy, double rayon, double angle, bool ombre)
{
    if (ombre)
    {
        cairo_pattern_t* p =
            cairo_pattern_create_radial(cx + 1, cy + 2, rayon - 2, cx + 1, cy + 2, rayon + 2.5);
        cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.55);
        cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
        cairo_set_source(cr, p);
        disque(cr, cx + 1, cy + 2, rayon + 2.5);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // The skirt: a dark ring with fine knurls.
    couleur(cr, rgb(24, 23, 22));
    disque(cr, cx, cy, rayon);
    cairo_fill(cr);
    cairo_save(cr);
    disque(cr, cx, cy, rayon - 0.6);
    cairo_clip(cr);
    const int crans = static_cast<int>(rayon * 2.2);
    for (int i = 0; i < crans; ++i)
    {
        const double a = angle + 2 * kPi * i / crans;
        const double eclairage = 0.5 + 0.5 * std::cos(a + radians(45));
        couleur(cr, melange(rgb(30, 29, 28), rgb(92, 89, 84), eclairage));
        cairo_set_line_width(cr, 1.0);
        cairo_move_to(cr, cx + dx(a) * (rayon * 0.78), cy + dy(a) * (rayon * 0.78));
        cairo_line_to(cr, cx + dx(a) * rayon, cy + dy(a) * rayon);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // The cap, lit from the upper left.
    const double rc = rayon * 0.74;
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - rc, cy - rc, cx + rc, cy + rc);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.36, 0.35, 0.33);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.10, 0.10, 0.095);
    cairo_set_source(cr, p);
    disque(cr, cx, cy, rc);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    p = cairo_pattern_create_radial(cx - rc * 0.35, cy - rc * 0.45, 0, cx, cy, rc);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.16);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    disque(cr, cx, cy, rc);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    couleur(cr, rgb(12, 12, 11), 0.9);
    cairo_set_line_width(cr, 0.8);
    disque(cr, cx, cy, rc);
    cairo_stroke(cr);
    // The pointer: a cream line from the middle to the skirt.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    couleur(cr, kIvoire);
    cairo_set_line_width(cr, std::max(2.0, rayon * 0.14));
    cairo_move_to(cr, cx + dx(angle) * rayon * 0.25, cy + dy(angle) * rayon * 0.25);
    cairo_line_to(cr, cx + dx(angle) * (rayon - 1.6), cy + dy(angle) * (rayon - 1.6));
    cairo_stroke(cr);
}

// The 64 frames of a knob: frame 0 at the start of the travel, frame 63 at
// its end.
CImageSkin bandeBouton(int largeur, int hauteur, double cx, double cy, double rayon, bool ombre)
{
    return bande(largeur, hauteur, 64, kPlaque,
                 [&](cairo_t* cr, int k)
                 { dessinerBouton(cr, cx, cy, rayon, angleCourse(k / 63.0), ombre); });
}

// The outer ring of a two-ring knob: six positions around the inner knob,
// whose middle stays transparent.
constexpr double kBagueInterieur = 18.0;
constexpr double kBagueExterieur = 24.0;

double angleBague(int position)
{
    return radians(-125.0 + 250.0 * position / 5.0);
}

CImageSkin bandeBague(double cx, double cy)
{
    return bande(
        74, 73, 6, kPlaque,
        [&](cairo_t* cr, int k)
        {
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            disque(cr, cx, cy, kBagueExterieur);
            disque(cr, cx, cy, kBagueInterieur);
            cairo_pattern_t* p = cairo_pattern_create_linear(cx - 26, cy - 26, cx + 26, cy + 26);
            cairo_pattern_add_color_stop_rgb(p, 0, 0.30, 0.29, 0.27);
            cairo_pattern_add_color_stop_rgb(p, 1, 0.09, 0.085, 0.08);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
            // Grip notches all round, the light fixed.
            for (int i = 0; i < 24; ++i)
            {
                const double a = angleBague(k) + 2 * kPi * i / 24;
                couleur(cr, rgb(14, 14, 13), 0.8);
                cairo_set_line_width(cr, 1.2);
                cairo_move_to(cr, cx + dx(a) * (kBagueExterieur - 2.5), cy + dy(a) * (kBagueExterieur - 2.5));
                cairo_line_to(cr, cx + dx(a) * (kBagueExterieur - 0.3), cy + dy(a) * (kBagueExterieur - 0.3));
                cairo_stroke(cr);
            }
            couleur(cr, rgb(10, 10, 9));
            cairo_set_line_width(cr, 0.8);
            disque(cr, cx, cy, kBagueExterieur - 0.4);
            cairo_stroke(cr);
            // The index: an amber wedge on the ring.
            const double a = angleBague(k);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            couleur(cr, kAmbre);
            cairo_set_line_width(cr, 3.0);
            cairo_move_to(cr, cx + dx(a) * (kBagueInterieur + 1.2), cy + dy(a) * (kBagueInterieur + 1.2));
            cairo_line_to(cr, cx + dx(a) * (kBagueExterieur - 1.2), cy + dy(a) * (kBagueExterieur - 1.2));
            cairo_stroke(cr);
        });
}

// A pitch or modulation wheel turning in its slot: ribs roll past and the
// white mark climbs from the bottom (value 0) to the top (value 1).
CImageSkin bandeMolette()
{
    constexpr double cx = 16.0;
    constexpr double cy = 42.0;
    constexpr double demiLargeur = 8.0;
    constexpr double rayon = 32.0;
    return bande(48, 79, 64, kFente,
                 [&](cairo_t* cr, int k)
                 {
                     const double v = k / 63.0;
                     const double gauche = cx - demiLargeur;
                     const double haut = cy - rayon;
                     // The drum, shaded as a cylinder lying across the slot.
                     cairo_pattern_t* p = cairo_pattern_create_linear(0, haut, 0, cy + rayon);
                     cairo_pattern_add_color_stop_rgb(p, 0.0, 0.05, 0.05, 0.05);
                     cairo_pattern_add_color_stop_rgb(p, 0.35, 0.24, 0.235, 0.22);
                     cairo_pattern_add_color_stop_rgb(p, 0.5, 0.30, 0.29, 0.27);
                     cairo_pattern_add_color_stop_rgb(p, 1.0, 0.04, 0.04, 0.04);
                     cairo_set_source(cr, p);
                     rectangleArrondi(cr, gauche, haut, 2 * demiLargeur, 2 * rayon, 2.5);
                     cairo_fill(cr);
                     cairo_pattern_destroy(p);
                     cairo_save(cr);
                     rectangleArrondi(cr, gauche, haut, 2 * demiLargeur, 2 * rayon, 2.5);
                     cairo_clip(cr);
                     const double rotation = radians((v - 0.5) * 140.0);
                     for (int i = -12; i <= 12; ++i)
                     {
                         const double a = rotation + radians(i * 9.0);
                         if (std::fabs(a) >= radians(86))
                             continue;
                         const double y = cy - rayon * std::sin(a);
                         couleur(cr, rgb(8, 8, 8), 0.75 * std::cos(a));
                         cairo_set_line_width(cr, 1.0);
                         cairo_move_to(cr, gauche + 1, y);
                         cairo_line_to(cr, gauche + 2 * demiLargeur - 1, y);
                         cairo_stroke(cr);
                     }
                     const double ym = cy - rayon * std::sin(rotation);
                     couleur(cr, kIvoire);
                     cairo_rectangle(cr, gauche + 1, ym - 1.5, 2 * demiLargeur - 2, 3);
                     cairo_fill(cr);
                     cairo_restore(cr);
                 });
}

// ---------------------------------------------------------------------------
// Fader, meters.

constexpr int kFaderLargeur = 23;
constexpr int kFaderHauteur = 78;
constexpr int kRainureX = 8;   // the slot's middle, from the track's left
constexpr int kColonneVu = 16; // where the band meter sits on the track
constexpr int kSegments = 25;
constexpr int kPasVu = 3;            // rows between two segments
constexpr int kDecalageCapuchon = 7; // the cap's picture starts 7 pixels left of the track

const Couleur kSegmentsVu[4] = {rgb(38, 29, 21), rgb(128, 80, 28), rgb(200, 124, 36), rgb(255, 184, 64)};

void dessinerRainure(cairo_t* cr)
{
    // Scale marks every tenth of the travel, left of the slot.
    for (int i = 0; i <= 10; ++i)
    {
        const double y = 4 + 7 * i + 0.5;
        couleur(cr, i % 5 == 0 ? kLibelle : kLibelleDoux, i % 5 == 0 ? 0.8 : 0.5);
        cairo_set_line_width(cr, 1.0);
        cairo_move_to(cr, 1, y);
        cairo_line_to(cr, i % 5 == 0 ? 5 : 4, y);
        cairo_stroke(cr);
    }
    couleur(cr, kFente);
    cairo_rectangle(cr, kRainureX - 1, 3, 3, 72);
    cairo_fill(cr);
    couleur(cr, kReflet, 0.6);
    cairo_rectangle(cr, kRainureX + 2, 3, 1, 72);
    cairo_fill(cr);
    // The meter's column: dark, with every segment unlit.
    couleur(cr, kEcran);
    cairo_rectangle(cr, kColonneVu, 1, 7, 76);
    cairo_fill(cr);
    for (int i = 0; i < kSegments; ++i)
    {
        // The meter stands 2 rows below the track's top and draws its
        // segments 2 rows above its own: segment i's bar is 3 rows into its
        // picture.
        const int y = (kSegments - 1 - i) * kPasVu + 3;
        couleur(cr, kSegmentsVu[0]);
        cairo_rectangle(cr, kColonneVu + 1, y, 5, 2);
        cairo_fill(cr);
    }
}

CImageSkin pisteFader()
{
    return opaque(kFaderLargeur, kFaderHauteur,
                  [](cairo_t* cr)
                  {
                      remplir(cr, kPlaque);
                      dessinerRainure(cr);
                  });
}

CImageSkin capuchonFader()
{
    CToileSkin toile(32, 18);
    cairo_t* cr = toile.cr();
    // The cap straddles the slot: 15 pixels wide, its middle on the slot.
    const double gauche = kDecalageCapuchon + kRainureX - 7;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 1, 0, 17);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.42, 0.41, 0.39);
    cairo_pattern_add_color_stop_rgb(p, 0.45, 0.20, 0.195, 0.185);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.16, 0.155, 0.15);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.30, 0.29, 0.28);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, gauche, 1, 15, 16);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    couleur(cr, rgb(10, 10, 10));
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, gauche + 0.5, 1.5, 14, 15);
    cairo_stroke(cr);
    couleur(cr, kIvoire);
    cairo_rectangle(cr, gauche + 1, 8, 13, 2);
    cairo_fill(cr);
    return toile.incrustee(kPlaque);
}

// One meter segment: a bar in the lower half, since each segment's upper
// half lies under the next one up.
CImageSkin segmentVu(int niveau)
{
    CImageSkin image(7, 6, kCouleurTransparente);
    for (int y = 3; y <= 4; ++y)
        for (int x = 1; x <= 5; ++x)
            image.setPixel(x, y, enEntier(kSegmentsVu[niveau]));
    return image;
}

CImageSkin fondVu()
{
    return opaque(7, 78,
                  [](cairo_t* cr)
                  {
                      remplir(cr, kEcran);
                      for (int i = 0; i < kSegments; ++i)
                      {
                          couleur(cr, kSegmentsVu[0]);
                          cairo_rectangle(cr, 1, (kSegments - 1 - i) * kPasVu + 1, 5, 2);
                          cairo_fill(cr);
                      }
                  });
}

// The needle meter: 64 frames, frame d for levels from threshold d up.
const double kSeuilsAiguille[64] = {
    -100, -80,   -60, -55,   -50,  -45,   -40,  -35,   -30,  -25,   -21,  -20,  -19,  -18,  -17,  -16,
    -15,  -14,   -13, -12,   -11,  -10,   -9,   -8,    -7,   -6,    -5.5, -5,   -4.5, -4,   -3.5, -3,
    -2.5, -2.25, -2,  -1.75, -1.5, -1.25, -1,   -0.75, -0.5, -0.25, 0,    0.25, 0.5,  0.75, 1,    1.25,
    1.5,  1.75,  2,   2.25,  2.5,  3,     3.25, 3.5,   3.75, 4,     4.25, 4.5,  4.75, 5,    5.5,  6};

constexpr double kPivotX = 51.5;
constexpr double kPivotY = 86.0;

double angleAiguille(int image)
{
    return radians(-44.0 + 88.0 * image / 63.0);
}

int imageSeuil(double db)
{
    for (int i = 0; i < 64; ++i)
        if (kSeuilsAiguille[i] == db)
            return i;
    return -1;
}

CImageSkin cadranAiguille()
{
    CToileSkin toile(103, 84);
    cairo_t* cr = toile.cr();
    cairo_pattern_t* p = cairo_pattern_create_radial(kPivotX, 30, 5, kPivotX, 40, 70);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.96, 0.88, 0.70);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.78, 0.66, 0.46);
    cairo_set_source(cr, p);
    rectangleArrondi(cr, 1, 1, 101, 82, 5);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    couleur(cr, rgb(10, 10, 9));
    cairo_set_line_width(cr, 1.2);
    rectangleArrondi(cr, 1.6, 1.6, 99.8, 80.8, 4.5);
    cairo_stroke(cr);
    // The red zone above 0 dB.
    const int zero = imageSeuil(0);
    cairo_set_line_width(cr, 4);
    couleur(cr, rgb(196, 40, 24));
    cairo_arc(cr, kPivotX, kPivotY, 68, angleAiguille(zero) - kPi / 2, angleAiguille(63) - kPi / 2);
    cairo_stroke(cr);
    couleur(cr, rgb(40, 30, 20));
    cairo_set_line_width(cr, 1);
    cairo_arc(cr, kPivotX, kPivotY, 66, angleAiguille(0) - kPi / 2, angleAiguille(zero) - kPi / 2);
    cairo_stroke(cr);
    // A mark at every labelled threshold and a small one at the others.
    const double marques[] = {-40, -30, -20, -15, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6};
    for (double db : marques)
    {
        const double a = angleAiguille(imageSeuil(db));
        const bool grande = db == -20 || db == -10 || db == -3 || db == 0 || db == 3 || db == 6;
        couleur(cr, db > 0 ? rgb(150, 24, 14) : rgb(40, 30, 20));
        cairo_set_line_width(cr, grande ? 1.4 : 1.0);
        cairo_move_to(cr, kPivotX + dx(a) * 66, kPivotY + dy(a) * 66);
        cairo_line_to(cr, kPivotX + dx(a) * (grande ? 73 : 70), kPivotY + dy(a) * (grande ? 73 : 70));
        cairo_stroke(cr);
    }
    const struct
    {
        double db;
        const char* texte;
    } chiffres[] = {{-20, "20"}, {-10, "10"}, {-3, "3"}, {0, "0"}, {3, "+3"}, {6, "+6"}};
    for (const auto& c : chiffres)
    {
        const double a = angleAiguille(imageSeuil(c.db));
        texte(cr, c.texte, style(9, c.db > 0 ? rgb(160, 26, 16) : rgb(40, 30, 20)), kPivotX + dx(a) * 57,
              kPivotY + dy(a) * 57);
    }
    texte(cr, "dB", style(9, rgb(40, 30, 20)), kPivotX, 47);
    texte(cr, "INPUT", style(9, rgb(110, 88, 60), true, 1.0), kPivotX, 61);
    // The pivot's cover along the bottom edge.
    cairo_save(cr);
    rectangleArrondi(cr, 1, 1, 101, 82, 5);
    cairo_clip(cr);
    couleur(cr, rgb(26, 24, 22));
    cairo_arc(cr, kPivotX, 86, 14, kPi, 2 * kPi);
    cairo_close_path(cr);
    cairo_fill(cr);
    couleur(cr, rgb(80, 76, 70));
    cairo_set_line_width(cr, 1);
    cairo_arc(cr, kPivotX, 86, 13.5, kPi * 1.1, kPi * 1.6);
    cairo_stroke(cr);
    cairo_restore(cr);
    return toile.incrustee(kPlaque);
}

CImageSkin bandeAiguille(const CImageSkin& cadran)
{
    std::vector<CImageSkin> images;
    for (int k = 0; k < 64; ++k)
    {
        CToileSkin toile(103, 84);
        cairo_t* cr = toile.cr();
        cairo_rectangle(cr, 2, 2, 99, 80);
        cairo_clip(cr);
        const double a = angleAiguille(k);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        couleur(cr, rgb(20, 16, 12));
        cairo_set_line_width(cr, 1.3);
        cairo_move_to(cr, kPivotX + dx(a) * 14, kPivotY + dy(a) * 14);
        cairo_line_to(cr, kPivotX + dx(a) * 74, kPivotY + dy(a) * 74);
        cairo_stroke(cr);
        images.push_back(toile.incrusteeSur(cadran));
    }
    return CImageSkin::empiler(images);
}

// ---------------------------------------------------------------------------
// Switches, lamps, buttons.

// A toggle lever seen from the front, its nut at (21, 20): `position` -1 up,
// 0 in the middle (pointing at the player), 1 down.
void dessinerLevier(cairo_t* cr, int position)
{
    const double cx = 21.0;
    const double cy = 20.0;
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - 8, cy - 8, cx + 8, cy + 8);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.62, 0.61, 0.58);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.16, 0.16, 0.15);
    cairo_set_source(cr, p);
    cairo_new_sub_path(cr);
    for (int i = 0; i < 6; ++i)
    {
        const double a = radians(30 + 60 * i);
        cairo_line_to(cr, cx + 7.5 * dx(a), cy + 7.5 * dy(a));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    couleur(cr, rgb(12, 12, 12));
    disque(cr, cx, cy, 4.2);
    cairo_fill(cr);
    if (position == 0)
    {
        p = cairo_pattern_create_radial(cx - 1.2, cy - 1.2, 0.5, cx, cy, 4);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.98, 0.97, 0.94);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.45, 0.44, 0.42);
        cairo_set_source(cr, p);
        disque(cr, cx, cy, 3.6);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        return;
    }
    const double bout = cy + position * 14.0;
    // The bat: a chrome rod widening to a ball.
    p = cairo_pattern_create_linear(cx - 3, 0, cx + 3, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.45, 0.44, 0.42);
    cairo_pattern_add_color_stop_rgb(p, 0.4, 0.97, 0.96, 0.93);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.30, 0.29, 0.28);
    cairo_set_source(cr, p);
    cairo_move_to(cr, cx - 2.0, cy);
    cairo_line_to(cr, cx - 2.8, bout);
    cairo_line_to(cr, cx + 2.8, bout);
    cairo_line_to(cr, cx + 2.0, cy);
    cairo_close_path(cr);
    cairo_fill(cr);
    disque(cr, cx, bout, 3.4);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    couleur(cr, rgb(12, 12, 12), 0.6);
    cairo_set_line_width(cr, 0.7);
    disque(cr, cx, bout, 3.4);
    cairo_stroke(cr);
}

// The strips of position switches run backwards: frame 0 is the top.
CImageSkin bandeLevier(int positions)
{
    return bande(42, 40, positions, kPlaque,
                 [positions](cairo_t* cr, int k)
                 { dessinerLevier(cr, positions == 2 ? (k == 0 ? -1 : 1) : k - 1); });
}

// The four-position selector: a block in a slot, frame 0 at the top.
CImageSkin bandeSelecteur()
{
    return bande(15, 44, 4, kPlaque,
                 [](cairo_t* cr, int k)
                 {
                     couleur(cr, kFente);
                     rectangleArrondi(cr, 4, 1.5, 7, 41, 3);
                     cairo_fill(cr);
                     couleur(cr, kReflet, 0.7);
                     cairo_set_line_width(cr, 1);
                     rectangleArrondi(cr, 3.5, 1, 8, 42, 3.5);
                     cairo_stroke(cr);
                     const double y = 7 + 10 * k;
                     cairo_pattern_t* p = cairo_pattern_create_linear(0, y - 4, 0, y + 4);
                     cairo_pattern_add_color_stop_rgb(p, 0, 0.80, 0.79, 0.76);
                     cairo_pattern_add_color_stop_rgb(p, 1, 0.30, 0.29, 0.28);
                     cairo_set_source(cr, p);
                     rectangleArrondi(cr, 2, y - 4, 11, 8, 1.5);
                     cairo_fill(cr);
                     cairo_pattern_destroy(p);
                     couleur(cr, kAmbre);
                     cairo_rectangle(cr, 3, y - 0.5, 9, 1.2);
                     cairo_fill(cr);
                 });
}

void dessinerLampe(cairo_t* cr, double cx, double cy, bool allumee)
{
    couleur(cr, rgb(14, 14, 13));
    disque(cr, cx, cy, 7);
    cairo_fill(cr);
    couleur(cr, kReflet);
    cairo_set_line_width(cr, 1);
    cairo_arc(cr, cx, cy, 6.8, radians(135), radians(315));
    cairo_stroke(cr);
    if (allumee)
    {
        cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, 3, cx, cy, 11.5);
        cairo_pattern_add_color_stop_rgba(halo, 0, 1.0, 0.67, 0.2, 0.55);
        cairo_pattern_add_color_stop_rgba(halo, 1, 1.0, 0.67, 0.2, 0);
        cairo_set_source(cr, halo);
        disque(cr, cx, cy, 11.5);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - 1.5, cy - 1.5, 0.5, cx, cy, 5);
    if (allumee)
    {
        cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.96, 0.80);
        cairo_pattern_add_color_stop_rgb(p, 0.5, 1.0, 0.67, 0.19);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.80, 0.42, 0.08);
    }
    else
    {
        cairo_pattern_add_color_stop_rgb(p, 0, 0.45, 0.34, 0.22);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.20, 0.14, 0.08);
    }
    cairo_set_source(cr, p);
    disque(cr, cx, cy, 4.8);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

CImageSkin bandeLampe()
{
    return bande(25, 25, 2, kPlaque, [](cairo_t* cr, int k) { dessinerLampe(cr, 12.5, 12.5, k == 1); });
}

enum class EtatBouton
{
    Repos,
    Enfonce,
    Allume
};

// A rectangular push button with a lettered face.
void dessinerTouche(cairo_t* cr, double x, double y, double l, double h, EtatBouton etat,
                    const std::string& lettres, double taille, bool attenue = false)
{
    couleur(cr, rgb(8, 8, 8));
    rectangleArrondi(cr, x, y, l, h, 3);
    cairo_fill(cr);
    const bool enfonce = etat == EtatBouton::Enfonce;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    if (enfonce)
    {
        cairo_pattern_add_color_stop_rgb(p, 0, 0.13, 0.125, 0.12);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.24, 0.23, 0.22);
    }
    else
    {
        cairo_pattern_add_color_stop_rgb(p, 0, 0.36, 0.35, 0.33);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.18, 0.175, 0.165);
    }
    cairo_set_source(cr, p);
    rectangleArrondi(cr, x + 1, y + 1, l - 2, h - 2, 2.2);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Couleur c = etat == EtatBouton::Allume ? kAmbre : (enfonce ? rgb(244, 200, 130) : kLibelle);
    if (attenue)
        c = melange(c, rgb(40, 38, 36), 0.5);
    const double decalage = attenue ? -4.0 : 0.0; // room for the padlock
    texte(cr, lettres, style(taille, c), x + l / 2 + decalage, y + h / 2 + (enfonce ? 1 : 0));
    if (etat == EtatBouton::Allume)
    {
        couleur(cr, kAmbre);
        cairo_rectangle(cr, x + l / 2 - 5, y + h - 4, 10, 1.5);
        cairo_fill(cr);
    }
}

// Three frames: at rest, pressed (while a click is held), on.
CImageSkin bandeInterrupteur(int largeur, int hauteur, const std::string& lettres, double taille,
                             const Couleur& fond)
{
    return bande(largeur, hauteur, 3, fond,
                 [&](cairo_t* cr, int k)
                 {
                     const EtatBouton etats[3] = {EtatBouton::Repos, EtatBouton::Enfonce, EtatBouton::Allume};
                     dessinerTouche(cr, 1, 1, largeur - 2, hauteur - 2, etats[k], lettres, taille);
                 });
}

// A kick button: released, pressed, and pressed again as its third frame.
CImageSkin bandeKick(int largeur, int hauteur, const std::string& lettres, double taille, const Couleur& fond,
                     bool variante)
{
    return bande(largeur, hauteur, 3, fond,
                 [&](cairo_t* cr, int k)
                 {
                     dessinerTouche(cr, 1, 1, largeur - 2, hauteur - 2,
                                    k == 0 ? EtatBouton::Repos : EtatBouton::Enfonce, lettres, taille,
                                    variante);
                     if (variante)
                     {
                         // The factory preset's padlock: it cannot be saved over.
                         const double x = largeur - 8.0;
                         const double y = hauteur / 2.0 - 1 + (k == 0 ? 0 : 1);
                         couleur(cr, kAmbre);
                         cairo_rectangle(cr, x - 3, y, 6, 5);
                         cairo_fill(cr);
                         cairo_set_line_width(cr, 1.2);
                         cairo_arc(cr, x, y, 2.2, kPi, 2 * kPi);
                         cairo_stroke(cr);
                     }
                 });
}

// The corner switch that opens a section's details: off, two pressed
// looks, on.
CImageSkin bandeCoin()
{
    return bande(15, 15, 4, kPlaque,
                 [](cairo_t* cr, int k)
                 {
                     const bool enfonce = k == 1 || k == 2;
                     couleur(cr, rgb(10, 10, 10));
                     rectangleArrondi(cr, 1, 1, 13, 13, 2.5);
                     cairo_fill(cr);
                     couleur(cr, enfonce ? rgb(30, 29, 28) : rgb(64, 62, 58));
                     rectangleArrondi(cr, 2, 2, 11, 11, 1.8);
                     cairo_fill(cr);
                     const bool allume = k >= 2;
                     couleur(cr, allume ? kAmbre : rgb(150, 120, 80));
                     const double d = enfonce ? 0.5 : 0.0;
                     cairo_move_to(cr, 11 + d, 5 + d);
                     cairo_line_to(cr, 11 + d, 11 + d);
                     cairo_line_to(cr, 5 + d, 11 + d);
                     cairo_close_path(cr);
                     cairo_fill(cr);
                 });
}

// A round push button: at rest, pressed, on.
CImageSkin bandeBoutonRond()
{
    return bande(25, 24, 3, kPlaque,
                 [](cairo_t* cr, int k)
                 {
                     couleur(cr, rgb(10, 10, 10));
                     disque(cr, 12.5, 12, 10);
                     cairo_fill(cr);
                     cairo_pattern_t* p = cairo_pattern_create_linear(0, 3, 0, 21);
                     const double haut = k == 1 ? 0.14 : 0.38;
                     const double bas = k == 1 ? 0.26 : 0.16;
                     cairo_pattern_add_color_stop_rgb(p, 0, haut, haut * 0.97, haut * 0.92);
                     cairo_pattern_add_color_stop_rgb(p, 1, bas, bas * 0.97, bas * 0.92);
                     cairo_set_source(cr, p);
                     disque(cr, 12.5, 12, 8.5);
                     cairo_fill(cr);
                     cairo_pattern_destroy(p);
                     couleur(cr, k == 2 ? kAmbre : kAmbreEteint);
                     disque(cr, 12.5, 12, 2.5);
                     cairo_fill(cr);
                 });
}

// The close button of the panels: a cross.
CImageSkin bandeFermer()
{
    return bande(29, 23, 3, kPanneau,
                 [](cairo_t* cr, int k)
                 {
                     dessinerTouche(cr, 3, 2, 23, 19, k == 0 ? EtatBouton::Repos : EtatBouton::Enfonce, "",
                                    9);
                     const double d = k == 0 ? 0 : 0.5;
                     couleur(cr, k == 0 ? kLibelle : kAmbre);
                     cairo_set_line_width(cr, 1.8);
                     cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                     cairo_move_to(cr, 11 + d, 8 + d);
                     cairo_line_to(cr, 18 + d, 15 + d);
                     cairo_move_to(cr, 18 + d, 8 + d);
                     cairo_line_to(cr, 11 + d, 15 + d);
                     cairo_stroke(cr);
                 });
}

// A dialog button's rim around an open face: the dialog letters the button's
// name on its own face, which shows through.
constexpr int kDialogueBoutonL = 69;
constexpr int kDialogueBoutonH = 21;

void dessinerCadreDialogue(cairo_t* cr, bool enfonce)
{
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    rectangleArrondi(cr, 1, 1, kDialogueBoutonL - 2, kDialogueBoutonH - 2, 3.5);
    cairo_rectangle(cr, 4, 4, kDialogueBoutonL - 8, kDialogueBoutonH - 8);
    couleur(cr, rgb(8, 8, 8));
    cairo_fill(cr);
    couleur(cr, enfonce ? kAmbre : rgb(112, 107, 99));
    cairo_rectangle(cr, 2, 2, kDialogueBoutonL - 4, 1);
    cairo_rectangle(cr, 2, 3, 1, kDialogueBoutonH - 5);
    cairo_fill(cr);
    couleur(cr, enfonce ? rgb(170, 100, 30) : rgb(30, 29, 27));
    cairo_rectangle(cr, 2, kDialogueBoutonH - 3, kDialogueBoutonL - 4, 1);
    cairo_rectangle(cr, kDialogueBoutonL - 3, 3, 1, kDialogueBoutonH - 5);
    cairo_fill(cr);
}

CImageSkin bandeBoutonDialogue()
{
    return bande(kDialogueBoutonL, kDialogueBoutonH, 3, kPanneau,
                 [](cairo_t* cr, int k) { dessinerCadreDialogue(cr, k != 0); });
}

CImageSkin bandeAnnuler()
{
    return bande(kDialogueBoutonL, kDialogueBoutonH, 3, kPanneau,
                 [](cairo_t* cr, int k)
                 {
                     couleur(cr, kBouton);
                     cairo_rectangle(cr, 4, 4, kDialogueBoutonL - 8, kDialogueBoutonH - 8);
                     cairo_fill(cr);
                     texte(cr, "Cancel", style(10, k == 0 ? kLibelle : kAmbre), kDialogueBoutonL / 2.0,
                           kDialogueBoutonH / 2.0);
                     dessinerCadreDialogue(cr, k != 0);
                 });
}

// The face of a dialog button, lettered, where its rim will stand.
void faceBoutonDialogue(cairo_t* cr, int x, int y, const std::string& nom)
{
    couleur(cr, kBouton);
    cairo_rectangle(cr, x + 4, y + 4, kDialogueBoutonL - 8, kDialogueBoutonH - 8);
    cairo_fill(cr);
    texte(cr, nom, style(10, kLibelle), x + kDialogueBoutonL / 2.0, y + kDialogueBoutonH / 2.0);
}

// ---------------------------------------------------------------------------
// Menus, fields, the value pop-up.

// A menu button: closed, open, pressed.
CImageSkin boutonMenu(int largeur, int hauteur, const std::string& nom, bool ouvert, const Couleur& fond,
                      double taille = 10)
{
    return opaque(largeur, hauteur,
                  [&](cairo_t* cr)
                  {
                      remplir(cr, fond);
                      couleur(cr, rgb(6, 6, 6));
                      rectangleArrondi(cr, 0.5, 0.5, largeur - 1, hauteur - 1, 3);
                      cairo_fill(cr);
                      cairo_pattern_t* p = cairo_pattern_create_linear(0, 1, 0, hauteur - 1);
                      const double haut = ouvert ? 0.12 : 0.33;
                      const double bas = ouvert ? 0.20 : 0.16;
                      cairo_pattern_add_color_stop_rgb(p, 0, haut, haut * 0.97, haut * 0.92);
                      cairo_pattern_add_color_stop_rgb(p, 1, bas, bas * 0.97, bas * 0.92);
                      cairo_set_source(cr, p);
                      rectangleArrondi(cr, 1.5, 1.5, largeur - 3, hauteur - 3, 2.2);
                      cairo_fill(cr);
                      cairo_pattern_destroy(p);
                      const Couleur c = ouvert ? kAmbre : kLibelle;
                      const double fleche = hauteur >= 20 ? 3.5 : 2.5;
                      const double xf = largeur - 4 - 2 * fleche;
                      texte(cr, nom, style(taille, c), (xf - 1) / 2.0 + 1, hauteur / 2.0, Alignement::Centre);
                      couleur(cr, c);
                      cairo_move_to(cr, xf, hauteur / 2.0 - fleche / 2);
                      cairo_line_to(cr, xf + 2 * fleche, hauteur / 2.0 - fleche / 2);
                      cairo_line_to(cr, xf + fleche, hauteur / 2.0 + fleche / 2 + 0.5);
                      cairo_close_path(cr);
                      cairo_fill(cr);
                  });
}

// A sunken field for a text.
CImageSkin champ(int largeur, int hauteur, const Couleur& fond, const Couleur& interieur)
{
    return opaque(largeur, hauteur,
                  [&](cairo_t* cr)
                  {
                      remplir(cr, fond);
                      couleur(cr, interieur);
                      cairo_rectangle(cr, 0, 0, largeur, hauteur);
                      cairo_fill(cr);
                      couleur(cr, rgb(0, 0, 0), 0.55);
                      cairo_rectangle(cr, 0, 0, largeur, 1);
                      cairo_rectangle(cr, 0, 0, 1, hauteur);
                      cairo_fill(cr);
                      couleur(cr, rgb(255, 255, 255), 0.12);
                      cairo_rectangle(cr, 0, hauteur - 1, largeur, 1);
                      cairo_rectangle(cr, largeur - 1, 0, 1, hauteur);
                      cairo_fill(cr);
                  });
}

// The value pop-up's backdrop: its text runs in the upper 13 rows.
CImageSkin fondPopUp(int largeur)
{
    return opaque(largeur, 23,
                  [largeur](cairo_t* cr)
                  {
                      remplir(cr, rgb(10, 10, 10));
                      cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 23);
                      cairo_pattern_add_color_stop_rgb(p, 0, 0.17, 0.16, 0.15);
                      cairo_pattern_add_color_stop_rgb(p, 1, 0.08, 0.08, 0.075);
                      cairo_set_source(cr, p);
                      cairo_rectangle(cr, 1, 1, largeur - 2, 21);
                      cairo_fill(cr);
                      cairo_pattern_destroy(p);
                      couleur(cr, kAmbre);
                      cairo_rectangle(cr, 0, 0, largeur, 1);
                      cairo_rectangle(cr, 0, 22, largeur, 1);
                      cairo_rectangle(cr, 0, 0, 1, 23);
                      cairo_rectangle(cr, largeur - 1, 0, 1, 23);
                      cairo_fill(cr);
                      couleur(cr, kAmbre, 0.35);
                      cairo_rectangle(cr, 6, 16, largeur - 12, 1);
                      cairo_fill(cr);
                  });
}

// ---------------------------------------------------------------------------
// The keyboard: 22 white keys 17 wide from x = 3, 65 high from y = 4 (the
// picture stops at row 63 and column 373), black keys 8 x 36 over the
// notches of their neighbours.

constexpr int kClavierL = 374;
constexpr int kClavierH = 64;
constexpr int kToucheX0 = 3;
constexpr int kToucheY0 = 4;
constexpr int kBlancheL = 17;
constexpr int kBlancheH = 65;
constexpr int kNoireL = 8;
constexpr int kNoireH = 36;
constexpr int kEncocheH = 38;
constexpr int kBlanches = 22;

// Where the black key after white key `blanche` (counted from the first C) starts,
// from that key's left edge (the start of its right notch); -1 for none.
int debutNoire(int blanche)
{
    const int debuts[7] = {11, 13, -1, 11, 12, 14, -1}; // C D E F G A B
    return debuts[blanche % 7];
}

// A white key's notches: from its left edge, width of the left notch, start
// of the right notch (17 for none).
void encoches(int blanche, int& gauche, int& droite)
{
    const int g[7] = {0, 3, 5, 0, 3, 3, 5};
    const int d[7] = {11, 13, 17, 11, 12, 14, 17};
    gauche = g[blanche % 7];
    droite = blanche == kBlanches - 1 ? kBlancheL : d[blanche % 7];
}

CImageSkin fondClavier()
{
    return opaque(kClavierL, kClavierH,
                  [](cairo_t* cr)
                  {
                      remplir(cr, rgb(12, 11, 10));
                      // The felt strip above the keys.
                      couleur(cr, rgb(96, 22, 20));
                      cairo_rectangle(cr, 0, 0, kClavierL, kToucheY0);
                      cairo_fill(cr);
                      couleur(cr, rgb(0, 0, 0), 0.45);
                      cairo_rectangle(cr, 0, kToucheY0 - 1, kClavierL, 1);
                      cairo_fill(cr);
                      for (int i = 0; i < kBlanches; ++i)
                      {
                          const int x = kToucheX0 + i * kBlancheL;
                          cairo_pattern_t* p = cairo_pattern_create_linear(0, kToucheY0, 0, kClavierH);
                          cairo_pattern_add_color_stop_rgb(p, 0, 0.86, 0.83, 0.76);
                          cairo_pattern_add_color_stop_rgb(p, 0.15, 0.93, 0.90, 0.83);
                          cairo_pattern_add_color_stop_rgb(p, 1, 0.97, 0.95, 0.89);
                          cairo_set_source(cr, p);
                          cairo_rectangle(cr, x, kToucheY0, kBlancheL - 1, kClavierH - kToucheY0);
                          cairo_fill(cr);
                          cairo_pattern_destroy(p);
                          couleur(cr, rgb(120, 114, 104));
                          cairo_rectangle(cr, x + kBlancheL - 1, kToucheY0, 1, kClavierH - kToucheY0);
                          cairo_fill(cr);
                      }
                      for (int i = 0; i < kBlanches - 1; ++i)
                      {
                          const int debut = debutNoire(i);
                          if (debut < 0)
                              continue;
                          const int x = kToucheX0 + i * kBlancheL + debut;
                          couleur(cr, rgb(8, 8, 8));
                          cairo_rectangle(cr, x, kToucheY0, kNoireL, kEncocheH);
                          cairo_fill(cr);
                          cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + kNoireL, 0);
                          cairo_pattern_add_color_stop_rgb(p, 0, 0.10, 0.10, 0.10);
                          cairo_pattern_add_color_stop_rgb(p, 0.5, 0.24, 0.235, 0.23);
                          cairo_pattern_add_color_stop_rgb(p, 1, 0.08, 0.08, 0.08);
                          cairo_set_source(cr, p);
                          cairo_rectangle(cr, x + 1, kToucheY0, kNoireL - 2, kNoireH - 3);
                          cairo_fill(cr);
                          cairo_pattern_destroy(p);
                          couleur(cr, rgb(70, 68, 64));
                          cairo_rectangle(cr, x + 1, kToucheY0 + kNoireH - 3, kNoireL - 2, 2);
                          cairo_fill(cr);
                      }
                  });
}

// The pressed white key of one shape: exactly the key's visible area, the
// notches and whatever lies past the keyboard's edges keyed out. `gauche` is
// the left notch's width, `droite` where the right notch starts, and
// `colonneMax` the last column of the picture the keyboard still shows (the
// key's left edge falls in column 7).
CImageSkin toucheBlanchePressee(int gauche, int droite, int colonneMax)
{
    constexpr int kDecalage = 7;
    CImageSkin image(27, 74, kCouleurTransparente);
    // Keyboard row r shows at picture row r + 3; the keyboard ends at row 63.
    const int derniereLigne = kClavierH - 1 - kToucheY0 + kDecalage;
    for (int y = kDecalage; y < kDecalage + kBlancheH && y <= derniereLigne; ++y)
    {
        const int ligneCle = y - kDecalage;
        for (int x = kDecalage; x < kDecalage + kBlancheL && x <= colonneMax; ++x)
        {
            const int colonne = x - kDecalage;
            if (ligneCle < kEncocheH && (colonne < gauche || colonne >= droite))
                continue;
            const double t = static_cast<double>(ligneCle) / (kClavierH - kToucheY0);
            Couleur c = melange(rgb(214, 170, 96), rgb(238, 196, 120), t);
            if (colonne == kBlancheL - 1)
                c = rgb(120, 90, 50);
            image.setPixel(x, y, enEntier(c));
        }
    }
    return image;
}

CImageSkin toucheNoirePressee()
{
    constexpr int kDecalage = 8;
    CImageSkin image(21, 50, kCouleurTransparente);
    for (int y = kDecalage; y < kDecalage + kNoireH; ++y)
        for (int x = kDecalage; x < kDecalage + kNoireL; ++x)
        {
            const int colonne = x - kDecalage;
            Couleur c = colonne == 0 || colonne == kNoireL - 1 ? rgb(40, 26, 10) : rgb(120, 76, 24);
            if (y - kDecalage >= kNoireH - 3)
                c = rgb(170, 110, 40);
            image.setPixel(x, y, enEntier(c));
        }
    return image;
}

// ---------------------------------------------------------------------------
// The routing matrix. Cells lie on an 8-pixel pitch around the marker
// centres; the marker is drawn opaquely over the grid and its neighbours, so
// it carries the grid's own pattern round a tile that fills its rectangle:
// a row of markers reads as overlapping tiles, each over the one before.

constexpr int kPas = 8;
constexpr Couleur kGrille = rgb(13, 14, 13);
constexpr Couleur kGrilleLigne = rgb(30, 32, 30);
constexpr Couleur kGrillePoint = rgb(50, 52, 48);

// The grid's pattern at a pixel, from the pixel's offset to the nearest
// marker centre (period 8 both ways).
Couleur motifGrille(int ox, int oy)
{
    const int mx = ((ox % kPas) + kPas) % kPas;
    const int my = ((oy % kPas) + kPas) % kPas;
    if ((mx == 0 || mx == 7) && (my == 0 || my == 7))
        return kGrillePoint;
    if (mx == 4 || my == 4)
        return kGrilleLigne;
    return kGrille;
}

CImageSkin grilleMatrice(int largeur, int hauteur, int lignes, int colonnes, int cx0, int cy0)
{
    CImageSkin image(largeur, hauteur, enEntier(kGrille));
    for (int y = 0; y < hauteur; ++y)
        for (int x = 0; x < largeur; ++x)
        {
            const bool dedans =
                x >= cx0 - 4 && x < cx0 - 4 + colonnes * kPas && y >= cy0 - 4 && y < cy0 - 4 + lignes * kPas;
            image.setPixel(x, y, enEntier(dedans ? motifGrille(x - cx0, y - cy0) : kGrille));
        }
    // Every fourth row and column a little brighter, as a guide.
    for (int r = 0; r < lignes; r += 4)
        for (int c = 0; c < colonnes; c += 4)
            image.setPixel(cx0 + c * kPas, cy0 + r * kPas, enEntier(rgb(110, 92, 60)));
    return image;
}

CImageSkin marqueurMatrice()
{
    // The marker's rectangle runs from 10 left to 10 right and 7 up to 7
    // down of its centre; its centre is picture pixel (10, 7).
    CToileSkin toile(21, 15);
    cairo_t* cr = toile.cr();
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 21; ++x)
        {
            couleur(cr, motifGrille(x - 10, y - 7));
            cairo_rectangle(cr, x, y, 1, 1);
            cairo_fill(cr);
        }
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 1, 0, 14);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.80, 0.45);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.85, 0.48, 0.12);
    cairo_set_source(cr, p);
    rectangleArrondi(cr, 1, 1, 19, 13, 2.5);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    couleur(cr, rgb(70, 34, 6));
    cairo_set_line_width(cr, 1);
    rectangleArrondi(cr, 1.5, 1.5, 18, 12, 2);
    cairo_stroke(cr);
    couleur(cr, rgb(255, 236, 190), 0.8);
    cairo_rectangle(cr, 3, 2, 15, 1);
    cairo_fill(cr);
    return toile.opaque();
}

// ---------------------------------------------------------------------------
// Band numbers in a 3 x 5 pixel figure set, crisp at the strips' size.

const char* const kChiffres[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"}};

int largeurNombre(int n)
{
    return n >= 10 ? 7 : 3;
}

void ecrireNombre(CImageSkin& image, int n, int x, int y, uint32_t c)
{
    const std::string s = std::to_string(n);
    for (char ch : s)
    {
        const int d = ch - '0';
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 3; ++i)
                if (kChiffres[d][j][i] == '#')
                    image.setPixel(x + i, y + j, c);
        x += 4;
    }
}

constexpr Couleur kFondBandeau = rgb(18, 17, 16);
constexpr Couleur kChiffre = rgb(226, 168, 84);

CImageSkin bandeauHorizontal()
{
    CImageSkin image(492, 7, enEntier(kFondBandeau));
    // Each number stands over its fader's track (23 pixels from x = 51 of
    // the window, the strip starting at x = 60).
    for (int i = 0; i < 22; ++i)
    {
        const int centre = 51 + 23 * i + 11 - 60;
        ecrireNombre(image, i + 1, centre - largeurNombre(i + 1) / 2, 1, enEntier(kChiffre));
    }
    return image;
}

CImageSkin bandeauVertical(int lignes)
{
    CImageSkin image(11, 172, enEntier(kFondBandeau));
    // Row r of the matrix has its middle 2 + 8 r rows down the strip.
    for (int r = 0; r < lignes; ++r)
    {
        const int y = std::min(2 + 8 * r - 2, 172 - 5);
        const int l = largeurNombre(r + 1);
        ecrireNombre(image, r + 1, 9 - l, y, enEntier(kChiffre));
    }
    return image;
}

// ---------------------------------------------------------------------------
// Panels and dialogs.

void fondPanneau(cairo_t* cr, int largeur, int hauteur, const std::string& titre)
{
    remplir(cr, kPanneau);
    couleur(cr, rgb(8, 8, 8));
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, largeur - 1, hauteur - 1);
    cairo_stroke(cr);
    couleur(cr, kTitre);
    cairo_rectangle(cr, 1, 1, largeur - 2, 1);
    cairo_fill(cr);
    couleur(cr, kReflet);
    cairo_rectangle(cr, 1, 2, 1, hauteur - 3);
    cairo_fill(cr);
    couleur(cr, kOmbre);
    cairo_rectangle(cr, 2, hauteur - 2, largeur - 3, 1);
    cairo_rectangle(cr, largeur - 2, 2, 1, hauteur - 3);
    cairo_fill(cr);
    if (!titre.empty())
        texte(cr, titre, kStyleTitre, 10, 12, Alignement::Gauche);
}

CImageSkin panneauInfo(const PanneauDispose& p, int largeur, int hauteur, const CImageSkin& champFond)
{
    CToileSkin toile(largeur, hauteur);
    cairo_t* cr = toile.cr();
    fondPanneau(cr, largeur, hauteur, p.titre);
    CImageSkin image = toile.opaque();
    CToileSkin lettres(largeur, hauteur);
    for (const ControleDispose& c : p.controles)
        if (c.genre == GenreControle::EditTexte || c.genre == GenreControle::AfficheTexte)
        {
            texte(lettres.cr(), c.libelle, kStyleLibelle, c.x - 6, c.y + champFond.hauteur() / 2.0,
                  Alignement::Droite);
            image.coller(champFond, c.x - 1, c.y - 1);
        }
    CImageSkin lettre = lettres.incrusteeSur(image);
    image.coller(lettre, 0, 0, true);
    return image;
}

CImageSkin panneauAPropos(const PanneauDispose& p, int largeur, int hauteur)
{
    return opaque(largeur, hauteur,
                  [&](cairo_t* cr)
                  {
                      fondPanneau(cr, largeur, hauteur, p.titre);
                      texte(cr, "Tarvo Vocoder", style(28, kLibelle, true, 0.5), largeur / 2.0, 62);
                      texte(cr, "Q U E N O R", style(13, kTitre, true, 1.0), largeur / 2.0, 92);
                      couleur(cr, kTitre, 0.6);
                      cairo_rectangle(cr, 60, 108, largeur - 120, 1);
                      cairo_fill(cr);
                      const char* lignes[] = {
                          "A vocoder of 22 bands whose carrier",
                          "is its own synthesizer of 2 x 16 voices:", "two oscillators, noise, two LFOs,",
                          "a pitch tracker and a frequency shifter."};
                      double y = 130;
                      for (const char* l : lignes)
                      {
                          texte(cr, l, style(11, kLibelleDoux, false), largeur / 2.0, y);
                          y += 17;
                      }
                      texte(cr, "VST 2.4 effect", style(10, kLibelleDoux, false), largeur / 2.0, y + 6);
                      // The version text's display ends the panel: a footer band across its
                      // whole width, of the display's own colour.
                      for (const ControleDispose& c : p.controles)
                          if (c.genre == GenreControle::AfficheTexte)
                          {
                              couleur(cr, kPiedAPropos);
                              cairo_rectangle(cr, 1, c.y, largeur - 2, hauteur - c.y);
                              cairo_fill(cr);
                              couleur(cr, rgb(8, 8, 8));
                              cairo_rectangle(cr, 1, c.y, largeur - 2, 1);
                              cairo_fill(cr);
                              texte(cr, c.libelle, kStyleLibelle, c.x - 8, c.y + 15, Alignement::Droite);
                          }
                  });
}

CImageSkin panneauRaccourcis(const PanneauDispose& p, int largeur, int hauteur)
{
    return opaque(largeur, hauteur,
                  [&](cairo_t* cr)
                  {
                      fondPanneau(cr, largeur, hauteur, p.titre);
                      struct Ligne
                      {
                          const char* geste;
                          const char* effet;
                      };
                      const Ligne gauche[] = {
                          {"Drag up or right", "turn a knob (200 pixels for the range)"},
                          {"Right button or Shift while dragging", "twenty times finer adjustment"},
                          {"Drag a fader", "move a band level"},
                          {"Ctrl + click", "load the control's stored default"},
                          {"Ctrl + right / Ctrl + Shift", "store the value as its default"},
                          {"Wheel", "step the control under the mouse"},
                          {"Shift + wheel", "step it twenty times finer"},
                      };
                      const Ligne droite[] = {
                          {"Two-ring knob", "inner knob: its value; outer ring: its steps"},
                          {"Click a lever", "one position up, from the top round to the bottom"},
                          {"Right click or Shift + click a lever", "one position down"},
                          {"Drag a lever up or down", "one position for every 6 pixels"},
                          {"Right click or Shift + click a switch", "on only while the button is held"},
                          {"Click or drag over the keys", "play each note while the button is held"},
                          {"Shift or right button on a key", "latch the note: it keeps sounding"},
                      };
                      const double colonnes[2] = {12, 292};
                      const Ligne* listes[2] = {gauche, droite};
                      for (int c = 0; c < 2; ++c)
                      {
                          double y = 38;
                          for (int i = 0; i < 7; ++i)
                          {
                              texte(cr, listes[c][i].geste, style(10, kTitre), colonnes[c], y,
                                    Alignement::Gauche);
                              texte(cr, listes[c][i].effet, style(10, kLibelle, false), colonnes[c], y + 12,
                                    Alignement::Gauche);
                              y += 25;
                          }
                      }
                      couleur(cr, kReflet);
                      cairo_rectangle(cr, 284, 30, 1, hauteur - 42);
                      cairo_fill(cr);
                  });
}

CImageSkin dialogue(const PanneauDispose& p, int largeur, int hauteur, const char* message)
{
    return opaque(largeur, hauteur,
                  [&](cairo_t* cr)
                  {
                      fondPanneau(cr, largeur, hauteur, p.titre);
                      texte(cr, message, style(10.5, kLibelle, false), largeur / 2.0, 36);
                      for (const ControleDispose& c : p.controles)
                          if (c.style == 3)
                              faceBoutonDialogue(cr, c.x, c.y, c.libelle);
                  });
}

// ---------------------------------------------------------------------------
// The front panel.

struct Plaque
{
    std::vector<std::pair<double, double>> contour;
    const char* titre;
    double xTitre;
    double yTitre;
};

Plaque rectangle(double x0, double y0, double x1, double y1, const char* titre)
{
    return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, titre, x0 + 6, y0 + 6.5};
}

std::vector<Plaque> plaques()
{
    std::vector<Plaque> p;
    p.push_back(rectangle(4, 31, 312, 119, "INPUT"));
    p.push_back(rectangle(316, 31, 595, 119, ""));
    p.push_back(rectangle(4, 122, 256, 207, "PITCH TRACKER"));
    p.push_back(rectangle(4, 210, 256, 432, "BAND ROUTING"));
    p.push_back(rectangle(4, 435, 256, 505, "ANALYSIS"));
    p.push_back(rectangle(259, 122, 338, 505, "VCO 1"));
    p.push_back(rectangle(341, 122, 419, 505, "VCO 2"));
    p.push_back(rectangle(422, 122, 498, 352, "LFO"));
    p.push_back(rectangle(501, 122, 595, 430, "MIX"));
    p.push_back(
        {{{422, 355}, {498, 355}, {498, 433}, {595, 433}, {595, 505}, {422, 505}}, "NOISE", 428, 361.5});
    p.push_back(rectangle(4, 508, 595, 590, "FREQUENCY SHIFTER"));
    p.push_back(rectangle(4, 593, 595, 690, ""));
    p.push_back(rectangle(4, 693, 595, 787, "KEYBOARD"));
    return p;
}

void dessinerPlaque(cairo_t* cr, const Plaque& p)
{
    cairo_new_path(cr);
    for (const auto& [x, y] : p.contour)
        cairo_line_to(cr, x, y);
    cairo_close_path(cr);
    couleur(cr, kPlaque);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Lit from the upper left: a light rim top and left, a shaded one
    // bottom and right.
    cairo_set_line_width(cr, 2);
    const size_t n = p.contour.size();
    for (size_t i = 0; i < n; ++i)
    {
        const auto [x0, y0] = p.contour[i];
        const auto [x1, y1] = p.contour[(i + 1) % n];
        const bool eclaire = (y0 == y1 && x1 > x0) || (x0 == x1 && y1 < y0);
        couleur(cr, eclaire ? kReflet : kOmbre);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    if (p.titre[0])
        texte(cr, p.titre, kStyleTitre, p.xTitre, p.yTitre, Alignement::Gauche);
}

void vis(cairo_t* cr, double x, double y)
{
    couleur(cr, rgb(20, 19, 18));
    disque(cr, x, y, 2.6);
    cairo_fill(cr);
    couleur(cr, rgb(96, 92, 86));
    disque(cr, x - 0.3, y - 0.3, 1.9);
    cairo_fill(cr);
    couleur(cr, rgb(30, 29, 28));
    cairo_set_line_width(cr, 0.8);
    cairo_move_to(cr, x - 1.5, y + 1.5);
    cairo_line_to(cr, x + 1.5, y - 1.5);
    cairo_stroke(cr);
}

void echelleBouton(cairo_t* cr, double cx, double cy)
{
    for (int i = 0; i <= 10; ++i)
    {
        const double a = angleCourse(i / 10.0);
        const bool grande = i == 0 || i == 5 || i == 10;
        couleur(cr, grande ? kLibelle : kLibelleDoux, grande ? 0.9 : 0.7);
        cairo_set_line_width(cr, grande ? 1.5 : 1.0);
        cairo_move_to(cr, cx + dx(a) * 21.5, cy + dy(a) * 21.5);
        cairo_line_to(cr, cx + dx(a) * (grande ? 25.5 : 24.5), cy + dy(a) * (grande ? 25.5 : 24.5));
        cairo_stroke(cr);
    }
}

// A knob's label under it, moved left when a corner switch stands where it
// would end.
void libelleSous(cairo_t* cr, const std::string& s, double cx, double y)
{
    const double l = largeurTexte(s, kStyleLibelle);
    double gauche = cx - l / 2;
    for (const ControleDispose& c : dispositionFacade())
        if (c.genre == GenreControle::Switch && c.style == 4 && y + 5 >= c.y && y - 5 <= c.y + 15 &&
            gauche + l >= c.x - 2 && gauche <= c.x + 15)
            gauche = c.x - 3 - l;
    texte(cr, s, kStyleLibelle, gauche, y, Alignement::Gauche);
}

std::vector<std::string> decouper(const std::string& s)
{
    std::vector<std::string> parties;
    std::string courant;
    for (char c : s)
    {
        if (c == '|')
        {
            parties.push_back(courant);
            courant.clear();
        }
        else
            courant += c;
    }
    parties.push_back(courant);
    return parties;
}

// The labels of a position switch, one at each position's height.
void libellesPositions(cairo_t* cr, const ControleDispose& c)
{
    const std::vector<std::string> positions = decouper(c.libelle);
    const int n = static_cast<int>(positions.size());
    for (int i = 0; i < n; ++i)
    {
        double y = 0;
        double x = 0;
        if (c.style == 2)
        {
            y = c.y + 7 + 10 * i;
            x = c.place == PlaceLibelle::Droite ? c.x + 17 : c.x - 2;
        }
        else
        {
            y = c.y + (n == 2 ? (i == 0 ? 6 : 34) : 6 + 14 * i);
            x = c.place == PlaceLibelle::Droite ? c.x + 31 : c.x + 12;
        }
        texte(cr, positions[i], kStylePosition, x, y,
              c.place == PlaceLibelle::Droite ? Alignement::Gauche : Alignement::Droite);
    }
}

void dessinerFacade(cairo_t* cr)
{
    remplir(cr, kFace);
    // The top bar with the bank, preset and option controls.
    couleur(cr, kBarre);
    cairo_rectangle(cr, 0, 0, 599, 29);
    cairo_fill(cr);
    couleur(cr, kTitre, 0.7);
    cairo_rectangle(cr, 0, 28, 599, 1);
    cairo_fill(cr);
    for (const Plaque& p : plaques())
        dessinerPlaque(cr, p);

    // The name plate.
    texte(cr, "Tarvo Vocoder", style(27, kLibelle, true, 0.3), 455, 64);
    texte(cr, "Q U E N O R", style(12, kTitre, true, 1.2), 455, 92);
    couleur(cr, kTitre, 0.5);
    cairo_rectangle(cr, 344, 104, 222, 1);
    cairo_fill(cr);
    texte(cr, "22-BAND VOCODER  \xC2\xB7  2 x 16 VOICES", style(9, kLibelleDoux, true, 0.6), 455, 112);
    vis(cr, 324, 39);
    vis(cr, 587, 39);
    vis(cr, 324, 111);
    vis(cr, 587, 111);

    // The needle meter's bezel.
    couleur(cr, rgb(10, 10, 10));
    rectangleArrondi(cr, 197, 30.5, 109, 90, 6);
    cairo_fill(cr);
    couleur(cr, kReflet);
    cairo_set_line_width(cr, 1);
    rectangleArrondi(cr, 197.5, 31, 108, 89, 6);
    cairo_stroke(cr);
    couleur(cr, kPlaque);
    cairo_rectangle(cr, 200, 33, 103, 84);
    cairo_fill(cr);

    // The routing matrix's screen with the strip of row numbers beside it.
    couleur(cr, kFondBandeau);
    cairo_rectangle(cr, 40, 229, 14, 184);
    cairo_fill(cr);
    couleur(cr, kGrille);
    cairo_rectangle(cr, 54, 228, 190, 185);
    cairo_fill(cr);
    couleur(cr, kOmbre);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 38.5, 226.5, 207, 188);
    cairo_stroke(cr);
    texte(cr, "SET", style(9, kLibelleDoux), 76, 423, Alignement::Gauche);

    // The wheels' slots and the keyboard's case.
    for (int x : {45, 70})
    {
        couleur(cr, rgb(8, 8, 8));
        rectangleArrondi(cr, x + 16 - 11, 697 + 42 - 36, 22, 72, 3);
        cairo_fill(cr);
        couleur(cr, kFente);
        cairo_rectangle(cr, x + 16 - 9, 697 + 42 - 34, 18, 68);
        cairo_fill(cr);
    }
    couleur(cr, rgb(10, 10, 9));
    cairo_rectangle(cr, 178, 702, 383, 77);
    cairo_fill(cr);
    couleur(cr, rgb(34, 32, 30));
    cairo_rectangle(cr, 182, 771, 374, 5);
    cairo_fill(cr);
    couleur(cr, kReflet);
    cairo_rectangle(cr, 182, 776, 374, 1);
    cairo_fill(cr);
    couleur(cr, rgb(62, 18, 16));
    cairo_rectangle(cr, 556, 707, 3, 64);
    cairo_fill(cr);
    texte(cr, "NOTES", kStyleLibelle, 156, 714);
    texte(cr, "FM", kStyleLibelle, 226, 516);
    texte(cr, "INSERT", kStyleLibelle, 546, 516);

    // The band faders' margins.
    texte(cr, "BANDS", style(10, kTitre), 9, 612, Alignement::Gauche);
    texte(cr, "+", style(11, kLibelle), 566, 611, Alignement::Gauche);
    texte(cr, "\xE2\x80\x93", style(11, kLibelle), 566, 678, Alignement::Gauche);

    for (const ControleDispose& c : dispositionFacade())
    {
        switch (c.genre)
        {
        case GenreControle::BoutonRotatif:
            if (c.style == 0)
            {
                echelleBouton(cr, c.x + 40, c.y + 32);
                libelleSous(cr, c.libelle, c.x + 40, c.y + 58);
            }
            else
                // The two wheels stand 25 pixels apart: their labels lean outwards.
                texte(cr, c.libelle, kStyleLibelle, c.x + (c.tag == 98 ? 13 : 19), c.y + 85);
            break;
        case GenreControle::BoutonRotatifDouble:
        {
            const double cx = c.x + (c.style == 0 ? 38 : 37);
            const double cy = c.y + (c.style == 0 ? 35 : 36);
            for (int k = 0; k < 6; ++k)
            {
                couleur(cr, kLibelle, 0.85);
                disque(cr, cx + dx(angleBague(k)) * 26.5, cy + dy(angleBague(k)) * 26.5, 1.2);
                cairo_fill(cr);
            }
            libelleSous(cr, c.libelle, cx, cy + 33);
            break;
        }
        case GenreControle::SwitchXPos:
            libellesPositions(cr, c);
            break;
        default:
            break;
        }
    }
}

CImageSkin facade(const CImageSkin& piste)
{
    CToileSkin toile(599, 791);
    dessinerFacade(toile.cr());
    CImageSkin image = toile.opaque();
    // Where a fader is hidden, its track still shows.
    for (const ControleDispose& c : dispositionFacade())
        if (c.genre == GenreControle::BoutonLineaire)
            image.coller(piste, c.x, c.y);
    return image;
}

// ---------------------------------------------------------------------------
// The catalogue of pictures by resource id.

CCatalogue catalogue()
{
    CCatalogue cat;
    const auto png = [&cat](int id, const std::string& nom, const CImageSkin& image)
    { cat.ajouter(id, false, nom + ".png", image); };
    const auto bmp = [&cat](int id, const std::string& nom, const CImageSkin& image)
    { cat.ajouter(id, true, nom + ".bmp", image); };

    png(1, "bouton", bandeBouton(79, 66, 40, 32, 17.5, true));
    png(10, "bouton-interieur", bandeBouton(74, 73, 37, 36, 14.5, false));
    png(11, "molette", bandeMolette());
    png(9, "bague", bandeBague(38, 35));
    png(13, "bague-pitch", bandeBague(37, 36));

    const CImageSkin piste = pisteFader();
    png(6, "fader-piste", piste);
    png(7, "fader-capuchon", capuchonFader());

    bmp(2, "interrupteur-rond", bandeBoutonRond());
    png(1013, "interrupteur-a", bandeInterrupteur(29, 23, "A", 12, kBarre));
    png(1023, "interrupteur-b", bandeInterrupteur(29, 23, "B", 12, kBarre));
    png(1007, "interrupteur-aide", bandeInterrupteur(29, 23, "?", 12, kBarre));
    png(12, "interrupteur-coin", bandeCoin());
    png(3, "levier-2", bandeLevier(2));
    png(4, "levier-3", bandeLevier(3));
    png(8, "selecteur-4", bandeSelecteur());
    png(5, "lampe", bandeLampe());

    png(1014, "kick-copie", bandeKick(29, 23, "A>B", 9, kBarre, false));
    png(1015, "kick-copie-variante", bandeKick(29, 23, "B>A", 9, kBarre, false));
    png(1016, "kick-sauver", bandeKick(42, 23, "SAVE", 9.5, kBarre, false));
    png(1017, "kick-sauver-usine", bandeKick(42, 23, "SAVE", 9.5, kBarre, true));
    png(2007, "kick-fermer", bandeFermer());
    bmp(2011, "kick-dialogue", bandeBoutonDialogue());
    bmp(2010, "kick-annuler", bandeAnnuler());

    // The menus' open and pressed looks are one picture.
    png(1010, "menu-banque", boutonMenu(47, 23, "BANK", false, kBarre));
    const CImageSkin banqueOuvert = boutonMenu(47, 23, "BANK", true, kBarre);
    png(1009, "menu-banque-ouvert", banqueOuvert);
    png(1024, "menu-banque-ouvert", banqueOuvert);
    png(1012, "menu-preset", boutonMenu(57, 23, "PRESET", false, kBarre));
    const CImageSkin presetOuvert = boutonMenu(57, 23, "PRESET", true, kBarre);
    png(1011, "menu-preset-ouvert", presetOuvert);
    png(1022, "menu-preset-ouvert", presetOuvert);
    png(1018, "menu-options", boutonMenu(70, 23, "OPTIONS", false, kBarre));
    const CImageSkin optionsOuvert = boutonMenu(70, 23, "OPTIONS", true, kBarre);
    png(1019, "menu-options-ouvert", optionsOuvert);
    png(1021, "menu-options-ouvert", optionsOuvert);
    bmp(1028, "menu-matrice", boutonMenu(39, 13, "", false, kPlaque));
    bmp(1029, "menu-matrice-ouvert", boutonMenu(39, 13, "", true, kPlaque));

    bmp(1026, "champ-156", champ(156, 14, kBarre, rgb(4, 4, 4)));
    bmp(1008, "champ-127", champ(127, 10, kPanneau, rgb(4, 4, 4)));
    bmp(1005, "champ-51", champ(51, 10, kPlaque, rgb(202, 222, 222)));
    png(1025, "champ-90", champ(90, 12, kBarre, rgb(4, 4, 4)));
    bmp(1020, "champ-version",
        opaque(176, 30,
               [](cairo_t* cr)
               {
                   remplir(cr, kPiedAPropos);
                   couleur(cr, rgb(8, 8, 8));
                   cairo_rectangle(cr, 0, 0, 176, 1);
                   cairo_fill(cr);
               }));

    png(3004, "popup-257", fondPopUp(257));
    png(3005, "popup-198", fondPopUp(198));
    png(3013, "popup-138", fondPopUp(138));
    png(3014, "popup-77", fondPopUp(77));

    bmp(4000, "clavier", fondClavier());
    png(5000, "touche-noire", toucheNoirePressee());
    // White keys by shape: D, G, A, C and F, E and B, the final C.
    const int formes[5] = {1, 4, 5, 0, 2};
    const char* noms[5] = {"touche-re", "touche-sol", "touche-la", "touche-do-fa", "touche-mi-si"};
    for (int i = 0; i < 5; ++i)
    {
        int gauche = 0;
        int droite = 0;
        encoches(formes[i], gauche, droite);
        png(5001 + i, noms[i], toucheBlanchePressee(gauche, droite, 26));
    }
    // The last key's right edge lies 3 pixels past the keyboard's.
    const int xDerniere = kToucheX0 + (kBlanches - 1) * kBlancheL - 7;
    png(5006, "touche-do-final", toucheBlanchePressee(0, kBlancheL, kClavierL - 1 - xDerniere));

    png(6003, "matrice-22", grilleMatrice(189, 183, 22, 22, 10, 6));
    png(6000, "matrice-20", grilleMatrice(183, 175, 20, 20, 12, 6));
    png(6001, "matrice-marqueur", marqueurMatrice());

    const CImageSkin cadran = cadranAiguille();
    png(7000, "vumetre-cadran", cadran);
    png(7006, "vumetre-aiguille", bandeAiguille(cadran));
    bmp(7005, "vumetre-bande", fondVu());
    png(7001, "vumetre-eteint", segmentVu(0));
    png(7002, "vumetre-tiers", segmentVu(1));
    png(7003, "vumetre-deux-tiers", segmentVu(2));
    png(7004, "vumetre-plein", segmentVu(3));
    png(7007, "bandeau-bandes", bandeauHorizontal());
    png(7009, "bandeau-matrice-22", bandeauVertical(22));
    png(7010, "bandeau-matrice-20", bandeauVertical(20));

    const std::vector<PanneauDispose>& panneaux = dispositionPanneaux();
    png(2000, "panneau-info", panneauInfo(panneaux[0], 247, 224, cat.image(1008)));
    png(2008, "panneau-raccourcis", panneauRaccourcis(panneaux[1], 573, 215));
    png(2006, "panneau-a-propos", panneauAPropos(panneaux[2], 317, 278));
    bmp(2001, "dialogue-nouveau",
        dialogue(panneaux[3], 274, 136, "Keep the current settings as a new preset?"));
    bmp(2003, "dialogue-banque-existe",
        dialogue(panneaux[4], 274, 136, "A bank of this name exists already."));
    bmp(2002, "dialogue-banque", dialogue(panneaux[5], 320, 140, "Put the preset into the bank named?"));
    bmp(2004, "dialogue-renommer", dialogue(panneaux[6], 274, 136, "Give the preset the name typed?"));
    bmp(2005, "dialogue-supprimer", dialogue(panneaux[7], 267, 91, "This cannot be undone."));

    png(10000, "facade", facade(piste));
    return cat;
}

// ---------------------------------------------------------------------------
// The preview: the front panel with every control's first frame at its
// place, a diagonal band routing on the matrix and the faders at three
// quarters.

CImageSkin apercu(const CCatalogue& cat)
{
    CImageSkin image = cat.image(10000);
    image.coller(cat.image(7007), 60, 595);
    image.coller(cat.image(7009), 40, 233);
    const auto premiere = [&cat](int id, int hauteur) { return cat.image(id).image(0, hauteur); };
    for (const ControleDispose& c : dispositionFacade())
    {
        switch (c.genre)
        {
        case GenreControle::BoutonRotatif:
        {
            const int ids[3] = {1, 10, 11};
            const int h[3] = {66, 73, 79};
            const int k = c.tag == 98 ? 32 : 0; // the pitch bend rests in the middle
            image.coller(cat.image(ids[c.style]).image(k, h[c.style]), c.x, c.y, true);
            break;
        }
        case GenreControle::BoutonRotatifDouble:
        {
            const int cx = c.x + (c.style == 0 ? 38 : 37);
            const int cy = c.y + (c.style == 0 ? 35 : 36);
            image.coller(premiere(10, 73), cx - 37, cy - 36, true);
            image.coller(premiere(c.style == 0 ? 9 : 13, 73), c.x, c.y, true);
            break;
        }
        case GenreControle::BoutonLineaire:
            image.coller(cat.image(6), c.x, c.y);
            image.coller(cat.image(7), c.x - 7, c.y + 4 + static_cast<int>(0.25 * 70) - 9, true);
            break;
        case GenreControle::VuMetre:
            for (int i = 0; i < 24; ++i)
                image.coller(cat.image(7001), c.x, (24 - i) * 3 + c.y - 2, true);
            break;
        case GenreControle::Switch:
        {
            const int ids[5] = {2, 1013, 1023, 1007, 12};
            const int h[5] = {24, 23, 23, 23, 15};
            image.coller(premiere(ids[c.style], h[c.style]), c.x, c.y, true);
            break;
        }
        case GenreControle::SwitchXPos:
        {
            const int ids[3] = {3, 4, 8};
            const int h[3] = {40, 40, 44};
            image.coller(premiere(ids[c.style], h[c.style]), c.x, c.y, true);
            break;
        }
        case GenreControle::Led:
            image.coller(premiere(5, 25), c.x, c.y, true);
            break;
        case GenreControle::Kick:
            image.coller(premiere(c.style == 0 ? 1014 : 1016, 23), c.x, c.y, true);
            break;
        case GenreControle::Choix:
        {
            const int ids[6] = {1026, 1010, 1012, 0, 1018, 1028};
            if (ids[c.style])
                image.coller(cat.image(ids[c.style]), c.x, c.y);
            break;
        }
        case GenreControle::EditTexte:
            image.coller(cat.image(1025), c.x, c.y);
            break;
        case GenreControle::Clavier:
            image.coller(cat.image(4000), c.x, c.y);
            break;
        case GenreControle::Matrice:
        {
            // The window opens with the 22-band layout at (54, 229).
            image.coller(cat.image(6003), 54, 229);
            const CImageSkin& marqueur = cat.image(6001);
            for (int r = 0; r < 22; ++r)
            {
                CImageSkin visible(20, 14);
                visible.coller(marqueur, 0, 0);
                image.coller(visible, 54 + 10 + 8 * r - 10, 229 + 6 + 8 * r - 7);
            }
            break;
        }
        case GenreControle::VuMetreAiguille:
            image.coller(cat.image(7000), c.x, c.y, true);
            image.coller(premiere(7006, 84), c.x, c.y, true);
            break;
        default:
            break;
        }
    }
    return image;
}

bool ecrire(const CCatalogue& cat, const std::string& dossier)
{
    std::set<std::string> ecrits;
    std::string manifeste =
        "# Generated by tarvo-skin (tools/GenerateurSkin.cpp): the skin's pictures by resource id.\n"
        "# <id> <PNG|BMP> <file in this folder>; ids that share a picture name one file.\n";
    for (const auto& [id, sortie] : cat.tout())
    {
        manifeste += std::to_string(id) + (sortie.bmp ? " BMP " : " PNG ") + sortie.fichier + "\n";
        if (!ecrits.insert(sortie.fichier).second)
            continue;
        const std::string chemin = dossier + "/" + sortie.fichier;
        const bool ok = sortie.bmp ? sortie.image.ecrireBmp(chemin) : sortie.image.ecrirePng(chemin);
        if (!ok)
        {
            std::fprintf(stderr, "tarvo-skin: cannot write %s\n", chemin.c_str());
            return false;
        }
    }
    FILE* f = std::fopen((dossier + "/TableRessources.txt").c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(manifeste.data(), 1, manifeste.size(), f) == manifeste.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::fprintf(stderr, "usage: tarvo-skin <skin folder> [<preview.png>]\n");
        return 2;
    }
    std::string famille;
    if (!policeDisponible(famille))
    {
        std::fprintf(
            stderr,
            "tarvo-skin: Liberation Sans is not installed (found \"%s\"); install fonts-liberation2\n",
            famille.c_str());
        return 1;
    }
    const CCatalogue cat = catalogue();
    if (!ecrire(cat, argv[1]))
        return 1;
    if (argc == 3 && !apercu(cat).ecrirePng(argv[2]))
    {
        std::fprintf(stderr, "tarvo-skin: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
