// What the editor is asked to show, as seen from outside: tests record the
// update calls the effect makes through an observer placed on the editor.
#pragma once

class ObservateurEditeur
{
public:
    virtual ~ObservateurEditeur() = default;
    virtual void valeur(int tag, float valeur) {}
    virtual void apparence(int tag, int variante) {}
    virtual void visibilite(int tag, bool visible) {}
    virtual void note(int tag, int note, int etat) {}
    virtual void rafraichissement() {}
    virtual void popUp(int tag, int avecNom) {}
    virtual void menus() {}
    virtual void molette(float distance) {}
    virtual void rectangle(const void* rect) {}
    virtual void souris(int x, int y) {}
};
