/*
 * Connects a frame to a child window: window messages become calls on the frame, and the frame's
 * surface is copied to the screen. The window's user data holds the object pointer, set at
 * WM_NCCREATE and cleared on destruction, and procedure uses it to reach traiter. Position and
 * buttons are shared state, written by the messages in normal running and by etatDirect while the
 * frame is inside an event. Calls into the frame may delete this object, so code that follows them
 * must not touch members unchecked.
 */
#include "platform/gui/win32/FenetreWin32.h"

#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/COptionMenu.h"
#include "platform/vst/AEffEditor.h"

#include <windowsx.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Looks the module up by this function's own address, which gives the library rather than the
// host's executable. The reference count is left unchanged, so there is nothing to free.
HINSTANCE moduleCourant()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&moduleCourant), &module);
    return module;
}

// The window class of this library: registered at the first opening, gone
// with the library. Its name holds the module's address, so two copies of
// the plug-in loaded from two files keep their own classes.
class ClasseFenetre
{
public:
    ~ClasseFenetre()
    {
        if (atome)
            UnregisterClassW(nom.c_str(), moduleCourant());
    }
    // Registers once and then returns the stored name. A failed registration leaves atome at 0, so
    // the next opening tries again and the destructor has nothing to unregister.
    const wchar_t* enregistrer(WNDPROC procedure)
    {
        if (atome)
            return nom.c_str();
        wchar_t texte[64];
        std::swprintf(texte, 64, L"TarvoFrame%p", static_cast<void*>(moduleCourant()));
        nom = texte;
        WNDCLASSW classe{};
        // With this style the second press of a double click arrives as a DBLCLK message, which
        // traiter treats as another press.
        classe.style = CS_DBLCLKS;
        classe.lpfnWndProc = procedure;
        classe.hInstance = moduleCourant();
        classe.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        classe.lpszClassName = nom.c_str();
        atome = RegisterClassW(&classe);
        return atome ? nom.c_str() : nullptr;
    }

private:
    std::wstring nom;
    ATOM atome = 0;
};

ClasseFenetre classe;

// GetKeyState gives the keys as of the message being handled, and is negative while a key is down.
// etatDirect asks for the live state instead.
int modificateurs()
{
    int b = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        b |= kShift;
    if (GetKeyState(VK_CONTROL) < 0)
        b |= kControl;
    if (GetKeyState(VK_MENU) < 0)
        b |= kAlt;
    return b;
}

int boutonsDeMessage(WPARAM w)
{
    int b = 0;
    if (w & MK_LBUTTON)
        b |= kLButton;
    if (w & MK_MBUTTON)
        b |= kMButton;
    if (w & MK_RBUTTON)
        b |= kRButton;
    return b | modificateurs();
}

// Returns 0 for a key that has no kit code; WM_KEYDOWN then leaves it to the default procedure,
// and typed text arrives through WM_CHAR.
unsigned char toucheVirtuelle(WPARAM touche)
{
    switch (touche)
    {
    case VK_BACK:
        return VKEY_BACK;
    case VK_TAB:
        return VKEY_TAB;
    case VK_RETURN:
        return VKEY_RETURN;
    case VK_ESCAPE:
        return VKEY_ESCAPE;
    case VK_DELETE:
        return VKEY_DELETE;
    case VK_LEFT:
        return VKEY_LEFT;
    case VK_RIGHT:
        return VKEY_RIGHT;
    case VK_UP:
        return VKEY_UP;
    case VK_DOWN:
        return VKEY_DOWN;
    case VK_HOME:
        return VKEY_HOME;
    case VK_END:
        return VKEY_END;
    default:
        return 0;
    }
}

unsigned char modificateursTouche()
{
    unsigned char m = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        m |= MODIFIER_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        m |= MODIFIER_CONTROL;
    if (GetKeyState(VK_MENU) < 0)
        m |= MODIFIER_ALTERNATE;
    return m;
}

// The system's pop-up menu for a kit menu, its items numbered from 1 in
// the order of their paths.
HMENU construireMenu(COptionMenu& menu, std::vector<int>& prefixe, std::vector<std::vector<int>>& chemins)
{
    HMENU h = CreatePopupMenu();
    if (!h)
        return nullptr;
    for (int i = 0; i < menu.getNbEntries(); ++i)
    {
        // "&" would underline the next letter.
        std::string texte;
        for (const char* c = menu.getEntryText(i); c && *c; ++c)
        {
            texte += *c;
            if (*c == '&')
                texte += '&';
        }
        if (menu.isSeparator(i))
        {
            // A separator gets no path, but its index still counts, so later paths keep the kit's
            // own entry indices.
            AppendMenuA(h, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        prefixe.push_back(i);
        if (COptionMenu* sous = menu.getSubMenuAt(i))
        {
            if (HMENU hs = construireMenu(*sous, prefixe, chemins))
                AppendMenuA(h, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(hs), texte.c_str());
        }
        else
        {
            // The number is the list's size after the push. An item followed by a submenu of two
            // gives 1 for {0}, 2 for {1,0} and 3 for {1,1}; 0 stays free to mean no choice.
            chemins.push_back(prefixe);
            AppendMenuA(h, MF_STRING | (menu.afficheCoche(i) ? MF_CHECKED : MF_UNCHECKED),
                        static_cast<UINT_PTR>(chemins.size()), texte.c_str());
        }
        prefixe.pop_back();
    }
    return h;
}

} // namespace

std::unique_ptr<FenetreSysteme> FenetreSysteme::creer(CFrame& frame, void* parent)
{
    return FenetreWin32::ouvrir(frame, static_cast<HWND>(parent));
}

std::unique_ptr<FenetreWin32> FenetreWin32::ouvrir(CFrame& frame, HWND parent)
{
    // A handle is only a number: an arbitrary one is refused, never followed.
    if (!parent || !IsWindow(parent))
        return nullptr;
    const int largeur = frame.getSurface().largeur;
    const int hauteur = frame.getSurface().hauteur;
    if (largeur <= 0 || hauteur <= 0)
        return nullptr;
    const wchar_t* nom = classe.enregistrer(&FenetreWin32::procedure);
    if (!nom)
        return nullptr;
    std::unique_ptr<FenetreWin32> f(new FenetreWin32(frame));
    // The object travels as the creation parameter. WM_NCCREATE arrives before this call returns,
    // so procedure has already stored the handle in it.
    HWND h = CreateWindowExW(0, nom, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, largeur, hauteur,
                             parent, nullptr, moduleCourant(), f.get());
    if (!h)
        return nullptr;
    return f;
}

FenetreWin32::FenetreWin32(CFrame& cadre)
    : frame(cadre)
{
}

// Warns a press still running in presser first, then detaches the object from the window, so that
// messages sent by DestroyWindow go to the default procedure and not to an object being destroyed.
FenetreWin32::~FenetreWin32()
{
    if (temoinVie)
        *temoinVie = false;
    if (fenetre)
    {
        HWND h = fenetre;
        SetWindowLongPtrW(h, GWLP_USERDATA, 0);
        fenetre = nullptr;
        DestroyWindow(h);
    }
}

LRESULT CALLBACK FenetreWin32::procedure(HWND h, UINT message, WPARAM w, LPARAM l)
{
    if (message == WM_NCCREATE)
    {
        auto* f = static_cast<FenetreWin32*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        f->fenetre = h;
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(f));
    }
    auto* f = reinterpret_cast<FenetreWin32*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE or after the detachment have no object.
    if (!f)
        return DefWindowProcW(h, message, w, l);
    return f->traiter(message, w, l);
}

void FenetreWin32::peindre(HDC dc, const CRect& zone)
{
    const Surface& s = frame.getSurface();
    CRect r = zone;
    r.bound(CRect(0, 0, s.largeur, s.hauteur));
    if (r.isEmpty() || !s.pixels)
        return;
    // The rows of the zone as a top-down DIB of their own: 0x00RRGGBB in
    // memory is what a 32-bit DIB holds.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // The width is the row pitch, not the visible width, so that each row starts at the right
    // pixel; the source x is therefore r.left.
    info.bmiHeader.biWidth = s.pas;
    // A negative height means top row first. For rows 10 to 30 it is -20, and the bits start at
    // row 10 with source y 0.
    info.bmiHeader.biHeight = -r.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(r.width()), static_cast<DWORD>(r.height()),
                      r.left, 0, 0, static_cast<UINT>(r.height()), s.ligne(r.top), &info, DIB_RGB_COLORS);
}

// Paints at once, without waiting for a WM_PAINT.
void FenetreWin32::montrer(const CRect& zone)
{
    if (!fenetre)
        return;
    if (HDC dc = GetDC(fenetre))
    {
        peindre(dc, zone);
        ReleaseDC(fenetre, dc);
    }
}

void FenetreWin32::presser(WPARAM w, LPARAM l, int bouton)
{
    // The keys and the wheel come to the focused window.
    if (GetFocus() != fenetre)
        SetFocus(fenetre);
    // Capture keeps moves and the release coming when the mouse leaves the window during a drag.
    SetCapture(fenetre);
    position = CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l));
    boutons = boutonsDeMessage(w) | bouton;
    // The frame is already handling an event: the new state is recorded for its loop to read, but
    // no second click starts.
    if (frame.estEnEvenement())
        return;
    // The destructor clears this local through temoinVie. If the click closed the frame, this
    // object is gone and the function must return without reading a member.
    bool vivant = true;
    bool* avant = temoinVie;
    temoinVie = &vivant;
    frame.souris(position, boutons);
    if (!vivant)
        return;
    temoinVie = avant;
    // A mouse loop inside the frame discards mouse messages, the release among them, so the
    // capture is dropped here once no button is physically down.
    if (GetCapture() == fenetre && !(GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0 ||
                                     GetAsyncKeyState(VK_MBUTTON) < 0))
        ReleaseCapture();
}

LRESULT FenetreWin32::traiter(UINT message, WPARAM w, LPARAM l)
{
    // A local copy, so the default call at the end reads no member after the frame has handled a
    // key.
    HWND h = fenetre;
    switch (message)
    {
    case WM_ERASEBKGND:
        // Claims the background is erased, which avoids a flash before the surface is painted.
        return 1;
    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        // BeginPaint validates the dirty region; without it WM_PAINT would keep coming back.
        HDC dc = BeginPaint(h, &ps);
        peindre(dc, CRect(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom));
        EndPaint(h, &ps);
        return 0;
    }
    case WM_GETDLGCODE:
        // Asks a dialog-style host to leave keys such as Tab and the arrows to this window.
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        presser(w, l, kLButton);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        presser(w, l, kRButton);
        return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        presser(w, l, kMButton);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        position = CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l));
        boutons = boutonsDeMessage(w);
        // With two buttons held, releasing one keeps the capture until the other is up.
        if (!(boutons & (kLButton | kMButton | kRButton)) && GetCapture() == h)
            ReleaseCapture();
        return 0;
    case WM_MOUSEMOVE:
        position = CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l));
        boutons = boutonsDeMessage(w);
        return 0;
    case WM_MOUSEWHEEL:
    {
        // Unlike the other mouse messages, the wheel gives screen coordinates.
        POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        ScreenToClient(h, &p);
        position = CPoint(p.x, p.y);
        // One notch is 120, so a delta of -240 gives -2.0 and a fine wheel's 60 gives 0.5.
        const float pas = static_cast<float>(GET_WHEEL_DELTA_WPARAM(w)) / static_cast<float>(WHEEL_DELTA);
        frame.molette(pas);
        return 0;
    }
    case WM_KEYDOWN:
    {
        const unsigned char v = toucheVirtuelle(w);
        if (!v)
            break;
        VstKeyCode cle{};
        cle.virt = v;
        cle.modifier = modificateursTouche();
        // Only a positive answer means the frame used the key; otherwise the default procedure
        // gets it.
        if (frame.onKeyDown(cle) > 0)
            return 0;
        break;
    }
    case WM_CHAR:
    {
        // The control characters came as their keys.
        const unsigned c = static_cast<unsigned>(w) & 0xFFu;
        if (c < 32 || c == 127)
            return 0;
        VstKeyCode cle{};
        cle.character = static_cast<int32_t>(c);
        cle.modifier = modificateursTouche();
        frame.onKeyDown(cle);
        return 0;
    }
    case WM_DESTROY:
        // Destroyed with the host's window: nothing left to destroy later.
        SetWindowLongPtrW(h, GWLP_USERDATA, 0);
        fenetre = nullptr;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(h, message, w, l);
}

void FenetreWin32::etatDirect()
{
    POINT p{0, 0};
    if (GetCursorPos(&p) && ScreenToClient(fenetre, &p))
        position = CPoint(p.x, p.y);
    // GetAsyncKeyState reads the physical buttons, so when the user has swapped them the right one
    // must count as kLButton.
    const bool inverses = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    int b = 0;
    if (GetAsyncKeyState(inverses ? VK_RBUTTON : VK_LBUTTON) < 0)
        b |= kLButton;
    if (GetAsyncKeyState(inverses ? VK_LBUTTON : VK_RBUTTON) < 0)
        b |= kRButton;
    if (GetAsyncKeyState(VK_MBUTTON) < 0)
        b |= kMButton;
    if (GetAsyncKeyState(VK_SHIFT) < 0)
        b |= kShift;
    if (GetAsyncKeyState(VK_CONTROL) < 0)
        b |= kControl;
    if (GetAsyncKeyState(VK_MENU) < 0)
        b |= kAlt;
    boutons = b;
}

void FenetreWin32::pomper()
{
    if (!fenetre)
        return;
    if (!frame.estEnEvenement())
        return; // outside a mouse loop the host's message loop brings everything
    // The mouse's own messages are read live instead; what must be painted
    // is painted.
    MSG m;
    // Discarded, not dispatched, so a press made during the loop cannot start another click. The
    // handle is tested on each turn because a dispatched message may destroy the window.
    while (fenetre && PeekMessageW(&m, fenetre, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
    {
    }
    // The null handle takes in the paint messages of every window of this thread, so the host's
    // windows are redrawn too.
    while (fenetre && PeekMessageW(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageW(&m);
    if (fenetre)
        etatDirect();
}

void FenetreWin32::attendre(int attenteMs)
{
    // Waits on no handle, only on input, and leaves the messages in the queue for the next pass.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(attenteMs), QS_ALLINPUT);
}

bool FenetreWin32::choisirDansMenu(COptionMenu& menu, const CPoint& point, std::vector<int>& chemin)
{
    if (!fenetre)
        return false;
    std::vector<int> prefixe;
    std::vector<std::vector<int>> chemins;
    HMENU h = construireMenu(menu, prefixe, chemins);
    if (!h)
        return false;
    POINT p{point.h, point.v};
    ClientToScreen(fenetre, &p);
    // The menu needs the mouse for itself while it is open.
    if (GetCapture() == fenetre)
        ReleaseCapture();
    // TPM_RETURNCMD returns the item's number directly instead of sending WM_COMMAND.
    const UINT choix = static_cast<UINT>(
        TrackPopupMenu(h, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, p.x,
                       p.y, 0, fenetre, nullptr));
    // Its submenus go with it.
    DestroyMenu(h);
    // The menu may have swallowed the release, so the buttons are marked up; the modifiers stay.
    boutons &= ~(kLButton | kMButton | kRButton);
    if (choix == 0 || choix > chemins.size())
        return false;
    // Numbers start at 1 and the list at 0.
    chemin = chemins[choix - 1];
    return true;
}
