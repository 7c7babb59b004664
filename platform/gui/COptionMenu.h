// A pop-up menu: a display that shows its current entry, and the entries it
// offers: texts ("-" is a separator and takes an index like any entry) and
// submenus, each entry with a check mark state. A click shows the menu
// through the window system; the chosen item sets the value of the menu
// that holds it and reaches that menu's listener, with that menu's tag.
#pragma once

#include "platform/gui/CParamDisplay.h"

#include <string>
#include <vector>

class COptionMenu : public CParamDisplay
{
public:
    COptionMenu(const CRect& size, CControlListener* listener, int tag, CBitmap* background = nullptr,
                CBitmap* bgWhenClick = nullptr, int style = 0);
    ~COptionMenu() override;

    // A text entry at index (-1: appended); false for a bad index.
    bool addEntry(const char* text, int index = -1);
    // A submenu entry with its title, appended; the menu keeps a reference
    // to the submenu until removeAllEntry or its own end.
    bool addEntry(COptionMenu* subMenu, const char* title);
    // Every entry gone, the submenus released.
    bool removeAllEntry();
    int getNbEntries() const { return static_cast<int>(entrees.size()); }
    // The entry's text into a caller buffer of 256 characters; false (and an
    // empty text) out of range.
    bool getEntry(int index, char* text) const;
    const char* getEntryText(int index) const;
    bool isSeparator(int index) const;
    // The n-th submenu entry (0 first); null when there are fewer.
    COptionMenu* getSubMenu(int n) const;
    COptionMenu* getSubMenuAt(int index) const;

    // Out of range: nothing.
    bool checkEntry(int index, bool state);
    bool isCheckEntry(int index) const;
    // A check mark is shown beside the entry (style kCheckStyle and checked).
    bool afficheCoche(int index) const;

    // The entry of that index becomes the current one.
    void setValue(float v) override;
    int getCurrent() const { return current; }
    void setCurrent(int index);

    CBitmap* getBgWhenClick() const { return bgWhenClick; }
    bool estOuvert() const { return ouvert; }

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, int buttons = -1) override;
    void takeFocus(CDrawContext* context = nullptr) override;
    void looseFocus(CDrawContext* context = nullptr) override;

private:
    struct Entree
    {
        std::string texte;
        COptionMenu* sousMenu = nullptr;
        bool coche = false;
        bool separateur = false;
    };
    bool indexValide(int index) const { return index >= 0 && index < getNbEntries(); }

    std::vector<Entree> entrees;
    CBitmap* bgWhenClick;
    int current = -1;
    bool ouvert = false;
};
