/*
 * Makes one top-level Win32 window to serve as the parent of a plug-in's editor, and counts the
 * windows and objects around it. creer registers the window class, creates the window and hands it
 * to an object whose destructor undoes both. The window procedure and that object share one piece
 * of state, the window's user data: WM_CLOSE sets it, and pomper reads it once the message queue
 * is empty.
 */
#include "host/FenetreHote.h"

#include <windows.h>

namespace
{

const wchar_t* const kClasse = L"TarvoHoteFenetre";

LRESULT CALLBACK procedure(HWND fenetre, UINT message, WPARAM w, LPARAM l)
{
    if (message == WM_CLOSE)
    {
        // Only marks the request. DefWindowProcW would destroy the window here, while the
        // plug-in's editor may still be inside it.
        SetWindowLongPtrW(fenetre, GWLP_USERDATA, 1);
        return 0;
    }
    return DefWindowProcW(fenetre, message, w, l);
}

BOOL CALLBACK compterEnfant(HWND, LPARAM compte)
{
    ++*reinterpret_cast<int*>(compte);
    return TRUE;
}

BOOL CALLBACK compterFenetreProcessus(HWND fenetre, LPARAM compte)
{
    DWORD processus = 0;
    GetWindowThreadProcessId(fenetre, &processus);
    if (processus != GetCurrentProcessId())
        return TRUE;
    int* n = reinterpret_cast<int*>(compte);
    ++*n;
    // EnumChildWindows also goes down into the children's own children: a window holding one child
    // that holds another adds 1 + 2 = 3.
    EnumChildWindows(fenetre, &compterEnfant, compte);
    return TRUE;
}

class FenetreHoteWin32 : public FenetreHote
{
public:
    explicit FenetreHoteWin32(HWND h)
        : fenetre(h)
    {
    }
    ~FenetreHoteWin32() override
    {
        // The window goes first, since a class cannot be unregistered while a window of it exists.
        DestroyWindow(fenetre);
        UnregisterClassW(kClasse, GetModuleHandleW(nullptr));
    }

    void* parent() const override { return fenetre; }

    void origineEcran(int& x, int& y) const override
    {
        POINT p{0, 0};
        ClientToScreen(fenetre, &p);
        x = p.x;
        y = p.y;
    }

    bool pomper() override
    {
        MSG m;
        // The null window takes the messages of all windows of this thread, so an editor's windows
        // made on it are served here too.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        return GetWindowLongPtrW(fenetre, GWLP_USERDATA) == 0;
    }

    int enfants() const override
    {
        int n = 0;
        EnumChildWindows(fenetre, &compterEnfant, reinterpret_cast<LPARAM>(&n));
        return n;
    }
    int fenetresTotales() const override
    {
        int n = 0;
        EnumWindows(&compterFenetreProcessus, reinterpret_cast<LPARAM>(&n));
        return n;
    }
    int objetsGdi() const override
    {
        return static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
    }
    int objetsUser() const override
    {
        return static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
    }

private:
    HWND fenetre;
};

} // namespace

std::unique_ptr<FenetreHote> FenetreHote::creer(int largeur, int hauteur, const std::string& titre,
                                                std::string& erreur)
{
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSW classe{};
    classe.lpfnWndProc = &procedure;
    classe.hInstance = module;
    classe.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    classe.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    classe.lpszClassName = kClasse;
    RegisterClassW(&classe);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT r{0, 0, largeur, hauteur};
    // Grows the wanted inner size by the caption and borders. The left and top become negative,
    // hence the differences below.
    AdjustWindowRect(&r, style, FALSE);
    std::wstring titreLarge(titre.begin(), titre.end());
    HWND h = CreateWindowExW(0, kClasse, titreLarge.c_str(), style, 0, 0, r.right - r.left, r.bottom - r.top,
                             nullptr, nullptr, module, nullptr);
    if (!h)
    {
        erreur = "cannot create the host's window";
        return nullptr;
    }
    ShowWindow(h, SW_SHOW);
    UpdateWindow(h);
    return std::make_unique<FenetreHoteWin32>(h);
}
