// The skin's style lists, read back from the plug-in's own images: every
// record field by field (derived fields included), the transparent colour
// on exactly the bitmaps drawn transparently, shared bitmaps, and records
// built from an image the resources lack.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/CNorvaInterfaceGUI.h"
#include "gui/CacheBitmaps.h"
#include "platform/gui/CBitmap.h"

namespace
{

// The skin as one editor sees it: the cache starts empty and is emptied
// when the editor goes.
class CNorvaInterfaceGUIPeau : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(getNombreEditeurs(), 0);
        ajouterEditeur();
    }
    void TearDown() override { retirerEditeur(); }

    CNorvaInterfaceGUI peau{nullptr};
};

using Champs = std::vector<double>;

double id(const CBitmap* b)
{
    return b ? b->getResourceId() : 0;
}

Champs taille(const CBitmap* b)
{
    return {static_cast<double>(b->getWidth()), static_cast<double>(b->getHeight())};
}

Champs operator+(Champs a, const Champs& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Champs couleur(const CColor& c)
{
    return {static_cast<double>(c.red), static_cast<double>(c.green), static_cast<double>(c.blue),
            static_cast<double>(c.alpha)};
}

Champs forme(const FormeToucheBlanche& f)
{
    return {static_cast<double>(f.largeur),
            static_cast<double>(f.hauteur),
            static_cast<double>(f.decalageImageX),
            static_cast<double>(f.decalageImageY),
            static_cast<double>(f.largeurEncocheGauche),
            static_cast<double>(f.hauteurEncocheGauche),
            static_cast<double>(f.debutEncocheDroite),
            static_cast<double>(f.hauteurEncocheDroite)};
}

// A record's fields in their order, bitmaps by resource id; after them the
// sizes of the bitmaps that give the control its size.
Champs champs(const CStyleBoutonLineaire& s)
{
    return Champs{id(s.capuchon),       id(s.piste),         double(s.transparence),
                  double(s.limiteHaut), double(s.limiteBas), double(s.decalageXCapuchon),
                  s.facteurFin} +
           taille(s.capuchon) + taille(s.piste);
}

Champs champs(const CStyleBoutonRotatifDouble& s)
{
    return Champs{id(s.bague),
                  id(s.bouton),
                  double(s.largeurImageBague),
                  double(s.hauteurImageBague),
                  double(s.nombreImagesBague),
                  double(s.hauteurImageBouton),
                  double(s.nombreImagesBouton),
                  double(s.transparence),
                  double(s.demiLargeurZone),
                  double(s.demiHauteurZone),
                  double(s.rayonInterieur),
                  double(s.centreX),
                  double(s.centreY),
                  s.facteurFin};
}

Champs champs(const CStyleBoutonRotatif& s)
{
    return {id(s.bande),
            double(s.largeurImage),
            double(s.hauteurImage),
            double(s.nombreImages),
            double(s.transparence),
            double(s.demiLargeurZone),
            double(s.demiHauteurZone),
            double(s.centreXZone),
            double(s.centreYZone),
            s.facteurFin};
}

Champs champs(const CStyleSwitch& s)
{
    return {id(s.bande),
            id(s.apparence1),
            id(s.apparence2),
            id(s.apparence3),
            double(s.largeurImage),
            double(s.hauteurImage),
            double(s.nombreImages),
            double(s.inverse)};
}

Champs champs(const CStyleSwitchXPos& s)
{
    return {id(s.bande),
            id(s.apparence1),
            double(s.largeurImage),
            double(s.hauteurImage),
            double(s.nombreImages),
            double(s.inverse),
            double(s.demiLargeurZone),
            double(s.demiHauteurZone)};
}

Champs champs(const CStyleLed& s)
{
    return {id(s.bande),
            id(s.apparence1),
            double(s.largeurImage),
            double(s.hauteurImage),
            double(s.nombreImages),
            double(s.inverse)};
}

Champs champs(const CStyleChoix& s)
{
    return {double(s.style),       id(s.fond),           id(s.bitmapOuvert), id(s.bitmapEnfonce),
            double(s.largeurFond), double(s.hauteurFond)};
}

Champs champs(const CStyleTexte& s)
{
    return Champs{id(s.fond), double(s.largeurFond), double(s.hauteurFond), double(s.police),
                  double(s.styleAffichage)} +
           couleur(s.couleurPolice) + couleur(s.couleurFond) + Champs{double(std::string(s.prefixe).size())};
}

Champs champs(const CStylePopUp& s)
{
    Champs c;
    for (const CBitmap* f : s.fonds)
        c = c + Champs{id(f)} + taille(f);
    return c;
}

Champs champs(const CStyleClavier& s)
{
    Champs c{id(s.fond)};
    for (const CBitmap* t : s.imagesTouches)
        c.push_back(id(t));
    c = c + Champs{double(s.origineX),
                   double(s.origineY),
                   double(s.largeurNoire),
                   double(s.hauteurNoire),
                   double(s.decalageImageNoireX),
                   double(s.decalageImageNoireY)};
    for (const FormeToucheBlanche& f : s.formes)
        c = c + forme(f);
    c = c + Champs{double(s.largeurFond),    double(s.hauteurFond),    double(s.premiereOctave),
                   double(s.derniereOctave), double(s.premierDemiTon), double(s.dernierDemiTon)};
    // Every pressed image: the black key's, then the six white ones.
    c = c + taille(s.imagesTouches[0]);
    for (int i = 1; i < CStyleClavier::kNombreImagesTouches; ++i)
        c = c + taille(s.imagesTouches[i]);
    return c;
}

Champs champs(const CStyleMatrice& s)
{
    return Champs{id(s.fond),
                  id(s.marqueur),
                  double(s.nombreLignes),
                  double(s.nombreColonnes),
                  double(s.centreYPremiereLigne),
                  double(s.centreXPremiereColonne),
                  double(s.pasColonnes),
                  double(s.pasLignes),
                  double(s.transparence)} +
           taille(s.fond) + taille(s.marqueur);
}

Champs champs(const CStyleVuMetre& s)
{
    Champs c{id(s.fond)};
    for (const CBitmap* seg : s.segments)
        c.push_back(id(seg));
    c = c + Champs{double(s.pasSegments), double(s.nombreSegments), double(s.transparence)} + taille(s.fond);
    for (const CBitmap* seg : s.segments)
        c = c + taille(seg);
    return c;
}

Champs champs(const CStyleVuMetreAiguille& s)
{
    return Champs{id(s.fond), id(s.aiguille), double(s.nombreImages), double(s.transparence)} +
           taille(s.fond) + taille(s.aiguille);
}

// One record of one list: its fields, or nothing when the list has no
// record at that index.
struct CasStyle
{
    const char* liste;
    int index;
    Champs attendus;
};

using Lecteur = std::function<bool(CNorvaInterfaceGUI&, int, Champs&)>;

template <typename Style>
Lecteur lecteur(const Style* (CInterfaceComposantGraphique::*getter)(int))
{
    return [getter](CNorvaInterfaceGUI& p, int i, Champs& c)
    {
        const Style* s = (p.*getter)(i);
        if (s)
            c = champs(*s);
        return s != nullptr;
    };
}

struct ListeSkin
{
    const char* nom;
    Lecteur lire;
    int nombre;
};

const std::vector<ListeSkin>& listes()
{
    using C = CInterfaceComposantGraphique;
    static const std::vector<ListeSkin> l = {
        {"faders", lecteur(&C::getStyleBoutonLineaire), 1},
        {"two-ring knobs", lecteur(&C::getStyleBoutonRotatifDouble), 2},
        {"knobs", lecteur(&C::getStyleBoutonRotatif), 3},
        {"switches", lecteur(&C::getStyleSwitch), 5},
        {"position switches", lecteur(&C::getStyleSwitchXPos), 3},
        {"lamps", lecteur(&C::getStyleLed), 1},
        {"kick buttons", lecteur(&C::getStyleKick), 5},
        {"menus", lecteur(&C::getStyleChoix), 7},
        {"texts", lecteur(&C::getStyleTexte), 6},
        {"pop-up", lecteur(&C::getStylePopUp), 1},
        {"keyboard", lecteur(&C::getStyleClavier), 1},
        {"matrix", lecteur(&C::getStyleMatrice), 2},
        {"bar meters", lecteur(&C::getStyleVuMetre), 1},
        {"wide bar meters", lecteur(&C::getStyleVuMetre2), 2},
        {"needle meter", lecteur(&C::getStyleVuMetreAiguille), 1},
    };
    return l;
}

const ListeSkin& liste(const std::string& nom)
{
    for (const ListeSkin& l : listes())
        if (nom == l.nom)
            return l;
    throw std::logic_error("no list " + nom);
}

constexpr double kOn = 1, kOff = 0;
const Champs kBlancOpaque{255, 255, 255, 255}, kNoirOpaque{0, 0, 0, 255};
const Champs kBleuNuit{42, 85, 99, 255}, kBleuPale{202, 222, 222, 255}, kGris{127, 127, 127, 255};

Champs operator+(Champs a, double b)
{
    a.push_back(b);
    return a;
}

// Bitmap ids, image sizes and every derived number, as the skin is drawn.
const std::vector<CasStyle> kCas = {
    // cap, track, transparency, travel top and bottom, cap x offset, fine
    // factor; cap 32 x 18, track 23 x 78: 70 pixels of travel.
    {"faders", 0, {7, 6, kOn, 4, 74, -7, 20, 32, 18, 23, 78}},
    // ring, knob, ring frame 74 x 73 of 6, knob frame 73 of 64, transparency,
    // hot zone 37 x 36 from -1, inner radius, centre, fine factor.
    {"two-ring knobs", 0, {9, 10, 74, 73, 6, 73, 64, kOn, 37, 36, 17, 38, 35, 20}},
    {"two-ring knobs", 1, {13, 10, 74, 73, 6, 73, 64, kOn, 37, 36, 17, 37, 36, 20}},
    // strip, frame, 64 frames, transparency, hot zone half sizes and centre.
    {"knobs", 0, {1, 79, 66, 64, kOn, 17, 17, 40, 32, 20}},
    {"knobs", 1, {10, 74, 73, 64, kOn, 17, 17, 37, 36, 20}},
    {"knobs", 2, {11, 48, 79, 64, kOn, 8, 32, 16, 42, 20}},
    // strip, three more appearances, frame, frames, inverted.
    {"switches", 0, {2, 0, 0, 0, 25, 24, 3, kOff}},
    {"switches", 1, {1013, 0, 0, 0, 29, 23, 3, kOff}},
    {"switches", 2, {1023, 0, 0, 0, 29, 23, 3, kOff}},
    {"switches", 3, {1007, 0, 0, 0, 29, 23, 3, kOff}},
    {"switches", 4, {12, 0, 0, 0, 15, 15, 4, kOff}},
    // strip, second appearance, frame, frames, inverted, hot zone.
    {"position switches", 0, {3, 0, 42, 40, 2, kOn, 10, 15}},
    {"position switches", 1, {4, 0, 42, 40, 3, kOn, 10, 15}},
    {"position switches", 2, {8, 0, 15, 44, 4, kOn, 15, 30}},
    {"lamps", 0, {5, 0, 25, 25, 2, kOff}},
    {"kick buttons", 0, {1014, 1015, 0, 0, 29, 23, 3, kOff}},
    {"kick buttons", 1, {1016, 1017, 0, 0, 42, 23, 3, kOff}},
    {"kick buttons", 2, {2007, 0, 0, 0, 29, 23, 3, kOff}},
    {"kick buttons", 3, {2011, 0, 0, 0, 69, 21, 3, kOff}},
    {"kick buttons", 4, {2010, 0, 0, 0, 69, 21, 3, kOff}},
    // style bits, background, open and pressed bitmaps, background size.
    {"menus", 0, {0x400, 1026, 0, 0, 156, 14}},
    {"menus", 1, {0xC01, 1010, 1009, 1024, 47, 23}},
    {"menus", 2, {0xC01, 1012, 1011, 1022, 57, 23}},
    {"menus", 3, {0x1C01, 0, 0, 0, 0, 0}},
    {"menus", 4, {0xC01, 1018, 1019, 1021, 70, 23}},
    {"menus", 5, {0x800, 1028, 1029, 1029, 39, 13}},
    {"menus", 6, {0x400, 1008, 0, 0, 127, 10}},
    // background and its size, font, display style, font and background
    // colours, prefix length.
    {"texts", 0, Champs{1026, 156, 14, 4, 1} + kBlancOpaque + kNoirOpaque + 0},
    {"texts", 1, Champs{1025, 90, 12, 4, 1} + kBlancOpaque + kNoirOpaque + 0},
    {"texts", 2, Champs{1005, 51, 10, 4, 1} + kBleuNuit + kBleuPale + 0},
    {"texts", 3, Champs{1008, 127, 10, 6, 1} + kBleuNuit + kBleuPale + 0},
    {"texts", 4, Champs{1020, 176, 30, 6, 1} + kBlancOpaque + kGris + 0},
    {"texts", 5, Champs{1008, 127, 10, 4, 1} + kBlancOpaque + kNoirOpaque + 0},
    // the four backgrounds, widest first, with their sizes.
    {"pop-up", 0, {3004, 257, 23, 3005, 198, 23, 3013, 138, 23, 3014, 77, 23}},
    // background, pressed images (black, D, G, A, C and F, E and B, final C),
    // key-area origin, black-key hit area and image offset, the five white
    // shapes (size, image offset, left notch, right notch), background size,
    // octaves 4 to 7 from C to C, then the pressed images' sizes.
    {"keyboard", 0,
     Champs{4000, 5000, 5001, 5002, 5003, 5004, 5005, 5006, 3, 4, 8, 36, 8, 8} +
         Champs{17, 65, 7, 7, 3, 38, 13, 38} + Champs{17, 65, 7, 7, 3, 38, 12, 38} +
         Champs{17, 65, 7, 7, 3, 38, 14, 38} + Champs{17, 65, 7, 7, 0, 0, 11, 38} +
         Champs{17, 65, 7, 7, 5, 38, 0, 0} + Champs{374, 64, 4, 7, 0, 0} + Champs{21, 50} +
         Champs{27, 74, 27, 74, 27, 74, 27, 74, 27, 74, 27, 74}},
    // background, marker, rows, columns, first marker centre y then x, pitches,
    // transparency; background and marker sizes.
    {"matrix", 0, {6000, 6001, 20, 20, 6, 12, 8, 8, kOn, 183, 175, 21, 15}},
    {"matrix", 1, {6003, 6001, 22, 22, 6, 10, 8, 8, kOn, 189, 183, 21, 15}},
    // background, segments off to full, pitch, count, transparency; sizes.
    {"bar meters", 0, {7005, 7001, 7002, 7003, 7004, 3, 25, kOn, 7, 78, 7, 6, 7, 6, 7, 6, 7, 6}},
    {"wide bar meters", 0, {7000, 7001, 7002, 7003, 7004, 20, 14, kOn, 103, 84, 7, 6, 7, 6, 7, 6, 7, 6}},
    {"wide bar meters", 1, {7000, 7001, 7002, 7003, 7004, 22, 14, kOn, 103, 84, 7, 6, 7, 6, 7, 6, 7, 6}},
    // dial, needle strip of 64 frames of the dial's height.
    {"needle meter", 0, {7000, 7006, 64, kOn, 103, 84, 103, 5376}},
};

TEST_F(CNorvaInterfaceGUIPeau, EveryRecordOfEveryListIsTheSkinsFieldByField)
{
    for (const CasStyle& cas : kCas)
    {
        SCOPED_TRACE(std::string(cas.liste) + " " + std::to_string(cas.index));
        Champs lus;
        ASSERT_TRUE(liste(cas.liste).lire(peau, cas.index, lus));
        EXPECT_EQ(lus, cas.attendus);
    }
}

TEST_F(CNorvaInterfaceGUIPeau, EachListHoldsExactlyItsRecordsAndNothingBeyond)
{
    size_t total = 0;
    for (const ListeSkin& l : listes())
    {
        Champs lus;
        EXPECT_TRUE(l.lire(peau, l.nombre - 1, lus)) << l.nom;
        EXPECT_FALSE(l.lire(peau, l.nombre, lus)) << l.nom;
        total += static_cast<size_t>(l.nombre);
    }
    EXPECT_EQ(total, kCas.size());
    EXPECT_EQ(peau.getStyle7(0), nullptr);
}

TEST_F(CNorvaInterfaceGUIPeau, TheTransparentColourIsOnExactlyTheBitmapsDrawnTransparently)
{
    for (const ListeSkin& l : listes())
        for (int i = 0; i < l.nombre; ++i)
        {
            Champs ignores;
            l.lire(peau, i, ignores);
        }
    // Menus, texts, the matrix and the fader's track keep their colours.
    const std::set<int> opaques = {6,    1005, 1008, 1009, 1010, 1011, 1012, 1018, 1019, 1020,
                                   1021, 1022, 1024, 1025, 1026, 1028, 1029, 6000, 6001, 6003};
    const std::set<int> transparents = {1,    2,    3,    4,    5,    7,    8,    9,    10,   11,   12,
                                        13,   1007, 1013, 1014, 1015, 1016, 1017, 1023, 2007, 2010, 2011,
                                        3004, 3005, 3013, 3014, 4000, 5000, 5001, 5002, 5003, 5004, 5005,
                                        5006, 7000, 7001, 7002, 7003, 7004, 7005, 7006};
    for (int i : opaques)
        EXPECT_NE(getBitmap(i)->getTransparentColor(), kCouleurTransparente) << "bitmap " << i;
    for (int i : transparents)
        EXPECT_EQ(getBitmap(i)->getTransparentColor(), kCouleurTransparente) << "bitmap " << i;
}

TEST_F(CNorvaInterfaceGUIPeau, TheFadersTrackKeepsNoTransparentColourWhileItsCapHasOne)
{
    const CStyleBoutonLineaire* fader = peau.getStyleBoutonLineaire(0);
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->capuchon->getTransparentColor(), kCouleurTransparente);
    EXPECT_NE(fader->piste->getTransparentColor(), kCouleurTransparente);
}

TEST_F(CNorvaInterfaceGUIPeau, BitmapTenIsOneObjectForTheKnobAndBothTwoRingKnobs)
{
    const CStyleBoutonRotatif* bouton = peau.getStyleBoutonRotatif(1);
    const CStyleBoutonRotatifDouble* double0 = peau.getStyleBoutonRotatifDouble(0);
    const CStyleBoutonRotatifDouble* double1 = peau.getStyleBoutonRotatifDouble(1);
    ASSERT_TRUE(bouton && double0 && double1);
    EXPECT_EQ(bouton->bande, getBitmap(10));
    EXPECT_EQ(double0->bouton, getBitmap(10));
    EXPECT_EQ(double1->bouton, getBitmap(10));
    EXPECT_EQ(getBitmap(10)->getTransparentColor(), kCouleurTransparente);
}

TEST_F(CNorvaInterfaceGUIPeau, RecordsBuiltFromAMissingImageDeriveSizesOfZero)
{
    constexpr int kAbsente = 31999;
    CBitmap* vide = getBitmap(kAbsente);
    ASSERT_EQ(vide->getWidth(), 0);
    ASSERT_EQ(vide->getHeight(), 0);

    const CStyleBoutonRotatif bouton(vide, 64, true, -1, -1, -1, -1, 20.0f);
    EXPECT_EQ(champs(bouton), (Champs{kAbsente, 0, 0, 64, kOn, 0, 0, 0, 0, 20}));
    const CStyleBoutonRotatifDouble deux(vide, vide, 6, 64, true, -1, -1, 17, 38, 35, 20.0f);
    EXPECT_EQ(champs(deux), (Champs{kAbsente, kAbsente, 0, 0, 6, 0, 64, kOn, 0, 0, 17, 38, 35, 20}));
    const CStyleSwitch interrupteur(vide, nullptr, nullptr, nullptr, 3, false);
    EXPECT_EQ(champs(interrupteur), (Champs{kAbsente, 0, 0, 0, 0, 0, 3, kOff}));
    const CStyleSwitchXPos position(vide, nullptr, 2, true, -1, -1);
    EXPECT_EQ(champs(position), (Champs{kAbsente, 0, 0, 0, 2, kOn, 0, 0}));
    const CStyleLed lampe(vide, nullptr, 2, false);
    EXPECT_EQ(champs(lampe), (Champs{kAbsente, 0, 0, 0, 2, kOff}));
    // The travel limits keep only the margins.
    const CStyleBoutonLineaire fader(vide, vide, true, -5, -5, -7, 20.0f);
    EXPECT_EQ(champs(fader), (Champs{kAbsente, kAbsente, kOn, -5, 5, -7, 20, 0, 0, 0, 0}));
    const CStyleChoix menu(0x400, vide, nullptr, nullptr);
    EXPECT_EQ(champs(menu), (Champs{0x400, kAbsente, 0, 0, 0, 0}));
    // A strip said to hold no frames has frames of no height.
    const CStyleLed sansImages(getBitmap(5), nullptr, 0, false);
    EXPECT_EQ(sansImages.hauteurImage, 0);
}

} // namespace
