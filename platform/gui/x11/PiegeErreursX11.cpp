#include "platform/gui/x11/PiegeErreursX11.h"

#include <atomic>

namespace
{

// The innermost trap of this thread; Xlib calls the handler on the thread
// that reads the server's answer, which is the one making our requests.
thread_local PiegeErreursX11* piegeCourant = nullptr;
// The handler installed before ours, for the errors of other connections,
// whichever thread reads them.
std::atomic<XErrorHandler> gestionnaireAvant{nullptr};

} // namespace

PiegeErreursX11::PiegeErreursX11(Display* d)
    : affichage(d)
    , precedent(nullptr)
    , englobant(piegeCourant)
{
    // Requests queued before the trap are answered before it.
    XSync(affichage, False);
    if (!englobant)
    {
        precedent = XSetErrorHandler(&PiegeErreursX11::gerer);
        gestionnaireAvant.store(precedent);
    }
    piegeCourant = this;
}

PiegeErreursX11::~PiegeErreursX11()
{
    XSync(affichage, False);
    piegeCourant = englobant;
    if (!englobant)
        XSetErrorHandler(precedent);
}

bool PiegeErreursX11::erreur()
{
    XSync(affichage, False);
    return erreurs > 0;
}

int PiegeErreursX11::gerer(Display* d, XErrorEvent* evenement)
{
    for (PiegeErreursX11* p = piegeCourant; p; p = p->englobant)
        if (p->affichage == d)
        {
            ++p->erreurs;
            return 0;
        }
    const XErrorHandler avant = gestionnaireAvant.load();
    if (avant && avant != &PiegeErreursX11::gerer)
        return avant(d, evenement);
    return 0;
}
