#include "host/FenetreHote.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

namespace
{

class FenetreHoteX11 : public FenetreHote
{
public:
    FenetreHoteX11(Display* d, int largeur, int hauteur, const std::string& titre)
        : affichage(d)
    {
        const int ecran = DefaultScreen(affichage);
        fenetre = XCreateSimpleWindow(affichage, RootWindow(affichage, ecran), 0, 0,
                                      static_cast<unsigned>(largeur), static_cast<unsigned>(hauteur), 0,
                                      BlackPixel(affichage, ecran), BlackPixel(affichage, ecran));
        XStoreName(affichage, fenetre, titre.c_str());
        // A fixed size: the editor's.
        XSizeHints tailles{};
        tailles.flags = PMinSize | PMaxSize;
        tailles.min_width = tailles.max_width = largeur;
        tailles.min_height = tailles.max_height = hauteur;
        XSetWMNormalHints(affichage, fenetre, &tailles);
        fermeture = XInternAtom(affichage, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(affichage, fenetre, &fermeture, 1);
        XSelectInput(affichage, fenetre, StructureNotifyMask);
        XMapWindow(affichage, fenetre);
        // Mapped before the plug-in makes its child of it.
        XSync(affichage, False);
    }
    ~FenetreHoteX11() override
    {
        XDestroyWindow(affichage, fenetre);
        XCloseDisplay(affichage);
    }

    void* parent() const override { return reinterpret_cast<void*>(static_cast<uintptr_t>(fenetre)); }

    bool pomper() override
    {
        while (XPending(affichage) > 0)
        {
            XEvent e;
            XNextEvent(affichage, &e);
            if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == fermeture)
                ouverte = false;
            if (e.type == DestroyNotify && e.xdestroywindow.window == fenetre)
                ouverte = false;
        }
        return ouverte;
    }

    int enfants() const override
    {
        Window racine = 0, parentFenetre = 0;
        Window* liste = nullptr;
        unsigned n = 0;
        if (!XQueryTree(affichage, fenetre, &racine, &parentFenetre, &liste, &n))
            return -1;
        if (liste)
            XFree(liste);
        return static_cast<int>(n);
    }

private:
    Display* affichage;
    Window fenetre = 0;
    Atom fermeture = 0;
    bool ouverte = true;
};

} // namespace

std::unique_ptr<FenetreHote> FenetreHote::creer(int largeur, int hauteur, const std::string& titre,
                                                std::string& erreur)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
    {
        erreur = "cannot open the X display (is DISPLAY set?)";
        return nullptr;
    }
    return std::make_unique<FenetreHoteX11>(d, largeur, hauteur, titre);
}
