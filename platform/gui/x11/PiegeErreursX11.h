// Catches the X errors of our own requests on one connection. Xlib's
// default error handler ends the process, and the handler is one for the
// whole process: ours is installed only while a trap lives, errors of other
// connections (the host's) still go to the handler that was there before,
// and that handler is put back at the end, after the server has answered
// every request made meanwhile.
#pragma once

#include <X11/Xlib.h>

class PiegeErreursX11
{
public:
    explicit PiegeErreursX11(Display* affichage);
    ~PiegeErreursX11();
    PiegeErreursX11(const PiegeErreursX11&) = delete;
    PiegeErreursX11& operator=(const PiegeErreursX11&) = delete;

    // Waits for the server's answers; true when one of our requests failed
    // since the trap was set.
    bool erreur();

private:
    static int gerer(Display* affichage, XErrorEvent* evenement);

    Display* affichage;
    XErrorHandler precedent;
    PiegeErreursX11* englobant;
    int erreurs = 0;
};
