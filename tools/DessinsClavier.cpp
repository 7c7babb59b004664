// The keyboard with its pressed keys, the routing matrix with its marker,
// and the strips of band numbers.
#include "tools/DessinsSkin.h"

#include <algorithm>
#include <string>

// ---------------------------------------------------------------------------
// The keyboard: 22 white keys 17 wide from x = 3, 65 high from y = 4 (the
// picture stops at row 63 and column 373), black keys 8 x 36 over the
// notches of their neighbours.

constexpr int kBlancheH = 65;
constexpr int kNoireL = 8;
constexpr int kNoireH = 36;
constexpr int kEncocheH = 38;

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
