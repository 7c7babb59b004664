// The frame's window on Windows: a child window of the host's HWND, of a
// class registered once per library (and unregistered when the library is
// unloaded), painted from the frame's surface with SetDIBitsToDevice. The
// host's message loop brings presses, the wheel and keys to it; inside a
// mouse loop the mouse is read live (GetCursorPos, GetAsyncKeyState) and the
// pass dispatches what the window must paint. A press takes the keyboard
// focus, so the wheel and typing reach the frame.
#pragma once

#include "platform/gui/FenetreSysteme.h"

#include <windows.h>

#include <memory>

class FenetreWin32 : public FenetreSysteme
{
public:
    // Null when the parent is no window or the system refuses a window.
    static std::unique_ptr<FenetreWin32> ouvrir(CFrame& frame, HWND parent);
    ~FenetreWin32() override;

    void pomper() override;
    void attendre(int attenteMs) override;
    CPoint positionSouris() const override { return position; }
    int boutonsSouris() const override { return boutons; }
    bool choisirDansMenu(COptionMenu& menu, const CPoint& position, std::vector<int>& chemin) override;
    void montrer(const CRect& zone) override;

    HWND getFenetre() const { return fenetre; }

private:
    explicit FenetreWin32(CFrame& frame);
    static LRESULT CALLBACK procedure(HWND fenetre, UINT message, WPARAM w, LPARAM l);
    LRESULT traiter(UINT message, WPARAM w, LPARAM l);
    void peindre(HDC dc, const CRect& zone);
    void presser(WPARAM w, LPARAM l, int bouton);
    void etatDirect();

    CFrame& frame;
    HWND fenetre = nullptr;
    CPoint position;
    int boutons = 0;
    // Set while a press is handled: the frame (and this window with it) may
    // be closed from inside.
    bool* temoinVie = nullptr;
};
