// The pictures of the controls: knobs, the wheel, the fader, the meters,
// switches, lamps, buttons, menus, fields and the value pop-up.
#include "tools/DessinsSkin.h"

#include <algorithm>
#include <cmath>
#include <vector>

// ---------------------------------------------------------------------------
// Knobs. A knob turns from seven o'clock (value 0) to five o'clock (value 1);
// the light comes from the upper left and does not turn with it.

constexpr double kCourseDebut = -135.0;
// Together with the start angle this gives a travel of 270 degrees, symmetrical about 0, so the
// middle value 0.5 points at angle 0.
constexpr double kCourseFin = 135.0;

double angleCourse(double valeur)
{
    return radians(kCourseDebut + (kCourseFin - kCourseDebut) * valeur);
}

// Paints from back to front: shadow, skirt with knurls, cap, pointer. `angle` is in radians and
// turns just the knurls and the pointer; the shadow and the cap's shading stay put. The line cap,
// line width and colour set near the end remain set in the context, so a caller that draws more
// must set its own.
void dessinerBouton(cairo_t* cr, double cx, double cy, double rayon, double angle, bool ombre)
{
    // The shadow spreads 2.5 pixels past the radius and lies 1 right and 2 down, so the picture
    // needs that much room around the knob. It has to come first, or it would darken the skirt.
    if (ombre)
    {
        // Both circles share the shifted centre. The shadow is at its full 0.55 up to `rayon - 2`,
        // which the skirt then mostly hides, and fades to nothing at `rayon + 2.5`, so no hard
        // edge shows.
        cairo_pattern_t* p =
            cairo_pattern_create_radial(cx + 1, cy + 2, rayon - 2, cx + 1, cy + 2, rayon + 2.5);
        cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.55);
        cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
        cairo_set_source(cr, p);
        disque(cr, cx + 1, cy + 2, rayon + 2.5);
        cairo_fill(cr);
        // Cairo patterns are reference-counted and the context holds its own reference to its
        // source. This call gives up the reference obtained at creation; without it each drawn
        // frame would leak a pattern.
        cairo_pattern_destroy(p);
    }
    // The skirt: a dark ring with fine knurls.
    couleur(cr, rgb(24, 23, 22));
    disque(cr, cx, cy, rayon);
    cairo_fill(cr);
    // The clip set below can only be narrowed, not widened, so the state is saved here and
    // restored once the knurls are done. The cap and pointer are then drawn without that clip.
    cairo_save(cr);
    // The clip is 0.6 inside the skirt, so the knurls, which are drawn out to the full radius,
    // stop short of it and leave a thin dark rim.
    disque(cr, cx, cy, rayon - 0.6);
    cairo_clip(cr);
    // The knurl count grows with the radius so that their spacing stays about the same: a radius
    // of 20 gives 44 and a radius of 10 gives 22. The fraction is cut off, so the count is a whole
    // number and the knurls close evenly round the ring.
    const int crans = static_cast<int>(rayon * 2.2);
    for (int i = 0; i < crans; ++i)
    {
        // Starting from the knob's own angle makes the knurls turn with the pointer from frame to
        // frame.
        const double a = angle + 2 * kPi * i / crans;
        // The brightness depends on where the knurl stands on the screen, not on its number. It is
        // 1 at -45 degrees, falls to 0 on the opposite side at 135 degrees, and so stays fixed
        // while the knurls pass through it.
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
    // A soft highlight laid over the cap's shading. Its starting point is shifted by 0.35 and 0.45
    // of the cap's radius, about 0.57 in all, so it stays inside the outer circle and the glow
    // fades out exactly at the cap's edge.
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
    // The pointer thickens with the knob but is kept at 2 pixels or more so it stays readable: a
    // radius of 20 gives 2.8, while a radius of 10 would give 1.4 and is raised to 2.
    cairo_set_line_width(cr, std::max(2.0, rayon * 0.14));
    cairo_move_to(cr, cx + dx(angle) * rayon * 0.25, cy + dy(angle) * rayon * 0.25);
    // The line stops 1.6 short of the edge because the round cap adds half the line's width. With
    // a radius of 20 it ends at 18.4, and the cap carries it to 19.8, still on the skirt.
    cairo_line_to(cr, cx + dx(angle) * (rayon - 1.6), cy + dy(angle) * (rayon - 1.6));
    cairo_stroke(cr);
}

// The 64 frames of a knob: frame 0 at the start of the travel, frame 63 at
// its end.
CImageSkin bandeBouton(int largeur, int hauteur, double cx, double cy, double rayon, bool ombre)
{
    // Dividing by 63.0 rather than 64 makes the last frame land exactly on value 1, and the
    // decimal point keeps the division from being cut to a whole number. No frame falls exactly on
    // 0.5: frames 31 and 32 lie just either side of it.
    return bande(largeur, hauteur, 64, kPlaque,
                 [&](cairo_t* cr, int k)
                 { dessinerBouton(cr, cx, cy, rayon, angleCourse(k / 63.0), ombre); });
}

// The outer ring of a two-ring knob: six positions around the inner knob,
// whose middle stays transparent.
constexpr double kBagueInterieur = 18.0;
// The ring is 6 pixels wide between the two radii. The notches, the outline and the index are
// placed by offsets from these two constants, so they follow if the radii change.
constexpr double kBagueExterieur = 24.0;

// Six positions have five gaps of 50 degrees between them: -125, -75, -25, 25, 75 and 125 for
// positions 0 to 5. The travel is a little shorter than the 270 degrees of a plain knob.
double angleBague(int position)
{
    return radians(-125.0 + 250.0 * position / 5.0);
}

CImageSkin bandeBague(double cx, double cy)
{
    // Each frame is one ring position, so the count of 6 here must agree with the division by 5 in
    // `angleBague`.
    return bande(
        74, 73, 6, kPlaque,
        [&](cairo_t* cr, int k)
        {
            // The two circles below form one path. With the even-odd rule the area inside both is
            // left unpainted, which makes the hole for the inner knob; the default winding rule
            // would fill it when both circles run the same way.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            disque(cr, cx, cy, kBagueExterieur);
            disque(cr, cx, cy, kBagueInterieur);
            // The shading runs 26 pixels either way from the centre, slightly beyond the ring's
            // radius of 24. It depends on the centre and not on the frame, so the light does not
            // turn with the ring.
            cairo_pattern_t* p = cairo_pattern_create_linear(cx - 26, cy - 26, cx + 26, cy + 26);
            cairo_pattern_add_color_stop_rgb(p, 0, 0.30, 0.29, 0.27);
            cairo_pattern_add_color_stop_rgb(p, 1, 0.09, 0.085, 0.08);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
            // Grip notches all round, the light fixed.
            for (int i = 0; i < 24; ++i)
            {
                // The notches stand 15 degrees apart and turn with the ring. One position is 50
                // degrees, which is not a multiple of 15, so the pattern visibly shifts by 5
                // degrees between neighbouring frames.
                const double a = angleBague(k) + 2 * kPi * i / 24;
                couleur(cr, rgb(14, 14, 13), 0.8);
                cairo_set_line_width(cr, 1.2);
                cairo_move_to(cr, cx + dx(a) * (kBagueExterieur - 2.5), cy + dy(a) * (kBagueExterieur - 2.5));
                cairo_line_to(cr, cx + dx(a) * (kBagueExterieur - 0.3), cy + dy(a) * (kBagueExterieur - 0.3));
                cairo_stroke(cr);
            }
            couleur(cr, rgb(10, 10, 9));
            cairo_set_line_width(cr, 0.8);
            // The radius is reduced by half the line's width, so the outline's outer edge falls
            // exactly on the ring's edge at 24.
            disque(cr, cx, cy, kBagueExterieur - 0.4);
            cairo_stroke(cr);
            // The index: an amber wedge on the ring.
            const double a = angleBague(k);
            // Set after the notches, so that they keep square ends and the index alone is rounded.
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
    // The drum is 16 wide and 64 high around this centre: columns 8 to 24 and rows 10 to 74 of a
    // picture of 48 x 79.
    constexpr double cx = 16.0;
    constexpr double cy = 42.0;
    constexpr double demiLargeur = 8.0;
    constexpr double rayon = 32.0;
    return bande(48, 79, 64, kFente,
                 [&](cairo_t* cr, int k)
                 {
                     // Runs from 0 in frame 0 to 1 in frame 63.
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
                     // Confines the ribs and the mark to the drum's rounded outline. The clip is
                     // undone by the restore at the end.
                     cairo_clip(cr);
                     // Turns the value into a rotation of 70 degrees either way: value 0 gives
                     // -70, 0.5 gives 0 and 1 gives 70. Stopping short of 90 keeps the white mark
                     // on the visible front of the drum at both ends.
                     const double rotation = radians((v - 0.5) * 140.0);
                     for (int i = -12; i <= 12; ++i)
                     {
                         // The ribs are 9 degrees apart and share the mark's rotation, so they
                         // move together with it. The rib with index 0 lies under the mark, which
                         // is drawn afterwards.
                         const double a = rotation + radians(i * 9.0);
                         // Ribs near or past the drum's horizon are left out. Beyond 90 degrees
                         // the sine would fold them back over the front, and the cosine used for
                         // their opacity would turn negative.
                         if (std::fabs(a) >= radians(86))
                             continue;
                         // Projects the rib from the drum's surface onto the flat picture. Equal
                         // angles give rows that crowd together near the top and bottom, which
                         // makes the slot look round. The minus sign is there because rows count
                         // downwards while the wheel rolls up.
                         const double y = cy - rayon * std::sin(a);
                         // The ribs fade as they turn away: 0.75 opaque in the middle, about half
                         // that at 60 degrees and nearly nothing at the cut-off.
                         couleur(cr, rgb(8, 8, 8), 0.75 * std::cos(a));
                         cairo_set_line_width(cr, 1.0);
                         cairo_move_to(cr, gauche + 1, y);
                         cairo_line_to(cr, gauche + 2 * demiLargeur - 1, y);
                         cairo_stroke(cr);
                     }
                     // The mark uses the same projection as the ribs. Value 0 puts it at about row
                     // 72 and value 1 at about row 12, so with its 3 rows it stays inside the
                     // drum's rows 10 to 74.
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
// Shared by the track's picture and the marks, slot and meter column laid out on it. `fondVu` has
// the same height, written there as a plain 78.
constexpr int kFaderHauteur = 78;
constexpr int kRainureX = 8;   // the slot's middle, from the track's left
// The meter column is 7 wide, so from 16 it ends exactly at the track's width of 23.
constexpr int kColonneVu = 16; // where the band meter sits on the track
// 25 segments at 3 rows each take 75 rows, which must fit in the meter's height of 78.
constexpr int kSegments = 25;
constexpr int kPasVu = 3;            // rows between two segments
constexpr int kDecalageCapuchon = 7; // the cap's picture starts 7 pixels left of the track

// From unlit to brightest. Entry 0 also paints the unlit segments of the track and of the meter's
// background, so those and `segmentVu(0)` share one colour.
const Couleur kSegmentsVu[4] = {rgb(38, 29, 21), rgb(128, 80, 28), rgb(200, 124, 36), rgb(255, 184, 64)};

// Expects the background to be painted already and draws over it, in the track's own coordinates
// with the origin at its top left corner.
void dessinerRainure(cairo_t* cr)
{
    // Scale marks every tenth of the travel, left of the slot.
    for (int i = 0; i <= 10; ++i)
    {
        // The marks are 7 rows apart, from row 4 to row 74. The extra half centres the one-pixel
        // line on a pixel row; on a whole number it would smear over two rows at half strength.
        const double y = 4 + 7 * i + 0.5;
        // Marks 0, 5 and 10, the ends and the middle, are longer and stronger than the others.
        couleur(cr, i % 5 == 0 ? kLibelle : kLibelleDoux, i % 5 == 0 ? 0.8 : 0.5);
        cairo_set_line_width(cr, 1.0);
        cairo_move_to(cr, 1, y);
        cairo_line_to(cr, i % 5 == 0 ? 5 : 4, y);
        cairo_stroke(cr);
    }
    couleur(cr, kFente);
    // Three columns wide, 7 to 9, so that its middle column is `kRainureX`. The light line that
    // follows stands just right of it, in column 10, as the slot's lit edge.
    cairo_rectangle(cr, kRainureX - 1, 3, 3, 72);
    cairo_fill(cr);
    couleur(cr, kReflet, 0.6);
    cairo_rectangle(cr, kRainureX + 2, 3, 1, 72);
    cairo_fill(cr);
    // The meter's column: dark, with every segment unlit.
    couleur(cr, kEcran);
    // Covers rows 1 to 76, just enough for the lowest segment, whose bar takes rows 75 and 76.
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
                      // The fill has to come before the slot and marks, which it would otherwise
                      // cover.
                      remplir(cr, kPlaque);
                      dessinerRainure(cr);
                  });
}

// The cap's picture is 32 x 18 and is wider than the cap itself; what is left around the cap is
// handled by `incrustee`, with the panel's colour as its argument.
CImageSkin capuchonFader()
{
    CToileSkin toile(32, 18);
    cairo_t* cr = toile.cr();
    // The cap straddles the slot: 15 pixels wide, its middle on the slot.
    const double gauche = kDecalageCapuchon + kRainureX - 7;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 1, 0, 17);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.42, 0.41, 0.39);
    // The two close stops at 0.45 and 0.55 make a quick change around the middle, with lighter
    // ends above and below, so the cap looks hollowed for a finger.
    cairo_pattern_add_color_stop_rgb(p, 0.45, 0.20, 0.195, 0.185);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.16, 0.155, 0.15);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.30, 0.29, 0.28);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, gauche, 1, 15, 16);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    couleur(cr, rgb(10, 10, 10));
    cairo_set_line_width(cr, 1);
    // Shifted by half a pixel and one pixel smaller, so the one-pixel outline falls exactly on the
    // cap's outermost pixels.
    cairo_rectangle(cr, gauche + 0.5, 1.5, 14, 15);
    cairo_stroke(cr);
    couleur(cr, kIvoire);
    // The index line takes rows 8 and 9, the exact middle of the 18 rows.
    cairo_rectangle(cr, gauche + 1, 8, 13, 2);
    cairo_fill(cr);
    return toile.incrustee(kPlaque);
}

// One meter segment: a bar in the lower half, since each segment's upper
// half lies under the next one up.
CImageSkin segmentVu(int niveau)
{
    CImageSkin image(7, 6, kCouleurTransparente);
    // The bar takes rows 3 and 4 and columns 1 to 5. The last row stays transparent and forms the
    // gap of one row to the segment below, as segments are 3 rows apart.
    for (int y = 3; y <= 4; ++y)
        for (int x = 1; x <= 5; ++x)
            image.setPixel(x, y, enEntier(kSegmentsVu[niveau]));
    return image;
}

// The meter's own background, with the unlit bars in its own coordinates: segment 0 at row 73 and
// segment 24 at row 1. Laid 2 rows down the track, they coincide with the bars drawn by
// `dessinerRainure`.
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
// The pivot lies 2 rows below the bottom of the 84-row dial, so the needle seems to come from
// behind the lower edge.
constexpr double kPivotY = 86.0;

// Spreads the frames evenly from -44 to 44 degrees. The dial's spacing in dB therefore comes from
// the threshold table and is not linear: 0 dB is frame 42 and stands at about 14.7 degrees, -10 dB
// is frame 21 and stands at about -14.7.
double angleAiguille(int image)
{
    return radians(-44.0 + 88.0 * image / 63.0);
}

// Finds the frame whose threshold is exactly `db`, or -1 if there is none. Comparing doubles with
// == works because the table's values are whole numbers, halves and quarters, which binary holds
// exactly. The callers use the result unchecked, so a new mark or label must have its value in the
// table.
int imageSeuil(double db)
{
    for (int i = 0; i < 64; ++i)
        if (kSeuilsAiguille[i] == db)
            return i;
    return -1;
}

// Draws the fixed part of the meter. It takes its angles from `imageSeuil` and `angleAiguille`, as
// the needle does, so the marks and the needle agree even if the table or the sweep changes.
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
    // Cairo measures angles from the right-hand axis, while the needle's angle 0 points straight
    // up, hence the quarter turn taken off. The arc is 4 wide at radius 68, so it fills the band
    // from 66 to 70, just outside the thin scale line.
    cairo_arc(cr, kPivotX, kPivotY, 68, angleAiguille(zero) - kPi / 2, angleAiguille(63) - kPi / 2);
    cairo_stroke(cr);
    couleur(cr, rgb(40, 30, 20));
    cairo_set_line_width(cr, 1);
    // The plain part of the scale, from the lowest threshold to 0 dB, where the red zone takes
    // over.
    cairo_arc(cr, kPivotX, kPivotY, 66, angleAiguille(0) - kPi / 2, angleAiguille(zero) - kPi / 2);
    cairo_stroke(cr);
    // A mark at every labelled threshold and a small one at the others.
    const double marques[] = {-40, -30, -20, -15, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6};
    for (double db : marques)
    {
        const double a = angleAiguille(imageSeuil(db));
        // These six values are the ones that get a number below. A label added to `chiffres`
        // should be added here too, to get the long mark.
        const bool grande = db == -20 || db == -10 || db == -3 || db == 0 || db == 3 || db == 6;
        couleur(cr, db > 0 ? rgb(150, 24, 14) : rgb(40, 30, 20));
        cairo_set_line_width(cr, grande ? 1.4 : 1.0);
        cairo_move_to(cr, kPivotX + dx(a) * 66, kPivotY + dy(a) * 66);
        cairo_line_to(cr, kPivotX + dx(a) * (grande ? 73 : 70), kPivotY + dy(a) * (grande ? 73 : 70));
        cairo_stroke(cr);
    }
    // The text is stored beside the value because the minus signs are left out and the plus signs
    // are written.
    const struct
    {
        double db;
        const char* texte;
    } chiffres[] = {{-20, "20"}, {-10, "10"}, {-3, "3"}, {0, "0"}, {3, "+3"}, {6, "+6"}};
    for (const auto& c : chiffres)
    {
        const double a = angleAiguille(imageSeuil(c.db));
        // The numbers stand at radius 57, inside the scale line at 66, while the marks point
        // outwards from it.
        texte(cr, c.texte, style(9, c.db > 0 ? rgb(160, 26, 16) : rgb(40, 30, 20)), kPivotX + dx(a) * 57,
              kPivotY + dy(a) * 57);
    }
    texte(cr, "dB", style(9, rgb(40, 30, 20)), kPivotX, 47);
    texte(cr, "INPUT", style(9, rgb(110, 88, 60), true, 1.0), kPivotX, 61);
    // The pivot's cover along the bottom edge.
    cairo_save(cr);
    // The same outline as the dial's face, so the round cover, whose centre lies below the
    // picture, cannot spill past the face's lower edge.
    rectangleArrondi(cr, 1, 1, 101, 82, 5);
    cairo_clip(cr);
    couleur(cr, rgb(26, 24, 22));
    // The upper half of a circle of radius 14 around the pivot, reaching up to row 72. The needle
    // starts at the same radius, so it seems to come out from under the cover.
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

// Makes the 64 frames by laying a needle over the given dial, which should be the one from
// `cadranAiguille`, as both use the same size, 103 x 84, and the same pivot. Frame k shows
// threshold k of the table.
CImageSkin bandeAiguille(const CImageSkin& cadran)
{
    std::vector<CImageSkin> images;
    for (int k = 0; k < 64; ++k)
    {
        // A new canvas for each frame, so that no trace of the previous needle stays in it.
        CToileSkin toile(103, 84);
        cairo_t* cr = toile.cr();
        // Keeps the needle off the dial's dark border. At the ends of the sweep the tip reaches
        // about 51 pixels to the side of the pivot, almost to the picture's edge, and is cut off
        // here.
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
    // Starts with no current point, so the first `cairo_line_to` in the loop acts as a move and
    // the hexagon gets no stray line leading to it.
    cairo_new_sub_path(cr);
    for (int i = 0; i < 6; ++i)
    {
        // Six corners 60 degrees apart make the hexagonal nut.
        const double a = radians(30 + 60 * i);
        cairo_line_to(cr, cx + 7.5 * dx(a), cy + 7.5 * dy(a));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    couleur(cr, rgb(12, 12, 12));
    disque(cr, cx, cy, 4.2);
    cairo_fill(cr);
    // Seen end on, the lever is just its round tip, so the rod is skipped. The pattern is released
    // before the early return.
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
    // Row 6 for up and row 34 for down. With the ball's radius of 3.4 the lever stays within the
    // picture's 40 rows.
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
    // With two positions, frames 0 and 1 become -1 and 1, skipping the middle. With three, k - 1
    // gives -1, 0 and 1. Other counts are not provided for: a fourth frame would put the lever's
    // end at row 48, outside the picture.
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
                     // The block's middle: rows 7, 17, 27 and 37. It is 8 high, so it runs from
                     // row 3 to row 41 and stays within the slot's ends.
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

// Paints the socket, then the halo, then the bulb. The halo has to come before the bulb, or it
// would tint it.
void dessinerLampe(cairo_t* cr, double cx, double cy, bool allumee)
{
    couleur(cr, rgb(14, 14, 13));
    disque(cr, cx, cy, 7);
    cairo_fill(cr);
    couleur(cr, kReflet);
    cairo_set_line_width(cr, 1);
    // Cairo's angles run clockwise on the screen, so this goes from the lower left over the top
    // left to the upper right: the side the light comes from.
    cairo_arc(cr, cx, cy, 6.8, radians(135), radians(315));
    cairo_stroke(cr);
    if (allumee)
    {
        // The glow reaches 11.5 pixels from the centre. In the 25 x 25 picture of `bandeLampe`,
        // with its centre at 12.5, that leaves one pixel on each side, so the halo is not cut off.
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

// The looks a button can have. The strips below choose one per frame by name, so the order here
// does not fix the order of the frames.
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
    // The dark shape is drawn at full size and the face one pixel smaller on each side, which
    // leaves a one-pixel outline.
    couleur(cr, rgb(8, 8, 8));
    rectangleArrondi(cr, x, y, l, h, 3);
    cairo_fill(cr);
    const bool enfonce = etat == EtatBouton::Enfonce;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    if (enfonce)
    {
        // Pressed, the shading is turned round, dark at the top and lighter at the bottom, so the
        // face looks sunken. The lit state keeps the raised face.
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
    // Amber when on, a paler amber while pressed, the normal label colour at rest. `attenue` then
    // mixes the colour half with a dark grey, so the letters look faded in whatever state.
    Couleur c = etat == EtatBouton::Allume ? kAmbre : (enfonce ? rgb(244, 200, 130) : kLibelle);
    if (attenue)
        c = melange(c, rgb(40, 38, 36), 0.5);
    const double decalage = attenue ? -4.0 : 0.0; // room for the padlock
    // The letters go down one pixel when pressed, following the face.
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
                     // Turns the frame number into a state. The button is inset by one pixel, so a
                     // rim of the background colour remains around it.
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
                     // Frames 1 and 2 come out identical. `variante` is passed on as the faded
                     // look, which also shifts the letters 4 pixels left and so makes room for the
                     // padlock.
                     dessinerTouche(cr, 1, 1, largeur - 2, hauteur - 2,
                                    k == 0 ? EtatBouton::Repos : EtatBouton::Enfonce, lettres, taille,
                                    variante);
                     if (variante)
                     {
                         // The factory preset's padlock: it cannot be saved over.
                         const double x = largeur - 8.0;
                         // Moves down one pixel with the pressed face, as the letters do. For a
                         // height of 20 the padlock's body starts at row 9 at rest and at row 10
                         // when pressed.
                         const double y = hauteur / 2.0 - 1 + (k == 0 ? 0 : 1);
                         couleur(cr, kAmbre);
                         cairo_rectangle(cr, x - 3, y, 6, 5);
                         cairo_fill(cr);
                         cairo_set_line_width(cr, 1.2);
                         // The shackle: an upper half circle centred on the body's top edge. The
                         // fill before it emptied the path, so no line joins the body to the arc.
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
                     // Pressed and lit are worked out separately: frame 0 is raised and dim, 1
                     // pressed and dim, 2 pressed and lit, 3 raised and lit.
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
                     // A triangle with its right angle in the lower right corner, moved half a
                     // pixel right and down while pressed.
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
                     // The pressed frame swaps light and dark as `dessinerTouche` does. The on
                     // frame keeps the raised face and differs from rest only in its centre dot.
                     // Scaling green by 0.97 and blue by 0.92 below gives a slightly warm grey.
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
                     // Frames 1 and 2 are the same. The face runs from column 3 to 26 and from row
                     // 2 to 21, so its middle is (14.5, 11.5), which is also where the two strokes
                     // of the cross meet.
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
// With a rim of 4 pixels on each side, the open face inside measures 61 x 13.
constexpr int kDialogueBoutonH = 21;

void dessinerCadreDialogue(cairo_t* cr, bool enfonce)
{
    // Makes the inner rectangle a hole in the outer one. Without it the dark fill would cover the
    // face and the name on it. The rule stays set in the context after this function returns.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    rectangleArrondi(cr, 1, 1, kDialogueBoutonL - 2, kDialogueBoutonH - 2, 3.5);
    cairo_rectangle(cr, 4, 4, kDialogueBoutonL - 8, kDialogueBoutonH - 8);
    couleur(cr, rgb(8, 8, 8));
    cairo_fill(cr);
    // At rest the top and left edges are light and the bottom and right ones dark, which makes the
    // rim look raised. Pressed, both pairs turn amber.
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
    // Draws the rim and nothing in the opening. The frames after the first are both the pressed
    // look.
    return bande(kDialogueBoutonL, kDialogueBoutonH, 3, kPanneau,
                 [](cairo_t* cr, int k) { dessinerCadreDialogue(cr, k != 0); });
}

CImageSkin bandeAnnuler()
{
    return bande(kDialogueBoutonL, kDialogueBoutonH, 3, kPanneau,
                 [](cairo_t* cr, int k)
                 {
                     couleur(cr, kBouton);
                     // The same rectangle as the opening left by `dessinerCadreDialogue`, so face
                     // and rim meet without a gap. Here the face and its name belong to the
                     // button's own picture, unlike in `bandeBoutonDialogue`.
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
                      double taille)
{
    return opaque(largeur, hauteur,
                  [&](cairo_t* cr)
                  {
                      // The background stays visible at the corners, outside the rounded outline.
                      remplir(cr, fond);
                      couleur(cr, rgb(6, 6, 6));
                      rectangleArrondi(cr, 0.5, 0.5, largeur - 1, hauteur - 1, 3);
                      cairo_fill(cr);
                      cairo_pattern_t* p = cairo_pattern_create_linear(0, 1, 0, hauteur - 1);
                      // An open menu has its shading turned round and darker, like a pressed
                      // button, and its name and arrow in amber.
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
                      // The arrow is twice `fleche` wide and ends 4 pixels from the right edge.
                      // For a button of 80 x 20, `fleche` is 3.5 and the arrow runs from 69 to 76.
                      const double xf = largeur - 4 - 2 * fleche;
                      // Places the name midway between column 1 and the arrow, not in the middle
                      // of the button: in the same example at (69 - 1) / 2 + 1 = 35. The name is
                      // not shortened, so a long one can run into the arrow.
                      texte(cr, nom, style(taille, c), (xf - 1) / 2.0 + 1, hauteur / 2.0, Alignement::Centre);
                      couleur(cr, c);
                      // A triangle pointing down, centred on the button's middle row, its tip half
                      // a pixel lower.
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
                      // Both dark strips are filled as one path, so the corner they share is
                      // darkened once and not twice. Dark at the top and left with light at the
                      // bottom and right is the reverse of a raised button, which makes the field
                      // look sunken.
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
                      // The four strips form a one-pixel amber frame around the inner area, which
                      // was filled from 1 to 21 for that reason. As one path with one fill, they
                      // share their corners without a seam.
                      cairo_rectangle(cr, 0, 0, largeur, 1);
                      cairo_rectangle(cr, 0, 22, largeur, 1);
                      cairo_rectangle(cr, 0, 0, 1, 23);
                      cairo_rectangle(cr, largeur - 1, 0, 1, 23);
                      cairo_fill(cr);
                      couleur(cr, kAmbre, 0.35);
                      // A faint line under the text's rows, 6 pixels in from each side: 88 long in
                      // a pop-up 100 wide. The width has to be more than 12 for it to have any
                      // length.
                      cairo_rectangle(cr, 6, 16, largeur - 12, 1);
                      cairo_fill(cr);
                  });
}
