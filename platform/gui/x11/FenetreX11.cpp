/*
 * Embeds a child window in a parent X window, over a display connection opened for it alone, and
 * carries the frame's pixels out and the user's input in. ouvrir builds the object and creer makes
 * the server's resources; from then on pomper drains the queue through traiter, which stores the
 * pointer state in position and boutons or calls the frame. A call into the frame can delete this
 * object, so pomper watches a flag on its stack that the destructor clears. Once fenetreDetruite
 * is set, the window id is no longer used.
 */
#include "platform/gui/x11/FenetreX11.h"

#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/x11/MenuX11.h"
#include "platform/gui/x11/PiegeErreursX11.h"
#include "platform/vst/AEffEditor.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdint>
#include <poll.h>

namespace
{

// X resource ids use 29 bits; anything wider cannot be a window.
constexpr unsigned long kIdentifiantMax = 0x1FFFFFFFul;
constexpr unsigned kBoutonMoletteHaut = 4;
constexpr unsigned kBoutonMoletteBas = 5;

// KeyPressMask is missing here because X hands a key press nobody selected on this window to its
// ancestors, where the host can take it.
constexpr long kEvenementsSansTouches =
    ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;
constexpr long kEvenementsAvecTouches = kEvenementsSansTouches | KeyPressMask;

// In X events the state field tells what was held just before the event, so traiter itself adds
// the button of a press and removes that of a release.
int boutonsDeEtat(unsigned etat)
{
    int b = 0;
    if (etat & Button1Mask)
        b |= kLButton;
    if (etat & Button2Mask)
        b |= kMButton;
    if (etat & Button3Mask)
        b |= kRButton;
    if (etat & ShiftMask)
        b |= kShift;
    if (etat & ControlMask)
        b |= kControl;
    if (etat & Mod1Mask)
        b |= kAlt;
    return b;
}

int boutonDeNumero(unsigned numero)
{
    switch (numero)
    {
    case Button1:
        return kLButton;
    case Button2:
        return kMButton;
    case Button3:
        return kRButton;
    default:
        return 0;
    }
}

// The virtual key of a key symbol, 0 for a character key.
unsigned char toucheVirtuelle(KeySym symbole)
{
    switch (symbole)
    {
    case XK_BackSpace:
        return VKEY_BACK;
    case XK_Tab:
        return VKEY_TAB;
    case XK_Return:
        return VKEY_RETURN;
    case XK_KP_Enter:
        return VKEY_ENTER;
    case XK_Escape:
        return VKEY_ESCAPE;
    case XK_space:
        return VKEY_SPACE;
    case XK_Delete:
    case XK_KP_Delete:
        return VKEY_DELETE;
    case XK_Left:
    case XK_KP_Left:
        return VKEY_LEFT;
    case XK_Right:
    case XK_KP_Right:
        return VKEY_RIGHT;
    case XK_Up:
    case XK_KP_Up:
        return VKEY_UP;
    case XK_Down:
    case XK_KP_Down:
        return VKEY_DOWN;
    case XK_Home:
    case XK_KP_Home:
        return VKEY_HOME;
    case XK_End:
    case XK_KP_End:
        return VKEY_END;
    default:
        return 0;
    }
}

} // namespace

std::unique_ptr<FenetreSysteme> FenetreSysteme::creer(CFrame& frame, void* parent)
{
    return FenetreX11::ouvrir(frame, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parent)));
}

std::unique_ptr<FenetreX11> FenetreX11::ouvrir(CFrame& frame, unsigned long parent)
{
    if (parent == 0 || parent > kIdentifiantMax)
        return nullptr;
    // Without a display (a host run headless) there is simply no window.
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return nullptr;
    // A plain new, as make_unique cannot reach the private constructor. f owns the connection from
    // here: when creer fails, the destructor frees what was made so far and closes it.
    std::unique_ptr<FenetreX11> f(new FenetreX11(frame, d));
    if (!f->creer(parent))
        return nullptr;
    return f;
}

FenetreX11::FenetreX11(CFrame& cadre, Display* d)
    : frame(cadre)
    , affichage(d)
{
}

bool FenetreX11::creer(Window parent)
{
    PiegeErreursX11 piege(affichage);
    XWindowAttributes attributs;
    if (!XGetWindowAttributes(affichage, parent, &attributs) || piege.erreur())
        return false;
    // A visual of 24-bit true colour, which the surface converts to directly.
    XVisualInfo info;
    const int ecran = XScreenNumberOfScreen(attributs.screen);
    if (!XMatchVisualInfo(affichage, ecran, 24, TrueColor, &info))
        return false;
    visuel = info.visual;
    profondeur = info.depth;
    // A window whose visual may differ from its parent's needs a colormap and a border pixel of
    // its own, or the server answers BadMatch.
    palette = XCreateColormap(affichage, RootWindow(affichage, ecran), visuel, AllocNone);
    XSetWindowAttributes a{};
    a.colormap = palette;
    a.border_pixel = 0;
    a.background_pixmap = None;
    a.event_mask = kEvenementsSansTouches;
    const int largeur = frame.getSurface().largeur;
    const int hauteur = frame.getSurface().hauteur;
    if (largeur <= 0 || hauteur <= 0)
        return false;
    fenetre = XCreateWindow(affichage, parent, 0, 0, static_cast<unsigned>(largeur),
                            static_cast<unsigned>(hauteur), 0, profondeur, InputOutput, visuel,
                            CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &a);
    if (piege.erreur() || !fenetre)
        return false;
    contexte = XCreateGC(affichage, fenetre, 0, nullptr);
    XMapWindow(affichage, fenetre);
    if (piege.erreur())
        return false;
    image = std::make_unique<ImageX11>(affichage, visuel, profondeur, largeur, hauteur);
    return image->valide() && !piege.erreur();
}

FenetreX11::~FenetreX11()
{
    // Tells a pomper further up the stack that its object is gone.
    if (temoinVie)
        *temoinVie = false;
    {
        // The inner block ends the trap while the connection is still open; image goes first
        // because detaching its shared memory needs the display.
        PiegeErreursX11 piege(affichage);
        image.reset();
        if (contexte)
            XFreeGC(affichage, contexte);
        // A window the host destroyed with its own is gone already; if not,
        // the trap takes the error.
        if (fenetre && !fenetreDetruite)
            XDestroyWindow(affichage, fenetre);
        if (palette)
            XFreeColormap(affichage, palette);
        piege.erreur();
    }
    XCloseDisplay(affichage);
}

void FenetreX11::montrer(const CRect& zone)
{
    if (!fenetre || fenetreDetruite || !image)
        return;
    PiegeErreursX11 piege(affichage);
    image->montrer(frame.getSurface(), zone, fenetre, contexte);
}

void FenetreX11::pomper()
{
    if (!fenetre || fenetreDetruite)
        return;
    const bool enBoucle = frame.estEnEvenement();
    PiegeErreursX11 piege(affichage);
    bool etatPris = false;
    while (XPending(affichage) > 0)
    {
        XEvent e;
        XNextEvent(affichage, &e);
        bool vivant = true;
        // A mouse loop started by frame.souris pumps again from inside this call; each pass
        // restores the outer flag, so temoinVie does not point into a finished call.
        bool* temoinAvant = temoinVie;
        temoinVie = &vivant;
        const bool suite = traiter(e, enBoucle);
        // The members went with the object, so not even temoinVie is restored.
        if (!vivant)
            return;
        temoinVie = temoinAvant;
        // In a mouse loop the first pointer state ends the pass: with a motion and a release
        // queued, this pass reports the motion and the next one the release, so a quick click is
        // not lost.
        if (!suite)
        {
            etatPris = true;
            break;
        }
    }
    if (enBoucle && !etatPris && !fenetreDetruite)
    {
        // Nothing queued: the pointer as it is now.
        Window racine = 0, enfant = 0;
        int xr = 0, yr = 0, x = 0, y = 0;
        unsigned etat = 0;
        if (XQueryPointer(affichage, fenetre, &racine, &enfant, &xr, &yr, &x, &y, &etat))
        {
            position = CPoint(x, y);
            boutons = boutonsDeEtat(etat);
        }
    }
    suivreFocus();
}

bool FenetreX11::traiter(XEvent& e, bool enBoucle)
{
    // Menus share this connection, and an Expose for one already closed may still be queued.
    if (e.xany.window != fenetre)
        return true;
    switch (e.type)
    {
    case Expose:
        // The surface already holds the pixels, so they are copied without redrawing the frame.
        // Width becomes an exclusive edge: x 10 and width 20 give right 30.
        montrer(
            CRect(e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height));
        return true;
    case DestroyNotify:
        fenetreDetruite = true;
        return false;
    case MotionNotify:
        position = CPoint(e.xmotion.x, e.xmotion.y);
        boutons = boutonsDeEtat(e.xmotion.state);
        return !enBoucle;
    case ButtonRelease:
        if (e.xbutton.button == kBoutonMoletteHaut || e.xbutton.button == kBoutonMoletteBas)
            return true;
        position = CPoint(e.xbutton.x, e.xbutton.y);
        // Releasing the left button arrives with Button1Mask still set; clearing it gives 0 when
        // nothing else is held.
        boutons = boutonsDeEtat(e.xbutton.state) & ~boutonDeNumero(e.xbutton.button);
        return !enBoucle;
    case ButtonPress:
        position = CPoint(e.xbutton.x, e.xbutton.y);
        if (e.xbutton.button == kBoutonMoletteHaut || e.xbutton.button == kBoutonMoletteBas)
        {
            if (!enBoucle)
                frame.molette(e.xbutton.button == kBoutonMoletteHaut ? 1.0f : -1.0f);
            return true;
        }
        boutons = boutonsDeEtat(e.xbutton.state) | boutonDeNumero(e.xbutton.button);
        if (enBoucle)
            return false;
        // This may delete the object, so no member is read after it.
        frame.souris(position, boutons);
        return true;
    case KeyPress:
        if (!enBoucle)
            touche(e.xkey);
        return true;
    default:
        return true;
    }
}

void FenetreX11::touche(XKeyEvent& e)
{
    char texte[8] = {};
    KeySym symbole = NoSymbol;
    const int n = XLookupString(&e, texte, sizeof(texte) - 1, &symbole, nullptr);
    VstKeyCode cle{};
    cle.virt = toucheVirtuelle(symbole);
    if (cle.virt == VKEY_SPACE)
        cle.character = ' ';
    else if (cle.virt == 0)
    {
        // Exactly one byte makes a character; Shift pressed alone gives none and is dropped.
        if (n != 1)
            return;
        cle.character = static_cast<unsigned char>(texte[0]);
    }
    if (e.state & ShiftMask)
        cle.modifier |= MODIFIER_SHIFT;
    if (e.state & ControlMask)
        cle.modifier |= MODIFIER_CONTROL;
    if (e.state & Mod1Mask)
        cle.modifier |= MODIFIER_ALTERNATE;
    frame.onKeyDown(cle);
}

void FenetreX11::suivreFocus()
{
    const bool voulu = frame.getFocusView() != nullptr;
    if (voulu == avecTouches || fenetreDetruite)
        return;
    avecTouches = voulu;
    // XSelectInput replaces this client's whole mask, hence two full masks rather than the key bit
    // alone. It is sent only when the need changes.
    XSelectInput(affichage, fenetre, voulu ? kEvenementsAvecTouches : kEvenementsSansTouches);
}

void FenetreX11::attendre(int attenteMs)
{
    // Events Xlib has already read no longer make the socket readable, so poll would sleep over
    // them.
    if (XPending(affichage) > 0)
        return;
    pollfd p{ConnectionNumber(affichage), POLLIN, 0};
    poll(&p, 1, attenteMs);
}

bool FenetreX11::choisirDansMenu(COptionMenu& menu, const CPoint& point, std::vector<int>& chemin)
{
    if (!fenetre || fenetreDetruite)
        return false;
    int x = 0, y = 0;
    bool choisi = false;
    {
        PiegeErreursX11 piege(affichage);
        Window enfant = 0;
        // Menus are placed on the root window: with this window at (100, 50), point (10, 20)
        // becomes (110, 70).
        XTranslateCoordinates(affichage, fenetre, DefaultRootWindow(affichage), point.h, point.v, &x, &y,
                              &enfant);
        if (piege.erreur())
            return false;
        MenuX11 fenetreMenu(affichage, visuel, profondeur, palette);
        choisi = fenetreMenu.choisir(menu, x, y, chemin);
    }
    // The buttons went up inside the menu.
    boutons &= ~(kLButton | kMButton | kRButton);
    // The menu's loop reads this connection too and discards Expose events meant for this window,
    // so everything is shown again.
    montrer(CRect(0, 0, frame.getSurface().largeur, frame.getSurface().hauteur));
    return choisi;
}
