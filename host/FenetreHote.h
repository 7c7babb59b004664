// The host's own top-level window, given to a plug-in's editor as its
// parent: an X11 window on Linux, a Win32 window on Windows.
#pragma once

#include <memory>
#include <string>

class FenetreHote
{
public:
    virtual ~FenetreHote() = default;

    // A window of that inner size with that title, shown; null with erreur
    // set when none can be made (no display).
    static std::unique_ptr<FenetreHote> creer(int largeur, int hauteur, const std::string& titre,
                                              std::string& erreur);

    // What effEditOpen receives: the window id or the HWND.
    virtual void* parent() const = 0;
    // Takes the window's own events; false once the user has closed it.
    virtual bool pomper() = 0;
    // Where the inside of the window lies on the screen.
    virtual void origineEcran(int& x, int& y) const = 0;
    // The windows the plug-in left inside ours (none once its editor closed).
    virtual int enfants() const = 0;
    // Every window on the display (X11), or of this process with their
    // children (Windows: pop-up menus are windows too).
    virtual int fenetresTotales() const = 0;
    // The process's open file descriptors (a window system connection left
    // open is one), where the system lists them; -1 elsewhere.
    virtual int descripteurs() const { return -1; }
    // The window system's objects the process holds, where the system counts
    // them (Windows' GDI and USER objects); -1 elsewhere.
    virtual int objetsGdi() const { return -1; }
    virtual int objetsUser() const { return -1; }
};
