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
#include "tools/DessinsSkin.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

// ---------------------------------------------------------------------------
// The pictures to write.

struct Sortie
{
    // Selects the writer and the PNG or BMP word in the list; the extension already sits in
    // fichier, so the two have to agree.
    bool bmp = false;
    std::string fichier;
    CImageSkin image;
};

// Pictures keyed by resource id. The map keeps them sorted, so the list comes out in rising id
// order however the calls that fill it are arranged.
class CCatalogue
{
public:
    void ajouter(int id, bool bmp, const std::string& fichier, const CImageSkin& image)
    {
        // An id added twice keeps only the later picture, without any warning.
        sorties[id] = {bmp, fichier, image};
    }
    // Throws std::out_of_range for an id that was never added. The reference stays good while the
    // catalogue lives, since later insertions into a map do not move its entries.
    const CImageSkin& image(int id) const { return sorties.at(id).image; }
    const std::map<int, Sortie>& tout() const { return sorties; }

private:
    std::map<int, Sortie> sorties;
};

// ---------------------------------------------------------------------------
// The catalogue of pictures by resource id.

CCatalogue catalogue()
{
    CCatalogue cat;
    // The two helpers set the format flag and the extension together, so a file's name cannot
    // disagree with its contents.
    const auto png = [&cat](int id, const std::string& nom, const CImageSkin& image)
    { cat.ajouter(id, false, nom + ".png", image); };
    const auto bmp = [&cat](int id, const std::string& nom, const CImageSkin& image)
    { cat.ajouter(id, true, nom + ".bmp", image); };

    png(1, "bouton", bandeBouton(79, 66, 40, 32, 17.5, true));
    png(10, "bouton-interieur", bandeBouton(74, 73, 37, 36, 14.5, false));
    png(11, "molette", bandeMolette());
    png(9, "bague", bandeBague(38, 35));
    png(13, "bague-pitch", bandeBague(37, 36));

    // Kept in a variable because the front panel at the end is drawn from this same track picture.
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
    // Drawn once and filed under two ids with one name: ecrire() then lists both ids but writes a
    // single file.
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
    // The ground is filled first, then a dark line one pixel high is laid along the top edge; the
    // other way round the fill would cover the line.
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
    // Shape and name are paired by position and the id follows from it: i = 3 takes shape 0 and
    // gives 5004, touche-do-fa. Reordering one array alone would put the wrong key under a name.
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

    // The last two numbers, 10 and 6, come back in apercu() as the offset of the first crossing
    // when the markers are placed.
    png(6003, "matrice-22", grilleMatrice(189, 183, 22, 22, 10, 6));
    png(6000, "matrice-20", grilleMatrice(183, 175, 20, 20, 12, 6));
    png(6001, "matrice-marqueur", marqueurMatrice());

    // The needle strip is built from the same dial picture that is filed alone, so the two match
    // when one is laid over the other.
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

    // Panels are picked by position, 0 to 7, with no bounds check. The order in
    // dispositionPanneaux() therefore decides which panel receives which size and text, and has to
    // change together with these calls.
    const std::vector<PanneauDispose>& panneaux = dispositionPanneaux();
    // Reads picture 1008 back from the catalogue, so the call that adds it must stay above this
    // one; otherwise the lookup throws.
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
    // A copy, so that pasting the controls leaves the catalogue's own front panel clean.
    CImageSkin image = cat.image(10000);
    image.coller(cat.image(7007), 60, 595);
    image.coller(cat.image(7009), 40, 233);
    // A strip does not record its frame height, so the caller supplies it. Too large a value would
    // let the top of the second frame show.
    const auto premiere = [&cat](int id, int hauteur) { return cat.image(id).image(0, hauteur); };
    // Controls are pasted in layout order; where two overlap, the later one ends on top.
    for (const ControleDispose& c : dispositionFacade())
    {
        switch (c.genre)
        {
        case GenreControle::BoutonRotatif:
        {
            // The style indexes both arrays, so a picture and its frame height must stay at the
            // same position: style 2 is picture 11, cut into frames 79 high.
            const int ids[3] = {1, 10, 11};
            const int h[3] = {66, 73, 79};
            const int k = c.tag == 98 ? 32 : 0; // the pitch bend rests in the middle
            image.coller(cat.image(ids[c.style]).image(k, h[c.style]), c.x, c.y, true);
            break;
        }
        case GenreControle::BoutonRotatifDouble:
        {
            // The axis of the pair, at the same offsets given to bandeBague() in the catalogue:
            // 38, 35 for picture 9 and 37, 36 for picture 13.
            const int cx = c.x + (c.style == 0 ? 38 : 37);
            const int cy = c.y + (c.style == 0 ? 35 : 36);
            // The inner knob's own centre is at 37, 36, so subtracting that puts it on the axis:
            // for style 0 it lands at x + 1, y - 1, for the other at x, y. The ring goes on
            // afterwards and covers the knob wherever it is not transparent.
            image.coller(premiere(10, 73), cx - 37, cy - 36, true);
            image.coller(premiere(c.style == 0 ? 9 : 13, 73), c.x, c.y, true);
            break;
        }
        case GenreControle::BoutonLineaire:
            image.coller(cat.image(6), c.x, c.y);
            // Three quarters up leaves a quarter of the 70 pixel travel above: 17.5, cut to 17.
            // With the 4 pixel margin and 9 taken off, the cap's top comes to c.y + 12.
            image.coller(cat.image(7), c.x - 7, c.y + 4 + static_cast<int>(0.25 * 70) - 9, true);
            break;
        case GenreControle::VuMetre:
            // 24 unlit segments, 3 pixels apart, from the bottom up: i = 0 lands at c.y + 70 and i
            // = 23 at c.y + 1.
            for (int i = 0; i < 24; ++i)
                image.coller(cat.image(7001), c.x, (24 - i) * 3 + c.y - 2, true);
            break;
        case GenreControle::Switch:
        {
            // As with the knobs, picture and frame height share one index: style 4 is picture 12,
            // with frames 15 high.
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
            // Style 3 has no picture. Its 0 is skipped by the test below, because the catalogue
            // holds no id 0 and image() would throw.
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
                // Pasting into a 20 by 14 picture crops the marker to that size, since coller()
                // drops whatever falls outside its target.
                CImageSkin visible(20, 14);
                visible.coller(marqueur, 0, 0);
                // Crossings are 8 pixels apart from the grid's offset of 10, 6. Taking off 10 and
                // 7, half the cropped size, centres the marker on its crossing: r = 0 goes to 54,
                // 228 and r = 21 to 222, 396.
                image.coller(visible, 54 + 10 + 8 * r - 10, 229 + 6 + 8 * r - 7);
            }
            break;
        }
        case GenreControle::VuMetreAiguille:
            image.coller(cat.image(7000), c.x, c.y, true);
            // Goes on after the dial and at the same corner, so the needle's first frame lies over
            // it.
            image.coller(premiere(7006, 84), c.x, c.y, true);
            break;
        default:
            break;
        }
    }
    return image;
}

// Writes the pictures, then the list. It stops at the first picture that fails, before the list is
// opened, and leaves the files already written in place. The folder must exist, as opening a file
// does not create it.
bool ecrire(const CCatalogue& cat, const std::string& dossier)
{
    std::set<std::string> ecrits;
    std::string manifeste =
        "# Generated by tarvo-skin (tools/GenerateurSkin.cpp): the skin's pictures by resource id.\n"
        "# <id> <PNG|BMP> <file in this folder>; ids that share a picture name one file.\n";
    for (const auto& [id, sortie] : cat.tout())
    {
        // Added before the check for repeated names, so an id that shares a picture still gets its
        // line, such as "1024 PNG menu-banque-ouvert.png".
        manifeste += std::to_string(id) + (sortie.bmp ? " BMP " : " PNG ") + sortie.fichier + "\n";
        // The lowest id writes the file and later ones with that name are passed over, so ids
        // sharing a name must hold identical pixels.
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
    // Binary mode keeps each line end a single byte on every platform, so the list does not vary
    // with the system.
    FILE* f = std::fopen((dossier + "/TableRessources.txt").c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(manifeste.data(), 1, manifeste.size(), f) == manifeste.size();
    // The close comes first in the test so that it happens even after a short write; it can also
    // report an error from the final flush.
    return std::fclose(f) == 0 && ok;
}

} // namespace

// Exit status is 2 for a wrong number of arguments, 1 for a missing font or a failed write, and 0
// on success.
int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::fprintf(stderr, "usage: tarvo-skin <skin folder> [<preview.png>]\n");
        return 2;
    }
    std::string famille;
    // Checked before anything is drawn: pango would otherwise substitute another font, and the
    // lettering would differ without an error.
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
    // The preview is composed only when a second path is given, and after the skin itself has been
    // written.
    if (argc == 3 && !apercu(cat).ecrirePng(argv[2]))
    {
        std::fprintf(stderr, "tarvo-skin: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
