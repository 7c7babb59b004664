/*
 * Runs a pop-up menu as a modal loop inside choisir, which returns once an entry is chosen or the
 * menu is cancelled or cannot be started. niveaux is the stack of open levels, the first at index
 * 0 and each next one the submenu of an entry in the one before; survol in each marks the
 * highlighted entry. Mouse and key events change that stack through survoler and deplacer, which
 * open, close and redraw levels, and the chosen path is read back from the survol values. The
 * destructor releases the grabs and closes what is left open.
 */
#include "platform/gui/x11/MenuX11.h"

#include "platform/gui/CDrawContext.h"
#include "platform/gui/COptionMenu.h"
#include "platform/gui/x11/PiegeErreursX11.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <time.h>

namespace
{

constexpr int kMarge = 2;
constexpr int kColonneCoche = 18;
constexpr int kColonneFleche = 18;
constexpr int kLargeurMin = 60;
// A release this far from where the menu opened, or after a motion, is a
// choice; the release of the opening click is not.
constexpr int kDeplacementMin = 3;
constexpr int kEssaisSaisie = 50;

const CColor kFond{236, 236, 236, 255};
const CColor kBord{120, 120, 120, 255};
const CColor kTexte{0, 0, 0, 255};
const CColor kSurvol{51, 102, 204, 255};
const CColor kTexteSurvol{255, 255, 255, 255};
const CColor kSeparateur{170, 170, 170, 255};

void dormirMs(int ms)
{
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

} // namespace

// surface points into pixels, so pixels must not be resized once it is set. Levels are held by
// unique_ptr, which keeps references to one valid while niveaux grows.
struct MenuX11::Niveau
{
    COptionMenu* menu = nullptr;
    Window fenetre = 0;
    CRect rect;                // on the screen
    std::vector<CRect> lignes; // in the level's window
    std::vector<uint32_t> pixels;
    Surface surface;
    std::unique_ptr<ImageX11> image;
    int survol = -1;
};

MenuX11::MenuX11(Display* d, Visual* v, int p, Colormap c)
    : affichage(d)
    , visuel(v)
    , profondeur(p)
    , palette(c)
{
    largeurEcran = DisplayWidth(affichage, DefaultScreen(affichage));
    hauteurEcran = DisplayHeight(affichage, DefaultScreen(affichage));
}

MenuX11::~MenuX11()
{
    PiegeErreursX11 piege(affichage);
    XUngrabPointer(affichage, CurrentTime);
    XUngrabKeyboard(affichage, CurrentTime);
    fermerDepuis(0);
    if (contexte)
        XFreeGC(affichage, contexte);
    piege.erreur();
}

// Lays out, places, creates and draws one level. gaucheParent is the left edge of the parent
// level, or -1 for the first one, which has no parent to flip around.
void MenuX11::ouvrirNiveau(COptionMenu* menu, int x, int y, int gaucheParent)
{
    auto n = std::make_unique<Niveau>();
    n->menu = menu;
    // The entries' sizes, with the kit's menu font.
    Surface vide;
    CDrawContext mesure(nullptr, vide);
    mesure.setFont(4);
    int largeur = kLargeurMin;
    int hauteur = kMarge;
    for (int i = 0; i < menu->getNbEntries(); ++i)
    {
        const int h = menu->isSeparator(i) ? kHauteurSeparateur : kHauteurEntree;
        // The right edge waits for the widest entry and is set after the loop. With an entry, a
        // separator and an entry, the lines run 2 to 20, 20 to 27 and 27 to 45, and the height
        // ends at 47.
        n->lignes.emplace_back(kMarge, hauteur, 0, hauteur + h);
        hauteur += h;
        if (!menu->isSeparator(i))
            largeur = std::max(largeur,
                               kColonneCoche + mesure.getStringWidth(menu->getEntryText(i)) + kColonneFleche);
    }
    hauteur += kMarge;
    largeur += 2 * kMarge;
    for (CRect& l : n->lignes)
        l.right = largeur - kMarge;
    // On the screen: moved in from the right and bottom edges; a submenu
    // that has no room on the right of its parent opens on its left.
    if (x + largeur > largeurEcran)
        x = gaucheParent >= 0 ? gaucheParent - largeur : largeurEcran - largeur;
    if (y + hauteur > hauteurEcran)
        y = hauteurEcran - hauteur;
    // Last, so a menu larger than the screen keeps its top left corner visible.
    x = std::max(x, 0);
    y = std::max(y, 0);
    n->rect = CRect(x, y, x + largeur, y + hauteur);

    n->pixels.assign(static_cast<size_t>(largeur) * hauteur, 0xFF000000u);
    n->surface.pixels = n->pixels.data();
    n->surface.largeur = largeur;
    n->surface.hauteur = hauteur;
    n->surface.pas = largeur;

    XSetWindowAttributes a{};
    // Keeps the window manager from framing or placing the menu.
    a.override_redirect = True;
    a.colormap = palette;
    a.border_pixel = 0;
    a.background_pixmap = None;
    a.save_under = True;
    // Only Expose: mouse and keys come through the grabs made on the first level.
    a.event_mask = ExposureMask;
    n->fenetre = XCreateWindow(
        affichage, DefaultRootWindow(affichage), x, y, static_cast<unsigned>(largeur),
        static_cast<unsigned>(hauteur), 0, profondeur, InputOutput, visuel,
        CWOverrideRedirect | CWColormap | CWBorderPixel | CWBackPixmap | CWSaveUnder | CWEventMask, &a);
    // One context serves all levels, which share depth and screen; it outlives the window it was
    // made for.
    if (!contexte)
        contexte = XCreateGC(affichage, n->fenetre, 0, nullptr);
    n->image = std::make_unique<ImageX11>(affichage, visuel, profondeur, largeur, hauteur);
    XMapRaised(affichage, n->fenetre);
    niveaux.push_back(std::move(n));
    dessiner(*niveaux.back());
}

// Closes from the deepest level up, leaving niveau levels: 1 keeps the first, 0 closes all, and a
// value beyond the stack does nothing.
void MenuX11::fermerDepuis(size_t niveau)
{
    while (niveaux.size() > niveau)
    {
        Niveau& n = *niveaux.back();
        n.image.reset();
        if (n.fenetre)
            XDestroyWindow(affichage, n.fenetre);
        niveaux.pop_back();
    }
}

void MenuX11::dessiner(Niveau& n)
{
    CDrawContext c(nullptr, n.surface);
    c.setFont(4);
    const CRect tout(0, 0, n.surface.largeur, n.surface.hauteur);
    c.setFillColor(kFond);
    c.fillRect(tout);
    c.setFrameColor(kBord);
    c.drawRect(tout);
    for (int i = 0; i < static_cast<int>(n.lignes.size()); ++i)
    {
        const CRect& l = n.lignes[static_cast<size_t>(i)];
        if (n.menu->isSeparator(i))
        {
            const int y = (l.top + l.bottom) / 2;
            c.setFrameColor(kSeparateur);
            c.moveTo(CPoint(l.left + 2, y));
            c.lineTo(CPoint(l.right - 2, y));
            continue;
        }
        const bool survole = i == n.survol;
        if (survole)
        {
            c.setFillColor(kSurvol);
            c.fillRect(l);
        }
        const CColor encre = survole ? kTexteSurvol : kTexte;
        c.setFontColor(encre);
        c.setFrameColor(encre);
        c.drawString(n.menu->getEntryText(i),
                     CRect(l.left + kColonneCoche, l.top, l.right - kColonneFleche, l.bottom), false,
                     kLeftText);
        const int milieu = (l.top + l.bottom) / 2;
        if (n.menu->afficheCoche(i))
        {
            // A tick: down to the right, then up.
            const int x = l.left + 4;
            for (int e = 0; e < 2; ++e)
            {
                c.moveTo(CPoint(x, milieu - 1 + e));
                c.lineTo(CPoint(x + 3, milieu + 2 + e));
                c.lineTo(CPoint(x + 9, milieu - 4 + e));
            }
        }
        if (n.menu->getSubMenuAt(i))
        {
            // A small triangle pointing right.
            const int x = l.right - kColonneFleche + 6;
            for (int k = 0; k < 4; ++k)
            {
                c.moveTo(CPoint(x + k, milieu - 3 + k));
                c.lineTo(CPoint(x + k, milieu + 4 - k));
            }
        }
    }
    n.image->montrer(n.surface, tout, n.fenetre, contexte);
}

bool MenuX11::trouver(int x, int y, size_t& niveau, int& entree) const
{
    // The deepest level first: it lies over the others.
    for (size_t k = niveaux.size(); k-- > 0;)
    {
        const Niveau& n = *niveaux[k];
        if (!n.rect.pointInside(CPoint(x, y)))
            continue;
        niveau = k;
        // -1 with a true result means the level's margin: still inside the menu, so a press there
        // does not cancel.
        entree = -1;
        const CPoint local(x - n.rect.left, y - n.rect.top);
        for (size_t i = 0; i < n.lignes.size(); ++i)
            if (n.lignes[i].pointInside(local))
                entree = static_cast<int>(i);
        return true;
    }
    return false;
}

// An entry with a submenu is only a step on the way, and -1 and separators are refused.
bool MenuX11::choisissable(const Niveau& n, int entree) const
{
    return entree >= 0 && entree < n.menu->getNbEntries() && !n.menu->isSeparator(entree) &&
           !n.menu->getSubMenuAt(entree);
}

void MenuX11::survoler(size_t k, int entree)
{
    Niveau& n = *niveaux[k];
    // The submenu of the entry stays; deeper levels of other entries close.
    const bool memeSousMenu = entree >= 0 && niveaux.size() > k + 1 &&
                              niveaux[k + 1]->menu == n.menu->getSubMenuAt(entree) && n.survol == entree;
    // Motion within the entry whose submenu is open leaves that submenu alone; moving to another
    // entry or the margin closes it.
    if (!memeSousMenu)
        fermerDepuis(k + 1);
    if (n.survol != entree)
    {
        n.survol = entree;
        dessiner(n);
    }
    if (entree >= 0 && niveaux.size() == k + 1)
        if (COptionMenu* sous = n.menu->getSubMenuAt(entree))
        {
            const CRect& l = n.lignes[static_cast<size_t>(entree)];
            // Shifted by kMarge both ways: the submenu overlaps its parent's edge, and its first
            // line, kMarge down, sits level with the entry.
            ouvrirNiveau(sous, n.rect.right - kMarge, n.rect.top + l.top - kMarge, n.rect.left);
        }
}

void MenuX11::deplacer(int sens)
{
    const size_t k = niveaux.size() - 1;
    Niveau& n = *niveaux[k];
    const int total = n.menu->getNbEntries();
    if (total == 0)
        return;
    int i = n.survol;
    // At most total steps, so a menu made of separators alone still ends the loop.
    for (int essai = 0; essai < total; ++essai)
    {
        // Wraps at both ends; adding total keeps the remainder from going negative. With 5
        // entries, Down from 4 gives 0 and Up from 0 gives (0 - 1 + 5) % 5 = 4. With nothing
        // highlighted, Down starts at the top and Up at the bottom.
        i = (i < 0) ? (sens > 0 ? 0 : total - 1) : (i + sens + total) % total;
        if (!n.menu->isSeparator(i))
            break;
    }
    // Keys move within the level; its submenu opens only on Right or Enter.
    fermerDepuis(k + 1);
    n.survol = i;
    dessiner(n);
}

// chemin is filled only just before true is returned, so it is empty after a cancel.
bool MenuX11::choisir(COptionMenu& menu, int x, int y, std::vector<int>& chemin)
{
    chemin.clear();
    if (menu.getNbEntries() == 0)
        return false;
    PiegeErreursX11 piege(affichage);
    ouvrirNiveau(&menu, x, y, -1);
    if (piege.erreur())
        return false;
    // The pointer and the keys, for clicks outside and Escape; another
    // client may hold them a moment.
    const Window racine = niveaux[0]->fenetre;
    bool saisi = false;
    for (int essai = 0; essai < kEssaisSaisie && !saisi; ++essai)
    {
        // With owner_events False, pointer events over other windows are reported to the first
        // level too, which is how a click outside is seen.
        saisi =
            XGrabPointer(affichage, racine, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                         GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
        if (!saisi)
            dormirMs(10);
    }
    // Without the pointer a click outside would go unseen, so the menu gives up; without the
    // keyboard, below, it goes on with the mouse alone.
    if (!saisi)
        return false;
    for (int essai = 0; essai < kEssaisSaisie; ++essai)
    {
        if (XGrabKeyboard(affichage, racine, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess)
            break;
        dormirMs(10);
    }

    const int xDepart = x;
    const int yDepart = y;
    bool bouge = false;
    bool pressionDansMenu = false;
    for (;;)
    {
        // XPending also flushes the drawing requests, so they reach the server before the wait.
        if (XPending(affichage) == 0)
        {
            pollfd p{ConnectionNumber(affichage), POLLIN, 0};
            poll(&p, 1, 100);
            continue;
        }
        XEvent e;
        XNextEvent(affichage, &e);
        size_t k = 0;
        int entree = -1;
        switch (e.type)
        {
        case Expose:
            // An exposure comes as a series; count 0 marks the last, so the level is redrawn once
            // per series.
            for (auto& n : niveaux)
                if (n->fenetre == e.xexpose.window && e.xexpose.count == 0)
                    dessiner(*n);
            break;
        case MotionNotify:
            // 3 pixels on either axis count as a motion, and bouge then stays true; 2 across and 2
            // down do not.
            if (std::abs(e.xmotion.x_root - xDepart) >= kDeplacementMin ||
                std::abs(e.xmotion.y_root - yDepart) >= kDeplacementMin)
                bouge = true;
            if (trouver(e.xmotion.x_root, e.xmotion.y_root, k, entree))
                survoler(k, entree);
            break;
        case ButtonPress:
            if (e.xbutton.button > Button3)
                break;
            if (!trouver(e.xbutton.x_root, e.xbutton.y_root, k, entree))
                return false;
            pressionDansMenu = true;
            survoler(k, entree);
            break;
        case ButtonRelease:
            if (e.xbutton.button > Button3)
                break;
            if (std::abs(e.xbutton.x_root - xDepart) >= kDeplacementMin ||
                std::abs(e.xbutton.y_root - yDepart) >= kDeplacementMin)
                bouge = true;
            // Lets one gesture work too: press, drag to an entry, release.
            if (!(bouge || pressionDansMenu))
                break;
            if (trouver(e.xbutton.x_root, e.xbutton.y_root, k, entree) && choisissable(*niveaux[k], entree))
            {
                // Each level above k has its open submenu's entry in survol: entry 2, then entry 0
                // of its submenu, gives {2, 0}.
                for (size_t i = 0; i < k; ++i)
                    chemin.push_back(niveaux[i]->survol);
                chemin.push_back(entree);
                return true;
            }
            break;
        case KeyPress:
        {
            const KeySym s = XLookupKeysym(&e.xkey, 0);
            Niveau& n = *niveaux.back();
            if (s == XK_Escape)
                return false;
            if (s == XK_Down || s == XK_KP_Down)
                deplacer(1);
            else if (s == XK_Up || s == XK_KP_Up)
                deplacer(-1);
            else if ((s == XK_Left || s == XK_KP_Left) && niveaux.size() > 1)
                fermerDepuis(niveaux.size() - 1);
            else if (s == XK_Right || s == XK_KP_Right || s == XK_Return || s == XK_KP_Enter)
            {
                // Kept before survoler adds a level; if it did, deplacer(1) goes to the first
                // entry there that is no separator.
                const size_t dernier = niveaux.size() - 1;
                if (n.survol >= 0 && n.menu->getSubMenuAt(n.survol))
                {
                    survoler(dernier, n.survol);
                    if (niveaux.size() > dernier + 1)
                        deplacer(1);
                }
                else if ((s == XK_Return || s == XK_KP_Enter) && choisissable(n, n.survol))
                {
                    // Here the deepest level's survol is the chosen entry itself, so no extra
                    // index is added.
                    for (size_t i = 0; i < niveaux.size(); ++i)
                        chemin.push_back(niveaux[i]->survol);
                    return true;
                }
            }
            break;
        }
        default:
            break;
        }
    }
}
