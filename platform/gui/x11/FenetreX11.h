// The frame's window on X11: a connection of its own to the display, a
// child window of the host's window showing the frame's surface, and the
// input read from that connection when the host's idle or a mouse loop
// pumps it. Presses start the frame's mouse handling only outside a mouse
// loop; inside one, queued events are replayed one state per pass, then
// the pointer's live state is asked of the server. The wheel (buttons 4
// and 5) turns the frame's onWheel; keys reach the field that has the
// focus, and are asked of the server only while a field has it, so the
// host keeps its shortcuts otherwise.
#pragma once

#include "platform/gui/FenetreSysteme.h"
#include "platform/gui/x11/ImageX11.h"

#include <X11/Xlib.h>

#include <memory>

class FenetreX11 : public FenetreSysteme
{
public:
    // Null when the display cannot be reached or the parent is no window of
    // it; nothing is left on the server then.
    static std::unique_ptr<FenetreX11> ouvrir(CFrame& frame, unsigned long parent);
    ~FenetreX11() override;

    void pomper() override;
    void attendre(int attenteMs) override;
    CPoint positionSouris() const override { return position; }
    int boutonsSouris() const override { return boutons; }
    bool choisirDansMenu(COptionMenu& menu, const CPoint& position, std::vector<int>& chemin) override;
    void montrer(const CRect& zone) override;

    Window getFenetre() const { return fenetre; }
    bool enMemoirePartagee() const { return image && image->enMemoirePartagee(); }

private:
    FenetreX11(CFrame& frame, Display* affichage);
    bool creer(Window parent);
    // One event; false when the pass must end there (a state taken inside
    // a mouse loop, or the window gone).
    bool traiter(XEvent& evenement, bool enBoucle);
    void touche(XKeyEvent& evenement);
    void suivreFocus();

    CFrame& frame;
    Display* affichage;
    Window fenetre = 0;
    Colormap palette = 0;
    GC contexte = nullptr;
    Visual* visuel = nullptr;
    int profondeur = 0;
    std::unique_ptr<ImageX11> image;
    bool fenetreDetruite = false;
    bool avecTouches = false;
    CPoint position;
    int boutons = 0;
    // Set while a press is handled: the frame (and this window with it) may
    // be closed from inside.
    bool* temoinVie = nullptr;
};
