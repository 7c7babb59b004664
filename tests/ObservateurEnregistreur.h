// Records the editor's update calls as readable lines, in order.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "gui/ObservateurEditeur.h"

// Turns each update call into one text line appended to a single list, so a test can check values
// and order across different kinds of update. The list grows until the test clears it.
class ObservateurEnregistreur : public ObservateurEditeur
{
public:
    // %g keeps six significant digits: 0.5 on tag 7 reads "valeur 7 0.5", and closer differences
    // disappear.
    void valeur(int tag, float v) override { ajouter("valeur %d %g", tag, v); }
    void apparence(int tag, int variante) override { ajouter("apparence %d %d", tag, variante); }
    void visibilite(int tag, bool visible) override { ajouter("visibilite %d %d", tag, visible ? 1 : 0); }
    void note(int tag, int n, int etat) override { ajouter("note %d %d %d", tag, n, etat); }
    void rafraichissement() override { appels.emplace_back("rafraichir"); }
    void popUp(int tag, int avecNom) override { ajouter("popup %d %d", tag, avecNom); }
    void menus() override { appels.emplace_back("menus"); }
    void molette(float distance) override { ajouter("molette %g", distance); }
    // Only the pointer's nullness is recorded; the rectangle is never read.
    void rectangle(const void* rect) override { ajouter("rectangle %s", rect ? "zone" : "tout"); }
    void souris(int x, int y) override { ajouter("souris %d %d", x, y); }

    std::vector<std::string> appels;

private:
    template <typename... A>
    void ajouter(const char* format, A... args)
    {
        char ligne[128];
        // The format must match the argument types; a line is cut after 127 characters.
        std::snprintf(ligne, sizeof ligne, format, args...);
        appels.emplace_back(ligne);
    }
};
