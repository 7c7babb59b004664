// The seam between the kit and a window system's input: every backend (a
// real window, the headless one with scripted input) gives the frame the
// live mouse state, a pass of its event loop, a bounded wait for input and
// the pop-up menu; a real window also shows what the frame drew.
#pragma once

#include "platform/gui/CPoint.h"
#include "platform/gui/CRect.h"

#include <vector>

class COptionMenu;

class SourceEntree
{
public:
    virtual ~SourceEntree() = default;

    // One pass of the window system: takes the input that arrived (queued
    // events are replayed in order, one state per pass). It never dispatches
    // a new click while a mouse loop runs.
    virtual void pomper() = 0;
    // Waits until input arrives or at most attenteMs milliseconds.
    virtual void attendre(int attenteMs) = 0;

    // The mouse in frame coordinates and its buttons and modifiers (the bits
    // of CButton), as of the last pass.
    virtual CPoint positionSouris() const = 0;
    virtual int boutonsSouris() const = 0;

    // Shows the menu at a frame point and waits for the user: the chosen
    // item as the path of entry indices from this menu down through its
    // submenus; false when nothing was chosen.
    virtual bool choisirDansMenu(COptionMenu& menu, const CPoint& position, std::vector<int>& chemin) = 0;

    // A region of the frame's surface drawn anew, to put on the screen.
    virtual void montrer(const CRect& zone) {}
};
