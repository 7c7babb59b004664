/*
 * Fills the skin's style lists, one init method for each kind of control, building the records in
 * place from cached images and layout numbers. A record is selected by its rank, so new ones
 * belong at the end: inserting, removing or reordering shifts the numbers of those behind. The
 * methods only append, so running one twice would double its list. Several images serve more than
 * one list, so replacing one can change other controls too.
 */
#include "gui/CNorvaInterfaceGUI.h"

#include "gui/CacheBitmaps.h"
#include "platform/gui/CParamDisplay.h"

namespace
{

CBitmap* b(int id)
{
    return getBitmap(id);
}

constexpr bool kTransparent = true;
constexpr bool kInverse = true;
// Shared by the fader, knob and two-ring knob styles, so a change here alters fine dragging on all
// three.
constexpr float kFacteurFin = 20.0f;
// The hot zone or centre that the frame's own middle gives.
constexpr int kMilieu = -1;

// Fonts of the kit's table.
constexpr int kArial11 = 4;
constexpr int kArial9 = 6;

constexpr CColor kBlanc{255, 255, 255, 255};
constexpr CColor kNoir{0, 0, 0, 255};
constexpr CColor kGris{127, 127, 127, 255};
constexpr CColor kBleuNuit{42, 85, 99, 255};
constexpr CColor kBleuPale{202, 222, 222, 255};

// Frames of a knob, of a two-ring knob's ring and of the needle.
constexpr int kImagesBouton = 64;
constexpr int kImagesBague = 6;
constexpr int kImagesAiguille = 64;

} // namespace

// The lists are still empty after this. A base constructor cannot reach these overrides, so the
// init methods have to be called once the object is built.
CNorvaInterfaceGUI::CNorvaInterfaceGUI(CViewContainer* parent)
    : CInterfaceComposantGraphique(parent)
{
}

CNorvaInterfaceGUI::~CNorvaInterfaceGUI() = default;

void CNorvaInterfaceGUI::initStylesBoutonLineaire()
{
    // The margins of -5 let the cap stand 5 pixels past the track at both ends; -7 puts its left
    // edge 7 pixels left of the control's.
    stylesBoutonLineaire.emplace_back(b(7), b(6), kTransparent, -5, -5, -7, kFacteurFin);
}

void CNorvaInterfaceGUI::initStylesBoutonRotatifDouble()
{
    // Ring frames are given before knob frames. The two -1 make the hot zone's half sizes half of
    // the ring's frame.
    stylesBoutonRotatifDouble.emplace_back(b(9), b(10), kImagesBague, kImagesBouton, kTransparent, kMilieu,
                                           kMilieu, 17, 38, 35, kFacteurFin);
    stylesBoutonRotatifDouble.emplace_back(b(13), b(10), kImagesBague, kImagesBouton, kTransparent, kMilieu,
                                           kMilieu, 17, 37, 36, kFacteurFin);
}

void CNorvaInterfaceGUI::initStylesBoutonRotatif()
{
    // The hot zone reaches 17 pixels each way from (40, 32): x from 23 to 57, y from 15 to 49.
    stylesBoutonRotatif.emplace_back(b(1), kImagesBouton, kTransparent, 17, 17, 40, 32, kFacteurFin);
    // Image 10 is also the inner knob of both two-ring styles, so its 64 frames have to suit all
    // three records.
    stylesBoutonRotatif.emplace_back(b(10), kImagesBouton, kTransparent, 17, 17, kMilieu, kMilieu,
                                     kFacteurFin);
    stylesBoutonRotatif.emplace_back(b(11), kImagesBouton, kTransparent, 8, 32, 16, 42, kFacteurFin);
}

void CNorvaInterfaceGUI::initStylesSwitch()
{
    stylesSwitch.emplace_back(b(2), nullptr, nullptr, nullptr, 3, !kInverse);
    stylesSwitch.emplace_back(b(1013), nullptr, nullptr, nullptr, 3, !kInverse);
    stylesSwitch.emplace_back(b(1023), nullptr, nullptr, nullptr, 3, !kInverse);
    stylesSwitch.emplace_back(b(1007), nullptr, nullptr, nullptr, 3, !kInverse);
    stylesSwitch.emplace_back(b(12), nullptr, nullptr, nullptr, 4, !kInverse);
}

void CNorvaInterfaceGUI::initStylesSwitchXPos()
{
    // The hot zone numbers are half sizes: 10 and 15 give a zone 20 wide and 30 high.
    stylesSwitchXPos.emplace_back(b(3), nullptr, 2, kInverse, 10, 15);
    stylesSwitchXPos.emplace_back(b(4), nullptr, 3, kInverse, 10, 15);
    stylesSwitchXPos.emplace_back(b(8), nullptr, 4, kInverse, 15, 30);
}

void CNorvaInterfaceGUI::initStylesLed()
{
    stylesLed.emplace_back(b(5), nullptr, 2, !kInverse);
}

void CNorvaInterfaceGUI::initStylesKick()
{
    stylesKick.emplace_back(b(1014), b(1015), nullptr, nullptr, 3, !kInverse);
    stylesKick.emplace_back(b(1016), b(1017), nullptr, nullptr, 3, !kInverse);
    stylesKick.emplace_back(b(2007), nullptr, nullptr, nullptr, 3, !kInverse);
    stylesKick.emplace_back(b(2011), nullptr, nullptr, nullptr, 3, !kInverse);
    stylesKick.emplace_back(b(2010), nullptr, nullptr, nullptr, 3, !kInverse);
}

void CNorvaInterfaceGUI::initStylesChoix()
{
    constexpr int kBarre = kCheckStyle | kNoTextStyle | kNoFrame; // a bar of its own bitmaps
    stylesChoix.emplace_back(kCheckStyle, b(1026), nullptr, nullptr);
    stylesChoix.emplace_back(kBarre, b(1010), b(1009), b(1024));
    stylesChoix.emplace_back(kBarre, b(1012), b(1011), b(1022));
    // Never shown: only the source of the bank menus' submenus.
    stylesChoix.emplace_back(kBarre | kNoDrawStyle, nullptr, nullptr, nullptr);
    // This is style 4, because the record without images before it takes a number too.
    stylesChoix.emplace_back(kBarre, b(1018), b(1019), b(1021));
    stylesChoix.emplace_back(kNoTextStyle, b(1028), b(1029), b(1029));
    stylesChoix.emplace_back(kCheckStyle, b(1008), nullptr, nullptr);
}

void CNorvaInterfaceGUI::initStylesTexte()
{
    stylesTexte.emplace_back(b(1026), kArial11, kNoFrame, kBlanc, kNoir);
    stylesTexte.emplace_back(b(1025), kArial11, kNoFrame, kBlanc, kNoir);
    stylesTexte.emplace_back(b(1005), kArial11, kNoFrame, kBleuNuit, kBleuPale);
    stylesTexte.emplace_back(b(1008), kArial9, kNoFrame, kBleuNuit, kBleuPale);
    stylesTexte.emplace_back(b(1020), kArial9, kNoFrame, kBlanc, kGris);
    stylesTexte.emplace_back(b(1008), kArial11, kNoFrame, kBlanc, kNoir);
}

void CNorvaInterfaceGUI::initStylesPopUp()
{
    stylesPopUp.emplace_back(b(3004), b(3005), b(3013), b(3014));
}

void CNorvaInterfaceGUI::initStylesClavier()
{
    // The order must be that of ImageTouche: black key, D, G, A, C and F, E and B, final C. The
    // shapes below follow the same order without the black key and the final C. In the D shape,
    // notches up to 3 and from 13 leave 10 of the 17 pixels free at the top.
    CBitmap* const touches[CStyleClavier::kNombreImagesTouches] = {b(5000), b(5001), b(5002), b(5003),
                                                                   b(5004), b(5005), b(5006)};
    // Every white key is 17 x 65 with its image 7 pixels up and left; the
    // notches are 38 high.
    const FormeToucheBlanche formes[CStyleClavier::kNombreFormes] = {
        {17, 65, 7, 7, 3, 38, 13, 38}, // D
        {17, 65, 7, 7, 3, 38, 12, 38}, // G
        {17, 65, 7, 7, 3, 38, 14, 38}, // A
        {17, 65, 7, 7, 0, 0, 11, 38},  // C and F
        {17, 65, 7, 7, 5, 38, 0, 0},   // E and B
    };
    // Octaves 4 to 7, from C to C: notes 48 to 84.
    stylesClavier.emplace_back(b(4000), touches, 3, 4, 8, 36, 8, 8, formes, 4, 7, 0, 0);
}

void CNorvaInterfaceGUI::initStylesMatrice()
{
    // The first row's y (6) comes before the first column's x (12). With a pitch of 8, the
    // twentieth column is centred on 12 + 19 * 8 = 164 and the twentieth row on 158.
    stylesMatrice.emplace_back(b(6000), b(6001), 20, 20, 6, 12, 8, 8, kTransparent);
    stylesMatrice.emplace_back(b(6003), b(6001), 22, 22, 6, 10, 8, 8, kTransparent);
}

void CNorvaInterfaceGUI::initStylesVuMetre()
{
    // Segment images run from off to full. With a pitch of 3, the last of the 25 segments sits 72
    // pixels from the first.
    stylesVuMetre.emplace_back(b(7005), b(7001), b(7002), b(7003), b(7004), 3, 25, kTransparent);
}

void CNorvaInterfaceGUI::initStylesVuMetre2()
{
    stylesVuMetre2.emplace_back(b(7000), b(7001), b(7002), b(7003), b(7004), 20, 14, kTransparent);
    stylesVuMetre2.emplace_back(b(7000), b(7001), b(7002), b(7003), b(7004), 22, 14, kTransparent);
}

void CNorvaInterfaceGUI::initStylesVuMetreAiguille()
{
    // The dial is also the background of both stylesVuMetre2 records.
    stylesVuMetreAiguille.emplace_back(b(7000), b(7006), kImagesAiguille, kTransparent);
}
