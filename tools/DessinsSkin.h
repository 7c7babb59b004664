// The drawing of the skin's pictures, shared by the generator's files: the
// palette, the helpers every picture uses and one function per picture.
#pragma once

#include "gui/DispositionEditeur.h"
#include "tools/ImageSkin.h"
#include "tools/ToileSkin.h"

#include <functional>
#include <string>

inline constexpr double kPi = 3.14159265358979323846;

// The palette: a dark warm graphite case, cream lettering, amber light.
inline constexpr Couleur kFace = rgb(27, 26, 25);   // between the plates
inline constexpr Couleur kPlaque = rgb(52, 50, 47); // the plates the controls stand on
inline constexpr Couleur kReflet = rgb(78, 75, 70); // a plate's lit edge
inline constexpr Couleur kOmbre = rgb(22, 21, 20);  // a plate's shaded edge
inline constexpr Couleur kBarre = rgb(20, 19, 18);  // the top bar
inline constexpr Couleur kLibelle = rgb(218, 211, 196);
inline constexpr Couleur kLibelleDoux = rgb(160, 154, 142);
inline constexpr Couleur kTitre = rgb(238, 172, 70);
inline constexpr Couleur kAmbre = rgb(255, 170, 48);
inline constexpr Couleur kAmbreEteint = rgb(78, 56, 30);
inline constexpr Couleur kEcran = rgb(14, 15, 14);
inline constexpr Couleur kFente = rgb(16, 15, 14);       // the recesses of faders and wheels
inline constexpr Couleur kPanneau = rgb(40, 38, 36);     // the hidden panels and dialogs
inline constexpr Couleur kBouton = rgb(62, 60, 56);      // the face of a panel button
inline constexpr Couleur kPiedAPropos = rgb(58, 56, 53); // the about panel's footer with the version
inline constexpr Couleur kIvoire = rgb(236, 229, 212);

inline StyleTexte style(double taille, const Couleur& c, bool gras = true, double espacement = 0.0)
{
    StyleTexte s;
    s.taille = taille;
    s.couleur = c;
    s.gras = gras;
    s.espacement = espacement;
    return s;
}

inline const StyleTexte kStyleLibelle = style(9.5, kLibelle);
inline const StyleTexte kStylePosition = style(9, kLibelleDoux);
inline const StyleTexte kStyleTitre = style(10.5, kTitre, true, 0.8);

// The geometry of the keyboard and the matrix that the front panel and the
// catalogue share.
inline constexpr int kClavierL = 374;
inline constexpr int kClavierH = 64;
inline constexpr int kToucheX0 = 3;
inline constexpr int kToucheY0 = 4;
inline constexpr int kBlancheL = 17;
inline constexpr int kBlanches = 22;
inline constexpr Couleur kGrille = rgb(13, 14, 13);
inline constexpr Couleur kFondBandeau = rgb(18, 17, 16);

// Helpers.
// A strip of `nombre` frames, each drawn by `dessiner` (cairo context, frame
// index) on its own canvas and keyed over `fond`.
CImageSkin bande(int largeur, int hauteur, int nombre, const Couleur& fond,
                 const std::function<void(cairo_t*, int)>& dessiner);
CImageSkin opaque(int largeur, int hauteur, const std::function<void(cairo_t*)>& dessiner);
void remplir(cairo_t* cr, const Couleur& c);
void disque(cairo_t* cr, double x, double y, double r);
// A direction measured clockwise from twelve o'clock.
double dx(double angle);
double dy(double angle);
double radians(double degres);

// Knobs, wheels, faders, meters, switches, lamps, buttons, menus, fields.
double angleCourse(double valeur);
double angleBague(int position);
CImageSkin bandeBouton(int largeur, int hauteur, double cx, double cy, double rayon, bool ombre);
CImageSkin bandeBague(double cx, double cy);
CImageSkin bandeMolette();
CImageSkin pisteFader();
CImageSkin capuchonFader();
CImageSkin segmentVu(int niveau);
CImageSkin fondVu();
CImageSkin cadranAiguille();
CImageSkin bandeAiguille(const CImageSkin& cadran);
CImageSkin bandeLevier(int positions);
CImageSkin bandeSelecteur();
CImageSkin bandeLampe();
CImageSkin bandeInterrupteur(int largeur, int hauteur, const std::string& lettres, double taille,
                             const Couleur& fond);
CImageSkin bandeKick(int largeur, int hauteur, const std::string& lettres, double taille, const Couleur& fond,
                     bool variante);
CImageSkin bandeCoin();
CImageSkin bandeBoutonRond();
CImageSkin bandeFermer();
CImageSkin bandeBoutonDialogue();
CImageSkin bandeAnnuler();
void faceBoutonDialogue(cairo_t* cr, int x, int y, const std::string& nom);
CImageSkin boutonMenu(int largeur, int hauteur, const std::string& nom, bool ouvert, const Couleur& fond,
                      double taille = 10);
CImageSkin champ(int largeur, int hauteur, const Couleur& fond, const Couleur& interieur);
CImageSkin fondPopUp(int largeur);

// The keyboard, the routing matrix, the band numbers.
void encoches(int blanche, int& gauche, int& droite);
CImageSkin fondClavier();
CImageSkin toucheBlanchePressee(int gauche, int droite, int colonneMax);
CImageSkin toucheNoirePressee();
CImageSkin grilleMatrice(int largeur, int hauteur, int lignes, int colonnes, int cx0, int cy0);
CImageSkin marqueurMatrice();
CImageSkin bandeauHorizontal();
CImageSkin bandeauVertical(int lignes);

// The hidden panels and dialogs.
CImageSkin panneauInfo(const PanneauDispose& p, int largeur, int hauteur, const CImageSkin& champFond);
CImageSkin panneauAPropos(const PanneauDispose& p, int largeur, int hauteur);
CImageSkin panneauRaccourcis(const PanneauDispose& p, int largeur, int hauteur);
CImageSkin dialogue(const PanneauDispose& p, int largeur, int hauteur, const char* message);

// The front panel, with the fader track that shows where a fader is hidden.
CImageSkin facade(const CImageSkin& piste);
