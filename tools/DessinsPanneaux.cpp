// The hidden panels and dialogs.
#include "tools/DessinsSkin.h"

// ---------------------------------------------------------------------------
// Panels and dialogs.

void fondPanneau(cairo_t* cr, int largeur, int hauteur, const std::string& titre)
{
    // This fill covers the whole surface, so it has to come first; the border, edges and title are
    // laid over it.
    remplir(cr, kPanneau);
    couleur(cr, rgb(8, 8, 8));
    cairo_set_line_width(cr, 1);
    // Cairo centres a stroke on its path, so the half-pixel offset makes the 1-wide line fill
    // whole pixels. For a width of 100 the sides run at x = 0.5 and 99.5 and cover columns 0 and
    // 99.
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
    // The background becomes a picture here because the fields are pictures too and are pasted
    // with coller. The labels wait on a second canvas of the same size, so both share the
    // controls' coordinates.
    CImageSkin image = toile.opaque();
    CToileSkin lettres(largeur, hauteur);
    for (const ControleDispose& c : p.controles)
        if (c.genre == GenreControle::EditTexte || c.genre == GenreControle::AfficheTexte)
        {
            // The label ends 6 pixels left of the control, at half the field's height. Dividing by
            // 2.0 keeps the half pixel: a field 17 high puts the text at c.y + 8.5.
            texte(lettres.cr(), c.libelle, kStyleLibelle, c.x - 6, c.y + champFond.hauteur() / 2.0,
                  Alignement::Droite);
            image.coller(champFond, c.x - 1, c.y - 1);
        }
    // This must follow the loop: the labels are combined with the image as it stands, fields
    // included.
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
                      // Each entry is one centred line. The commas matter, since two neighbouring
                      // literals without one would merge into a single line.
                      const char* lignes[] = {
                          "A vocoder of 22 bands whose carrier",
                          "is its own synthesizer of 2 x 16 voices:", "two oscillators, noise, two LFOs,",
                          "a pitch tracker and a frequency shifter."};
                      double y = 130;
                      for (const char* l : lignes)
                      {
                          texte(cr, l, style(11, kLibelleDoux, false), largeur / 2.0, y);
                          // The four lines stand at 130, 147, 164 and 181. The last step leaves y
                          // at 198, so the format line below lands at 204.
                          y += 17;
                      }
                      texte(cr, "VST 2.4 effect", style(10, kLibelleDoux, false), largeur / 2.0, y + 6);
                      // The version text's display ends the panel: a footer band across its
                      // whole width, of the display's own colour.
                      for (const ControleDispose& c : p.controles)
                          if (c.genre == GenreControle::AfficheTexte)
                          {
                              couleur(cr, kPiedAPropos);
                              // The band runs from the control's top to the picture's last row, so
                              // it covers the bottom border and shaded edge drawn by fondPanneau,
                              // while the border's left and right columns stay visible.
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
                      // Both lists need at least seven entries: the loop below reads exactly seven
                      // from each through a plain pointer, which carries no length.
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
                          // Restarting at 38 for each column keeps the rows level. Gestures stand
                          // at 38, 63 and so on to 188, each with its effect 12 lower, the last at
                          // 200.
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
                      // The divider stands 8 left of the second column and stops 12 above the
                      // bottom edge, since 30 + hauteur - 42 = hauteur - 12.
                      cairo_rectangle(cr, 284, 30, 1, hauteur - 42);
                      cairo_fill(cr);
                  });
}

CImageSkin dialogue(const PanneauDispose& p, int largeur, int hauteur, const char* message)
{
    return opaque(largeur, hauteur,
                  [&](cairo_t* cr)
                  {
                      // The background goes first, then the message, then the buttons; controls
                      // whose style is not 3 leave no mark in the picture.
                      fondPanneau(cr, largeur, hauteur, p.titre);
                      texte(cr, message, style(10.5, kLibelle, false), largeur / 2.0, 36);
                      for (const ControleDispose& c : p.controles)
                          if (c.style == 3)
                              faceBoutonDialogue(cr, c.x, c.y, c.libelle);
                  });
}
