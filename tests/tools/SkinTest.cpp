// The committed skin as the editor will load it: every picture named in
// resources/skin/TableRessources.txt, read back from its file.
#include "platform/gui/DecodeurBmp.h"
#include "platform/gui/DecodeurPng.h"
#include "platform/gui/Ressources.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// The path is built on TARVO_SOURCE_DIR rather than the current directory, so the tests read the
// same skin wherever they are started from. The trailing slash lets a bare file name be appended.
const std::string kDossier = std::string(TARVO_SOURCE_DIR) + "/resources/skin/";
// The key colour uses the same 0xRRGGBB layout as Image::pixels, so a pixel is compared with it
// directly, without unpacking.
constexpr uint32_t kVert = 0x00FF00;

// Pixels are stored row by row with the top row first. Both readers convert to this layout, so the
// tests need not know which kind of file a picture came from.
struct Image
{
    int largeur = 0;
    int hauteur = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB
    // There is no bounds check: callers keep x and y inside the picture. The cast comes before the
    // multiplication, so the index is computed as size_t rather than int.
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * largeur + x]; }
};

bool lirePng(const std::string& chemin, Image& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, chemin.c_str()))
        return false;
    // Asking for RGB makes libpng convert palette, grey or alpha files to three bytes per pixel.
    // With a row stride of 0 below, rows are packed without padding, which is why the buffer size
    // divided by 3 is the pixel count.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> octets(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, octets.data(), 0, nullptr))
        return false;
    image.largeur = static_cast<int>(png.width);
    image.hauteur = static_cast<int>(png.height);
    image.pixels.resize(octets.size() / 3);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] =
            (uint32_t{octets[3 * i]} << 16) | (uint32_t{octets[3 * i + 1]} << 8) | octets[3 * i + 2];
    return true;
}

// Reads n bytes from offset i as a little-endian number by going from the last byte down: 4A 01
// gives 0x014A, 330. The caller must make sure that i + n lies within the data, and n may not
// exceed 4 or the high bytes are shifted out.
uint32_t mot(const std::vector<uint8_t>& o, size_t i, int n)
{
    uint32_t v = 0;
    for (int k = n - 1; k >= 0; --k)
        v = (v << 8) | o[i + k];
    return v;
}

// A whole 24-bit uncompressed Windows bitmap file, rows bottom-up.
bool lireBmp(const std::string& chemin, Image& image)
{
    std::ifstream f(chemin, std::ios::binary);
    const std::vector<uint8_t> o((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The size test must come first: the others read up to byte 33 and rely on it to stop short
    // files. After it come the signature, 24 bits per pixel and no compression.
    if (o.size() < 54 || o[0] != 'B' || o[1] != 'M' || mot(o, 28, 2) != 24 || mot(o, 30, 4) != 0)
        return false;
    const uint32_t debut = mot(o, 10, 4);
    image.largeur = static_cast<int>(mot(o, 18, 4));
    image.hauteur = static_cast<int>(mot(o, 22, 4));
    // Bitmap rows are padded to a multiple of 4 bytes. A width of 25 gives 75 bytes, and (75 + 3)
    // & ~3 = 76.
    const size_t pas = (static_cast<size_t>(image.largeur) * 3 + 3) & ~size_t{3};
    // Checks that the file holds all the rows before the loop indexes them unchecked.
    if (o.size() < debut + pas * image.hauteur)
        return false;
    image.pixels.resize(static_cast<size_t>(image.largeur) * image.hauteur);
    for (int y = 0; y < image.hauteur; ++y)
    {
        // Row 0 of the image is the last one stored, so the row order is reversed here. The bytes
        // of a pixel are stored blue, green, red, hence o[i + 2] for red below.
        const size_t ligne = debut + pas * (image.hauteur - 1 - y);
        for (int x = 0; x < image.largeur; ++x)
        {
            const size_t i = ligne + 3 * x;
            image.pixels[static_cast<size_t>(y) * image.largeur + x] =
                (uint32_t{o[i + 2]} << 16) | (uint32_t{o[i + 1]} << 8) | o[i];
        }
    }
    return true;
}

struct Entree
{
    std::string type;
    std::string fichier;
};

// Each line holds an id, a type and a file name separated by white space, so a file name cannot
// contain a space. Empty lines and lines starting with # are skipped. If an id is repeated, the
// last line wins; if the manifest cannot be opened the map is empty, and the tests fail on the
// missing ids.
std::map<int, Entree> lireManifeste()
{
    std::map<int, Entree> m;
    std::ifstream f(kDossier + "TableRessources.txt");
    std::string ligne;
    while (std::getline(f, ligne))
    {
        if (ligne.empty() || ligne[0] == '#')
            continue;
        std::istringstream l(ligne);
        int id = 0;
        Entree e;
        l >> id >> e.type >> e.fichier;
        m[id] = e;
    }
    return m;
}

// Loads a picture on first use and keeps it for the rest of the run. Inserting into a std::map
// leaves its elements where they are, so a test may hold references to several pictures at once. A
// failed read is cached too, so it is reported only the first time; an id absent from the manifest
// gives an empty image with no failure here.
const Image& image(int id)
{
    static std::map<int, Image> cache;
    auto it = cache.find(id);
    if (it != cache.end())
        return it->second;
    const std::map<int, Entree> m = lireManifeste();
    Image im;
    const auto e = m.find(id);
    if (e != m.end())
    {
        const std::string chemin = kDossier + e->second.fichier;
        // Any type other than BMP is handed to the PNG reader, so a mistyped kind shows up as an
        // unreadable file or in the type comparison of PictureTest.
        const bool lu = e->second.type == "BMP" ? lireBmp(chemin, im) : lirePng(chemin, im);
        EXPECT_TRUE(lu) << chemin;
    }
    return cache[id] = im;
}

// Every picture the editor loads: kind, size, frame count, and whether it
// is drawn with the transparent colour keyed out.
struct Attendu
{
    int id;
    const char* type;
    int largeur;
    // Height of the whole strip, not of one frame. Frames are stacked vertically, so picture 1 has
    // frames of 4224 / 64 = 66 rows.
    int hauteur;
    // At least 1, since the tests divide by it.
    int images;
    bool incruste;
};

// The manifest must hold exactly as many entries as this table, so adding or removing a picture
// means changing both.
const Attendu kAttendus[] = {
    {1, "PNG", 79, 4224, 64, true},     {2, "BMP", 25, 72, 3, true},       {3, "PNG", 42, 80, 2, true},
    {4, "PNG", 42, 120, 3, true},       {5, "PNG", 25, 50, 2, true},       {6, "PNG", 23, 78, 1, false},
    {7, "PNG", 32, 18, 1, true},        {8, "PNG", 15, 176, 4, true},      {9, "PNG", 74, 438, 6, true},
    {10, "PNG", 74, 4672, 64, true},    {11, "PNG", 48, 5056, 64, true},   {12, "PNG", 15, 60, 4, true},
    {13, "PNG", 74, 438, 6, true},      {1005, "BMP", 51, 10, 1, false},   {1007, "PNG", 29, 69, 3, true},
    {1008, "BMP", 127, 10, 1, false},   {1009, "PNG", 47, 23, 1, false},   {1010, "PNG", 47, 23, 1, false},
    {1011, "PNG", 57, 23, 1, false},    {1012, "PNG", 57, 23, 1, false},   {1013, "PNG", 29, 69, 3, true},
    {1014, "PNG", 29, 69, 3, true},     {1015, "PNG", 29, 69, 3, true},    {1016, "PNG", 42, 69, 3, true},
    {1017, "PNG", 42, 69, 3, true},     {1018, "PNG", 70, 23, 1, false},   {1019, "PNG", 70, 23, 1, false},
    {1020, "BMP", 176, 30, 1, false},   {1021, "PNG", 70, 23, 1, false},   {1022, "PNG", 57, 23, 1, false},
    {1023, "PNG", 29, 69, 3, true},     {1024, "PNG", 47, 23, 1, false},   {1025, "PNG", 90, 12, 1, false},
    {1026, "BMP", 156, 14, 1, false},   {1028, "BMP", 39, 13, 1, false},   {1029, "BMP", 39, 13, 1, false},
    {2000, "PNG", 247, 224, 1, false},  {2001, "BMP", 274, 136, 1, false}, {2002, "BMP", 320, 140, 1, false},
    {2003, "BMP", 274, 136, 1, false},  {2004, "BMP", 274, 136, 1, false}, {2005, "BMP", 267, 91, 1, false},
    {2006, "PNG", 317, 278, 1, false},  {2007, "PNG", 29, 69, 3, true},    {2008, "PNG", 573, 215, 1, false},
    {2010, "BMP", 69, 63, 3, true},     {2011, "BMP", 69, 63, 3, true},    {3004, "PNG", 257, 23, 1, false},
    {3005, "PNG", 198, 23, 1, false},   {3013, "PNG", 138, 23, 1, false},  {3014, "PNG", 77, 23, 1, false},
    {4000, "BMP", 374, 64, 1, false},   {5000, "PNG", 21, 50, 1, true},    {5001, "PNG", 27, 74, 1, true},
    {5002, "PNG", 27, 74, 1, true},     {5003, "PNG", 27, 74, 1, true},    {5004, "PNG", 27, 74, 1, true},
    {5005, "PNG", 27, 74, 1, true},     {5006, "PNG", 27, 74, 1, true},    {6000, "PNG", 183, 175, 1, false},
    {6001, "PNG", 21, 15, 1, false},    {6003, "PNG", 189, 183, 1, false}, {7000, "PNG", 103, 84, 1, true},
    {7001, "PNG", 7, 6, 1, true},       {7002, "PNG", 7, 6, 1, true},      {7003, "PNG", 7, 6, 1, true},
    {7004, "PNG", 7, 6, 1, true},       {7005, "BMP", 7, 78, 1, false},    {7006, "PNG", 103, 5376, 64, true},
    {7007, "PNG", 492, 7, 1, false},    {7009, "PNG", 11, 172, 1, false},  {7010, "PNG", 11, 172, 1, false},
    {10000, "PNG", 599, 791, 1, false},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Attendu.
// Without it, a failing parameter would be printed as raw bytes.
void PrintTo(const Attendu& a, std::ostream* os)
{
    *os << "picture " << a.id;
}

class PictureTest : public ::testing::TestWithParam<Attendu>
{
};

TEST_P(PictureTest, ExistsWithItsKindSizeAndFrames)
{
    const Attendu a = GetParam();
    const std::map<int, Entree> m = lireManifeste();
    // An assertion rather than an expectation, because m.at below throws on a missing id.
    ASSERT_TRUE(m.count(a.id)) << a.id;
    EXPECT_EQ(m.at(a.id).type, a.type);
    const Image& im = image(a.id);
    EXPECT_EQ(im.largeur, a.largeur);
    EXPECT_EQ(im.hauteur, a.hauteur);
    EXPECT_EQ(im.hauteur % a.images, 0);
}

TEST_P(PictureTest, KeysOutOnlyWhereItIsDrawnTransparently)
{
    const Attendu a = GetParam();
    const Image& im = image(a.id);
    // Stops here when the picture did not load at its expected height, since the rows below are
    // computed from that height.
    ASSERT_EQ(im.hauteur, a.hauteur);
    if (a.incruste)
    {
        // Height of one frame. All four corners of each frame must be the key colour: for picture
        // 1, frame 1 is checked on rows 66 and 131.
        const int h = a.hauteur / a.images;
        for (int k = 0; k < a.images; ++k)
        {
            const int y0 = k * h;
            EXPECT_EQ(im.at(0, y0), kVert) << "frame " << k;
            EXPECT_EQ(im.at(a.largeur - 1, y0), kVert) << "frame " << k;
            EXPECT_EQ(im.at(0, y0 + h - 1), kVert) << "frame " << k;
            EXPECT_EQ(im.at(a.largeur - 1, y0 + h - 1), kVert) << "frame " << k;
        }
        // Edges were blended over what the control stands on, never over
        // the key colour: no greenish fringe.
        int franges = 0;
        for (uint32_t p : im.pixels)
        {
            const int r = p >> 16;
            const int g = (p >> 8) & 0xFF;
            const int b = p & 0xFF;
            // Counts pixels whose green exceeds both other channels by more than 60. For example
            // 0x20A030 counts, 160 - 48 = 112, while 0x608060 does not, 128 - 96 = 32.
            franges += p != kVert && g - std::max(r, b) > 60;
        }
        EXPECT_EQ(franges, 0);
    }
    else
    {
        // Only the exact key colour is counted here; other greens are legitimate in a picture
        // drawn whole.
        int verts = 0;
        for (uint32_t p : im.pixels)
            verts += p == kVert;
        EXPECT_EQ(verts, 0);
    }
}

// The suffix is built from the id because GoogleTest wants unique names made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Skin, PictureTest, ::testing::ValuesIn(kAttendus),
                         [](const ::testing::TestParamInfo<Attendu>& i)
                         { return "id" + std::to_string(i.param.id); });

TEST(Skin, PicturesThatShareALookShareOneFileAndNoOtherDoes)
{
    const std::map<int, Entree> m = lireManifeste();
    EXPECT_EQ(m.size(), std::size(kAttendus));
    const std::vector<std::pair<int, int>> partages = {{1009, 1024}, {1011, 1022}, {1019, 1021}};
    std::map<std::string, int> utilisations;
    for (const auto& [id, e] : m)
        ++utilisations[e.fichier];
    for (const auto& [a, b] : partages)
    {
        EXPECT_EQ(m.at(a).fichier, m.at(b).fichier);
        // A shared file is counted twice, so taking one off per pair leaves 1 for every file. An
        // unexpected share leaves 2, and a pair that no longer shares leaves a 0; both fail in the
        // last loop.
        --utilisations[m.at(a).fichier];
    }
    for (const auto& [fichier, n] : utilisations)
        EXPECT_EQ(n, 1) << fichier;
}

// Where the brightest pixels of a frame lie, from a given centre.
struct Point
{
    double x = 0;
    double y = 0;
};

// Averages the positions of the selected pixels in frame k of a strip whose frames are h rows
// high. The result is relative to the frame's own top-left corner, so frames can be compared with
// each other.
Point centreLumineux(const Image& im, int k, int h, bool ambre)
{
    Point p;
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < im.largeur; ++x)
        {
            const uint32_t c = im.at(x, k * h + y);
            if (c == kVert)
                continue;
            const int r = c >> 16;
            const int g = (c >> 8) & 0xFF;
            const int b = c & 0xFF;
            // Selects either amber or near-white pixels: (255, 160, 32) passes the first test and
            // (240, 240, 224) the second. The two cannot overlap, since one needs blue below 90
            // and the other above 180.
            const bool retenu =
                ambre ? (r > 200 && g > 120 && g < 200 && b < 90) : (r > 200 && g > 200 && b > 180);
            if (retenu)
            {
                p.x += x;
                p.y += y;
                ++n;
            }
        }
    EXPECT_GT(n, 0) << "frame " << k;
    // With no pixel selected the expectation above has already failed; the point stays at (0, 0)
    // instead of being divided by zero.
    if (n)
    {
        p.x /= n;
        p.y /= n;
    }
    return p;
}

// Compares frames a and b pixel by pixel, key colour included, and stops at the first difference.
// Both frames must lie within the strip.
bool memesImages(const Image& im, int a, int b, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < im.largeur; ++x)
            if (im.at(x, a * h + y) != im.at(x, b * h + y))
                return false;
    return true;
}

// A strip whose mark moves from frame to frame. Unlike in Attendu, hauteur is the height of one
// frame: strip 9 has 6 frames of 73 rows, which makes its 438. The centre (cx, cy) is in frame
// coordinates, and ambre chooses the colour test of centreLumineux.
struct Course
{
    int id;
    int hauteur;
    int images;
    double cx;
    double cy;
    bool ambre;
};

void PrintTo(const Course& c, std::ostream* os)
{
    *os << "strip " << c.id;
}

class TravelTest : public ::testing::TestWithParam<Course>
{
};

TEST_P(TravelTest, EveryFrameDiffersFromTheNext)
{
    const Course c = GetParam();
    const Image& im = image(c.id);
    // Stops one frame early because each step also reads frame k + 1: 64 frames make 63
    // comparisons.
    for (int k = 0; k + 1 < c.images; ++k)
        EXPECT_FALSE(memesImages(im, k, k + 1, c.hauteur)) << "frames " << k << " and " << k + 1;
}

TEST_P(TravelTest, FirstAndLastFramesPointToOppositeEndsOfTheTravel)
{
    const Course c = GetParam();
    const Image& im = image(c.id);
    const Point debut = centreLumineux(im, 0, c.hauteur, c.ambre);
    const Point fin = centreLumineux(im, c.images - 1, c.hauteur, c.ambre);
    // Knobs and rings start at the lower left and end at the lower right.
    EXPECT_LT(debut.x, c.cx - 3);
    // Rows are numbered downwards, so "lower" means a larger y. For strip 1, centred on (40, 32),
    // the first frame's mark must lie left of x = 37 and below y = 35.
    EXPECT_GT(debut.y, c.cy + 3);
    EXPECT_GT(fin.x, c.cx + 3);
    EXPECT_GT(fin.y, c.cy + 3);
}

INSTANTIATE_TEST_SUITE_P(Skin, TravelTest,
                         ::testing::Values(Course{1, 66, 64, 40, 32, false},
                                           Course{10, 73, 64, 37, 36, false}, Course{9, 73, 6, 38, 35, true},
                                           Course{13, 73, 6, 37, 36, true}),
                         [](const ::testing::TestParamInfo<Course>& i)
                         { return "id" + std::to_string(i.param.id); });

TEST(Skin, TheWheelsMarkClimbsFromTheBottomToTheTop)
{
    const Image& im = image(11);
    // Strip 11 has 5056 / 64 = 79 rows per frame. The two frames on either side of the middle must
    // differ, so the mark does not stand still there.
    EXPECT_FALSE(memesImages(im, 31, 32, 79));
    const Point bas = centreLumineux(im, 0, 79, false);
    const Point milieu = centreLumineux(im, 32, 79, false);
    const Point haut = centreLumineux(im, 63, 79, false);
    EXPECT_GT(bas.y, 42 + 20);
    EXPECT_NEAR(milieu.y, 42, 2);
    EXPECT_LT(haut.y, 42 - 20);
}

// The keyboard's keys as its hit test finds them: 37 keys from C of octave
// 4, white keys 17 x 65 from (3, 4), black keys 8 x 36 where the notches of
// their neighbours are.
struct Touche
{
    // The rectangle is half open: droite and bas are the first column and row outside the key. The
    // notches use the same form and the same keyboard coordinates.
    int gauche, haut, droite, bas;
    int encoches[2][4];
    // Only this many entries of encoches are meaningful; a black key has none and a white key up
    // to two.
    int nombreEncoches;
    int id;     // the pressed picture
    int imageX; // where it is drawn, from the keyboard's top-left corner
    int imageY;
};

std::vector<Touche> touches()
{
    // Kind of each semitone from C: 0 to 6 are the white keys C to B, in the order of the arrays
    // below, and 7 is a black key.
    const int types[12] = {0, 7, 1, 7, 2, 3, 7, 4, 7, 5, 7, 6};
    // Per white type C D E F G A B: left notch width, right notch start.
    const int encocheG[7] = {0, 3, 5, 0, 3, 3, 5};
    const int encocheD[7] = {11, 13, 17, 11, 12, 14, 17};
    const int idForme[7] = {5004, 5001, 5005, 5004, 5002, 5003, 5005};
    std::vector<Touche> t;
    int x = 0;
    // How far the next black key reaches back over the white key just placed. It is set by that
    // white key, so the keys must be built in order: after C it is 17 - 11 = 6, which puts C sharp
    // at 3 + 17 - 6 = 14.
    int report = 0;
    for (int n = 0; n < 37; ++n)
    {
        const int type = types[n % 12];
        Touche k{};
        if (type == 7)
        {
            // A black key does not advance x, as it lies over the boundary between two white keys.
            // Its picture starts 8 pixels left of and above the key.
            k = {3 + x - report, 4, 3 + x - report + 8, 4 + 36, {}, 0, 5000, 3 + x - report - 8, 4 - 8};
        }
        else
        {
            // Key 36 is the top C, with no black key to its right. It therefore has its own
            // picture and, below, no right notch.
            k = {3 + x, 4, 3 + x + 17, 4 + 65, {}, 0, n == 36 ? 5006 : idForme[type], 3 + x - 7, 4 - 7};
            if (encocheG[type] > 0)
            {
                const int e[4] = {3 + x, 4, 3 + x + encocheG[type], 4 + 38};
                std::copy(e, e + 4, k.encoches[k.nombreEncoches++]);
            }
            // Notches end at row 42 while black keys end at row 40, which leaves two rows under
            // each black key that belong to no key.
            if (encocheD[type] < 17 && n != 36)
            {
                const int e[4] = {3 + x + encocheD[type], 4, 3 + x + 17, 4 + 38};
                std::copy(e, e + 4, k.encoches[k.nombreEncoches++]);
            }
            report = 17 - encocheD[type];
            x += 17;
        }
        t.push_back(k);
    }
    return t;
}

// ligneDuHaut says whether the rectangle's first row counts as inside; the other three edges do
// not depend on it.
bool dans(const int r[4], int x, int y, bool ligneDuHaut)
{
    return x >= r[0] && x < r[2] && (ligneDuHaut ? y >= r[1] : y > r[1]) && y < r[3];
}

bool surTouche(const Touche& k, int x, int y, bool ligneDuHaut)
{
    const int r[4] = {k.gauche, k.haut, k.droite, k.bas};
    if (!dans(r, x, y, ligneDuHaut))
        return false;
    // A notch takes its first row away whatever ligneDuHaut says; otherwise the key's top row
    // would run on across its notches.
    for (int i = 0; i < k.nombreEncoches; ++i)
        if (dans(k.encoches[i], x, y, true))
            return false;
    return true;
}

TEST(Skin, APressedKeyCoversItsKeyAndNothingOfItsNeighbours)
{
    const std::vector<Touche> t = touches();
    // The size of picture 4000, the keyboard. White keys run down to row 69, so their last rows
    // fall outside and are excluded by the clavier test.
    constexpr int kLargeur = 374;
    constexpr int kHauteur = 64;
    for (size_t n = 0; n < t.size(); ++n)
    {
        const Touche& k = t[n];
        const Image& im = image(k.id);
        ASSERT_GT(im.largeur, 0);
        int couverts = 0;
        for (int y = 0; y < im.hauteur; ++y)
            for (int x = 0; x < im.largeur; ++x)
            {
                // From picture to keyboard coordinates. These can be negative, since pictures
                // start above the keys and the first one also starts left of the keyboard.
                const int cx = k.imageX + x;
                const int cy = k.imageY + y;
                const bool visible = im.at(x, y) != kVert;
                const bool clavier = cx >= 0 && cx < kLargeur && cy >= 0 && cy < kHauteur;
                // Every point the hit test gives to this key shows pressed...
                if (clavier && surTouche(k, cx, cy, false))
                {
                    EXPECT_TRUE(visible) << "key " << n << " at " << cx << ", " << cy;
                    ++couverts;
                }
                // ...and nothing outside the key or the keyboard does.
                if (visible)
                {
                    EXPECT_TRUE(clavier && surTouche(k, cx, cy, true))
                        << "key " << n << " at " << cx << ", " << cy;
                }
            }
        // Guards against a picture that misses its key altogether. The smallest area is a black
        // key's: 8 columns by rows 5 to 39, 280 points.
        EXPECT_GT(couverts, 200) << "key " << n;
    }
}

TEST(Skin, TheKeyboardHitTestTableFindsTheEdgeCases)
{
    // The oracle of the previous test against the keyboard's documented
    // points: (14, 10) is C sharp, (13, 10) and (8, 50) are C, (21, 10) is C
    // sharp (left notch of D), (16, 40) is no key.
    const std::vector<Touche> t = touches();
    const auto toucheEn = [&t](int x, int y)
    {
        int trouvee = -1;
        for (size_t n = 0; n < t.size(); ++n)
            if (surTouche(t[n], x, y, false))
                trouvee = static_cast<int>(n);
        return trouvee;
    };
    EXPECT_EQ(toucheEn(3 + 11, 10), 1);
    EXPECT_EQ(toucheEn(3 + 10, 10), 0);
    EXPECT_EQ(toucheEn(3 + 5, 50), 0);
    EXPECT_EQ(toucheEn(3 + 17 + 1, 10), 1);
    // Column 16 lies in C's right notch, which reaches row 41, and C sharp has already ended at
    // row 39, so no key is found.
    EXPECT_EQ(toucheEn(3 + 13, 40), -1);
}

} // namespace

namespace
{

TEST(Skin, AnUnlitBandMeterLooksLikeTheTrackItStandsOn)
{
    // The band meter of a fader stands 16 pixels right of and 2 below the
    // fader's track, and draws its 25 segments 3 rows apart, 2 rows above
    // its own top, the lowest one last in rows but first in order.
    const Image& piste = image(6);
    const Image& eteint = image(7001);
    // The meter is pasted from column 16, so its 7 columns end exactly at the track's last one,
    // 22. Other widths would make the writes below spill into the next row.
    ASSERT_EQ(piste.largeur, 23);
    ASSERT_EQ(eteint.largeur, 7);
    // A copy, because the cached picture is shared with the other tests and is the reference for
    // the final comparison.
    Image compose = piste;
    for (int i = 0; i < 25; ++i)
    {
        // Segment 0 lands on row 72 and segment 24 on row 0. Each picture is 6 rows high for a
        // step of 3, so neighbouring segments overlap.
        const int haut = (25 - 1 - i) * 3 + 2 - 2;
        for (int y = 0; y < eteint.hauteur; ++y)
            for (int x = 0; x < eteint.largeur; ++x)
                if (eteint.at(x, y) != kVert && haut + y < compose.hauteur)
                    compose.pixels[static_cast<size_t>(haut + y) * compose.largeur + 16 + x] =
                        eteint.at(x, y);
    }
    EXPECT_EQ(compose.pixels, piste.pixels);
}

} // namespace

namespace
{

// The columns or rows of a strip that hold any ink (anything but the colour
// of its top-left pixel).
std::vector<bool> encre(const Image& im, bool colonnes)
{
    // The corner pixel stands for the background, so this only works for strips whose ink leaves
    // that corner free.
    const uint32_t fond = im.at(0, 0);
    std::vector<bool> e(colonnes ? im.largeur : im.hauteur, false);
    for (int y = 0; y < im.hauteur; ++y)
        for (int x = 0; x < im.largeur; ++x)
            if (im.at(x, y) != fond)
                e[colonnes ? x : y] = true;
    return e;
}

TEST(Skin, EachBandNumberStandsOverItsFader)
{
    // The strip starts at x = 60 of the window; fader i's track spans 23
    // pixels from x = 51 + 23 i.
    const Image& im = image(7007);
    const std::vector<bool> e = encre(im, true);
    std::vector<int> encreBande(22, 0);
    std::vector<double> somme(22, 0.0);
    for (int x = 0; x < im.largeur; ++x)
    {
        if (!e[x])
            continue;
        // Converts a strip column to window coordinates, then to a fader index: column 13 gives 22
        // / 23 = 0 and column 14 gives 23 / 23 = 1.
        const int bande = (x + 60 - 51) / 23;
        ASSERT_LT(bande, 22) << "column " << x;
        ++encreBande[bande];
        somme[bande] += x;
    }
    for (int i = 0; i < 22; ++i)
    {
        // Must hold before the division below. The mean is taken over inked columns, each counted
        // once however many pixels it holds; band 1 should average 62.5 in window coordinates.
        ASSERT_GT(encreBande[i], 0) << "band " << i + 1;
        EXPECT_NEAR(somme[i] / encreBande[i] + 60, 51 + 23 * i + 11.5, 2.0) << "band " << i + 1;
    }
}

TEST(Skin, EachRowNumberStandsBesideItsMatrixRow)
{
    // The strip stands 4 rows below the matrix; row r's markers are centred
    // 6 + 8 r rows down the matrix.
    for (const auto& [id, lignes] : {std::pair<int, int>{7009, 22}, {7010, 20}})
    {
        const std::vector<bool> e = encre(image(id), false);
        // First and last row of each unbroken run of inked rows: ink on rows 1, 2 and 3 gives {1,
        // 3}. One blank row starts a new run, so a number must have no gap in its height.
        std::vector<std::pair<int, int>> groupes;
        for (int y = 0; y < static_cast<int>(e.size()); ++y)
            if (e[y] && (y == 0 || !e[y - 1]))
                groupes.push_back({y, y});
            else if (e[y])
                groupes.back().second = y;
        // Checked before the loop indexes one group per row. Expected centres are 2, 10, 18 and so
        // on, the 4 being the strip's offset below the matrix.
        ASSERT_EQ(static_cast<int>(groupes.size()), lignes) << "strip " << id;
        for (int r = 0; r < lignes; ++r)
            EXPECT_NEAR((groupes[r].first + groupes[r].second) / 2.0, 6 + 8 * r - 4, 1.0)
                << "strip " << id << ", row " << r + 1;
    }
}

} // namespace

namespace
{

TEST(Skin, EveryPictureDecodesInThePlugInAsItReadsFromItsFile)
{
    // The plug-in finds each id in its own resources and decodes it with its
    // own decoders: the same pixels, all opaque.
    for (const Attendu& a : kAttendus)
    {
        SCOPED_TRACE("picture " + std::to_string(a.id));
        Ressource r;
        ASSERT_TRUE(trouverRessource(a.id, r));
        ImageRgba decodee;
        // Wrapped in a std::string so that the text is compared, not the pointers.
        const bool bmp = std::string(a.type) == "BMP";
        EXPECT_EQ(r.type, bmp ? TypeRessource::Bitmap : TypeRessource::Png);
        ASSERT_TRUE(bmp ? decoderBmp(r.octets, r.taille, decodee) : decoderPng(r.octets, r.taille, decodee));
        const Image& lue = image(a.id);
        ASSERT_EQ(decodee.largeur, lue.largeur);
        ASSERT_EQ(decodee.hauteur, lue.hauteur);
        // Differences are counted so that a bad picture gives one failure instead of one per
        // pixel. The mask adds full opacity to the file's colour, so a decoded pixel with any
        // other alpha counts as different.
        int differents = 0;
        for (int y = 0; y < lue.hauteur; ++y)
            for (int x = 0; x < lue.largeur; ++x)
                differents += decodee.pixel(x, y) != (0xFF000000u | lue.at(x, y));
        EXPECT_EQ(differents, 0);
    }
}

} // namespace
