// An image on the X server's side of a window: the frame's 32-bit surface
// converted to the window's visual and put on the screen, through shared
// memory when the server offers MIT-SHM on this machine, else through the
// connection.
#pragma once

#include "platform/gui/CRect.h"
#include "platform/gui/Surface.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

class ImageX11
{
public:
    ImageX11(Display* affichage, Visual* visuel, int profondeur, int largeur, int hauteur);
    ~ImageX11();
    ImageX11(const ImageX11&) = delete;
    ImageX11& operator=(const ImageX11&) = delete;

    bool valide() const { return image != nullptr; }
    bool enMemoirePartagee() const { return partagee; }

    // The zone of the surface (same coordinates as the image) converted, then
    // put on the drawable at the same place.
    void montrer(const Surface& surface, const CRect& zone, Drawable cible, GC contexte);

private:
    void convertir(const Surface& surface, const CRect& zone);

    Display* affichage;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool partagee = false;
    bool formatDirect = false;
    int decalages[3] = {0, 0, 0};
    int largeurs[3] = {0, 0, 0};
};
