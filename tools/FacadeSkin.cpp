// The front panel: plates, headings, scales and a label at every control of
// the layout table.
#include "tools/DessinsSkin.h"

#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// The front panel.

struct Plaque
{
    // Corners run clockwise on the screen, which dessinerPlaque relies on to tell lit edges from
    // shaded ones; the reverse order would swap them. The last corner joins the first, so the
    // first is not repeated.
    std::vector<std::pair<double, double>> contour;
    // Must point to a string: the first character is read without a null test, and an empty string
    // means no heading.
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
    // An L-shaped plate, narrow under LFO and then widening to x = 595 below MIX, so its contour
    // is written out. Its title keeps the offsets of 6 and 6.5 that rectangle gives, from the
    // corner (422, 355).
    p.push_back(
        {{{422, 355}, {498, 355}, {498, 433}, {595, 433}, {595, 505}, {422, 505}}, "NOISE", 428, 361.5});
    p.push_back(rectangle(4, 508, 595, 590, "FREQUENCY SHIFTER"));
    p.push_back(rectangle(4, 593, 595, 690, ""));
    p.push_back(rectangle(4, 693, 595, 787, "KEYBOARD"));
    return p;
}

void dessinerPlaque(cairo_t* cr, const Plaque& p)
{
    // With no current point, the first cairo_line_to acts as a move, so the loop needs no special
    // first corner. A path left over from earlier drawing would be joined to the plate.
    cairo_new_path(cr);
    for (const auto& [x, y] : p.contour)
        cairo_line_to(cr, x, y);
    cairo_close_path(cr);
    couleur(cr, kPlaque);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // The 2-wide strokes are centred on the contour, so clipping to the plate leaves a rim 1 pixel
    // wide inside it. Without the restore after the loop, the clip would also hold for later
    // plates and hide them.
    cairo_clip(cr);
    // Lit from the upper left: a light rim top and left, a shaded one
    // bottom and right.
    cairo_set_line_width(cr, 2);
    const size_t n = p.contour.size();
    for (size_t i = 0; i < n; ++i)
    {
        const auto [x0, y0] = p.contour[i];
        const auto [x1, y1] = p.contour[(i + 1) % n];
        // With y growing downwards, an edge drawn rightwards is a top and one drawn upwards is a
        // left side. In NOISE, the edge from (498, 355) down to (498, 433) is shaded and the next,
        // right to (595, 433), is lit. A slanted edge would count as shaded.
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
        // Eleven marks cover the travel from 0 to 1, both ends included. Dividing by 10 instead of
        // 10.0 would give 0 for all but the last.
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
    // Left edge of the centred label, moved when the loop finds a switch in the way; later
    // switches are tested against the moved position. A label 40 wide at cx = 100 runs from 80 to
    // 120; a switch at x = 112 and the same height moves it to 112 - 3 - 40 = 69, so it ends at
    // 109.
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
    // The last part has no bar after it, so it is added here. "A||B" gives A, an empty part and B,
    // and an empty string gives one empty part.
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
            // Two positions use the outer heights of three: 6 and 34, against 6, 20 and 34.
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
        // Both rectangles are centred on (x + 16, 739): this one is 22 by 72 and the slot 18 by
        // 68, which leaves a dark edge 2 wide all round.
        rectangleArrondi(cr, x + 16 - 11, 697 + 42 - 36, 22, 72, 3);
        cairo_fill(cr);
        couleur(cr, kFente);
        cairo_rectangle(cr, x + 16 - 9, 697 + 42 - 34, 18, 68);
        cairo_fill(cr);
    }
    couleur(cr, rgb(10, 10, 9));
    // The case leaves a space of 374 by 64, the size of kClavierL by kClavierH, from (182, 707) to
    // (556, 771); the ledge and the red strip below are drawn along its bottom and right sides.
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
            // The ring's centre depends on the style, and both the dots and the label are placed
            // from it.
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
    // The picture is taken once all the cairo drawing is done; the tracks are then pasted over it,
    // on top of whatever lies there.
    CImageSkin image = toile.opaque();
    // Where a fader is hidden, its track still shows.
    for (const ControleDispose& c : dispositionFacade())
        if (c.genre == GenreControle::BoutonLineaire)
            image.coller(piste, c.x, c.y);
    return image;
}
