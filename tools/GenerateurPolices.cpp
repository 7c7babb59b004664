// Writes the kit's fonts as anti-aliased glyph tables in a C++ source, so the
// plug-in needs neither a font file nor a font library at run time.
//
// The fonts are Arial at the kit's sizes, rasterised from Liberation Sans,
// whose advance widths are Arial's. A size is the em height in pixels, the
// character height a Windows font is asked for (a negative height in a
// LOGFONT). Every glyph advances by its design width at that size rounded to
// whole pixels, so a string is as wide as Arial's widths add up to; the
// outlines are hinted lightly (vertically only, which leaves the widths
// alone) and rendered with 8-bit coverage.
//
// Codes 32 to 255 are the Windows-1252 code page's, the narrow strings' of the
// Windows plug-in: Latin-1 but for 128 to 159, where it puts the euro sign,
// quotes and dashes. Codes without a character there get the font's missing
// glyph, as Windows draws them.
//
// Usage: tarvo-polices <LiberationSans-Regular.ttf> <output .cpp>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
struct Police
{
    const char* symbole; // the table's name in the output
    const char* nom;     // the name the kit knows it by
    int taille;          // em height in pixels
};

const Police polices[] = {
    {"kArial11", "Arial", 11},
    {"kArial9", "Arial", 9},
};

constexpr int kPremier = 32;
constexpr int kDernier = 255;

// Windows-1252 from 128 to 159 (0: no character).
const unsigned kCp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                              0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

unsigned unicode(int code)
{
    if (code >= 128 && code < 160)
        return kCp1252[code - 128];
    return static_cast<unsigned>(code);
}

struct Glyphe
{
    int avance, gauche, haut, largeur, hauteur;
    size_t debut;
};

bool rasteriser(FT_Face face, const Police& police, std::vector<Glyphe>& glyphes,
                std::vector<unsigned char>& couverture)
{
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(police.taille)) != 0)
        return false;
    for (int code = kPremier; code <= kDernier; ++code)
    {
        const unsigned u = unicode(code);
        const FT_UInt index = u != 0 ? FT_Get_Char_Index(face, u) : 0;
        if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return false;
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& b = g->bitmap;
        Glyphe glyphe;
        // linearHoriAdvance: the unhinted advance in 16.16 pixels.
        glyphe.avance = static_cast<int>(std::lround(g->linearHoriAdvance / 65536.0));
        glyphe.gauche = g->bitmap_left;
        glyphe.haut = g->bitmap_top;
        glyphe.largeur = static_cast<int>(b.width);
        glyphe.hauteur = static_cast<int>(b.rows);
        glyphe.debut = couverture.size();
        for (unsigned y = 0; y < b.rows; ++y)
            for (unsigned x = 0; x < b.width; ++x)
                couverture.push_back(b.buffer[static_cast<long>(y) * b.pitch + x]);
        glyphes.push_back(glyphe);
    }
    return true;
}

void ecrirePolice(FILE* f, FT_Face face, const Police& police, const std::vector<Glyphe>& glyphes,
                  const std::vector<unsigned char>& couverture)
{
    std::fprintf(f, "// %s %d: em %d px.\n", police.nom, police.taille, police.taille);
    std::fprintf(f, "const uint8_t kCouverture%s[] = {", police.symbole + 1);
    for (size_t i = 0; i < couverture.size(); ++i)
        std::fprintf(f, "%s%u,", i % 24 == 0 ? "\n    " : "", couverture[i]);
    std::fprintf(f, "\n};\n\n");
    std::fprintf(f, "const Glyphe kGlyphes%s[] = {\n", police.symbole + 1);
    for (size_t i = 0; i < glyphes.size(); ++i)
    {
        const Glyphe& g = glyphes[i];
        std::fprintf(f, "    {%d, %d, %d, %d, %d, %zu}, // %d\n", g.avance, g.gauche, g.haut, g.largeur,
                     g.hauteur, g.debut, kPremier + static_cast<int>(i));
    }
    std::fprintf(f, "};\n} // namespace\n\n");
    // Rounded outwards, as FreeType gives them: the cell holds every
    // ordinary glyph.
    const int ascendante = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descendante = static_cast<int>(-(face->size->metrics.descender >> 6));
    std::fprintf(f,
                 "const PoliceBitmap %s = {\"%s\", %d, %d, %d, %d, %d, kGlyphes%s, kCouverture%s,\n"
                 "                         sizeof kCouverture%s};\n\n",
                 police.symbole, police.nom, police.taille, ascendante, descendante, kPremier,
                 kDernier - kPremier + 1, police.symbole + 1, police.symbole + 1, police.symbole + 1);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <LiberationSans-Regular.ttf> <output .cpp>\n", argv[0]);
        return 2;
    }
    FT_Library bibliotheque = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&bibliotheque) != 0 || FT_New_Face(bibliotheque, argv[1], 0, &face) != 0)
    {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    FILE* f = std::fopen(argv[2], "w");
    if (f == nullptr)
    {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    FT_Int majeur = 0, mineur = 0, revision = 0;
    FT_Library_Version(bibliotheque, &majeur, &mineur, &revision);
    const std::string fichier = argv[1];
    std::fprintf(
        f,
        "// Generated by tools/GenerateurPolices.cpp from %s (%s %s, FreeType %d.%d.%d);\n"
        "// do not edit by hand. Anti-aliased glyphs of codes %d to %d, 8-bit coverage row after row.\n\n"
        "// clang-format off\n#include \"platform/gui/PolicesRasterisees.h\"\n\n",
        fichier.substr(fichier.find_last_of('/') + 1).c_str(), face->family_name, face->style_name, majeur,
        mineur, revision, kPremier, kDernier);
    for (const Police& police : polices)
    {
        std::vector<Glyphe> glyphes;
        std::vector<unsigned char> couverture;
        if (!rasteriser(face, police, glyphes, couverture))
        {
            std::fprintf(stderr, "cannot rasterise %s %d\n", police.nom, police.taille);
            return 1;
        }
        std::fprintf(f, "namespace\n{\n");
        ecrirePolice(f, face, police, glyphes, couverture);
    }
    std::fclose(f);
    FT_Done_Face(face);
    FT_Done_FreeType(bibliotheque);
    return 0;
}
