/*
 * Makes one fixed-size X11 window on a display connection of its own, to serve as the parent of a
 * plug-in's editor. pomper drains the connection's events and turns them into two flags: ouverte
 * falls when the user closes the window or it is destroyed, and detruite tells the other methods
 * that the window id is no longer valid. The destructor destroys the window if it still exists,
 * then closes the connection.
 */
#include "host/FenetreHote.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <dirent.h>

namespace
{

// The window may go before we let it go (destroyed from outside): our own
// request on it then fails.
int ignorerErreur(Display*, XErrorEvent* e)
{
    // Xlib ignores the value returned; what matters is returning at all, since its default handler
    // ends the process.
    std::fprintf(stderr, "tarvo-host: X error %d on request %d (ignored)\n", e->error_code, e->request_code);
    return 0;
}

// Counts the windows below w, not w itself. With two children, one of which holds three, the total
// is 2 + 3 = 5.
int compterSousFenetres(Display* d, Window w)
{
    Window racine = 0, parent = 0;
    Window* liste = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &racine, &parent, &liste, &n))
        return 0;
    int total = static_cast<int>(n);
    for (unsigned i = 0; i < n; ++i)
        total += compterSousFenetres(d, liste[i]);
    if (liste)
        XFree(liste);
    return total;
}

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
        // Equal minimum and maximum sizes tell the window manager not to offer resizing.
        tailles.flags = PMinSize | PMaxSize;
        tailles.min_width = tailles.max_width = largeur;
        tailles.min_height = tailles.max_height = hauteur;
        XSetWMNormalHints(affichage, fenetre, &tailles);
        // With this protocol set, a click on the close button arrives as a ClientMessage; without
        // it the window manager may cut the whole connection.
        fermeture = XInternAtom(affichage, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(affichage, fenetre, &fermeture, 1);
        // Asks for the DestroyNotify that pomper relies on to set detruite.
        XSelectInput(affichage, fenetre, StructureNotifyMask);
        XMapWindow(affichage, fenetre);
        // Mapped before the plug-in makes its child of it.
        XSync(affichage, False);
    }
    ~FenetreHoteX11() override
    {
        // Xlib's handler stays in place otherwise, so a plug-in whose
        // requests fail unhandled ends this host, as it would end others.
        XSync(affichage, False);
        // The handler is shared by the whole process. The XSync before this line delivers older
        // errors to the previous handler, and the one after the destruction brings in ours before
        // that handler returns.
        const XErrorHandler avant = XSetErrorHandler(&ignorerErreur);
        if (!detruite)
            XDestroyWindow(affichage, fenetre);
        XSync(affichage, False);
        XSetErrorHandler(avant);
        XCloseDisplay(affichage);
    }

    void origineEcran(int& x, int& y) const override
    {
        Window enfant = 0;
        x = y = 0;
        if (!detruite)
            XTranslateCoordinates(affichage, fenetre, DefaultRootWindow(affichage), 0, 0, &x, &y, &enfant);
    }

    int fenetresTotales() const override
    {
        return compterSousFenetres(affichage, DefaultRootWindow(affichage));
    }

    int descripteurs() const override
    {
        DIR* dossier = opendir("/proc/self/fd");
        if (!dossier)
            return -1;
        // With descriptors 0, 1 and 2 open, the loop sees six entries and the result is 3.
        int n = 0;
        while (readdir(dossier))
            ++n;
        closedir(dossier);
        // ".", ".." and the listing's own descriptor.
        return n - 3;
    }

    void* parent() const override { return reinterpret_cast<void*>(static_cast<uintptr_t>(fenetre)); }

    bool pomper() override
    {
        while (XPending(affichage) > 0)
        {
            XEvent e;
            XNextEvent(affichage, &e);
            // The first data word of a protocol message holds the protocol's atom.
            if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == fermeture)
                ouverte = false;
            if (e.type == DestroyNotify && e.xdestroywindow.window == fenetre)
            {
                ouverte = false;
                detruite = true;
            }
        }
        return ouverte;
    }

    int enfants() const override
    {
        // Destroyed from outside, with whatever was inside.
        if (detruite)
            return 0;
        Window racine = 0, parentFenetre = 0;
        Window* liste = nullptr;
        unsigned n = 0;
        // Lists direct children only, unlike compterSousFenetres. A failed query gives -1, so that
        // it is not taken for an empty window.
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
    bool detruite = false;
};

} // namespace

std::unique_ptr<FenetreHote> FenetreHote::creer(int largeur, int hauteur, const std::string& titre,
                                                std::string& erreur)
{
    // The null name makes Xlib use DISPLAY. The window object takes over the connection and closes
    // it.
    Display* d = XOpenDisplay(nullptr);
    if (!d)
    {
        erreur = "cannot open the X display (is DISPLAY set?)";
        return nullptr;
    }
    return std::make_unique<FenetreHoteX11>(d, largeur, hauteur, titre);
}
