/*
 * Keeps a list of entries, draws the current one and turns a click into a choice. mouse() takes
 * the focus so the clicked look shows, lets the frame run the menu, then follows the returned path
 * of indices down the submenus. The menu reached, which may not be the one clicked, gets the value
 * and its own listener is told. Submenus are held by reference: addEntry() takes one and
 * removeAllEntry(), which the destructor also calls, gives it back.
 */
#include "platform/gui/COptionMenu.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CControlListener.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/GardeVue.h"

#include <cmath>
#include <cstring>

namespace
{

constexpr size_t kLongueurEntree = 255;

std::string texteEntree(const char* texte)
{
    // Null becomes an empty text. The cut to 255 leaves room for the terminator in the 256
    // characters getEntry() copies into.
    std::string t = texte ? texte : "";
    if (t.size() > kLongueurEntree)
        t.resize(kLongueurEntree);
    return t;
}

} // namespace

COptionMenu::COptionMenu(const CRect& rect, CControlListener* l, int t, CBitmap* fond, CBitmap* clic, int s)
    : CParamDisplay(rect, fond, s)
    , bgWhenClick(clic)
{
    listener = l;
    tag = t;
    if (bgWhenClick)
        bgWhenClick->remember();
}

COptionMenu::~COptionMenu()
{
    removeAllEntry();
    if (bgWhenClick)
        bgWhenClick->forget();
}

bool COptionMenu::addEntry(const char* text, int index)
{
    Entree e;
    e.texte = texteEntree(text);
    e.separateur = e.texte == "-";
    if (index < 0 || index >= getNbEntries())
    {
        // With three entries, -1 or 3 appends, 1 inserts before the second entry, and 4 is
        // refused.
        if (index >= 0 && index != getNbEntries())
            return false;
        entrees.push_back(e);
    }
    else
        entrees.insert(entrees.begin() + index, e);
    return true;
}

bool COptionMenu::addEntry(COptionMenu* subMenu, const char* title)
{
    if (!subMenu || subMenu == this)
        return false;
    Entree e;
    e.texte = texteEntree(title);
    e.sousMenu = subMenu;
    subMenu->remember();
    entrees.push_back(e);
    return true;
}

bool COptionMenu::removeAllEntry()
{
    // Taken out first: a submenu's end may not reach this list.
    std::vector<Entree> anciennes;
    anciennes.swap(entrees);
    for (Entree& e : anciennes)
        if (e.sousMenu)
            e.sousMenu->forget();
    current = -1;
    return true;
}

bool COptionMenu::getEntry(int index, char* text) const
{
    if (!text)
        return false;
    text[0] = 0;
    if (!indexValide(index))
        return false;
    std::strcpy(text, entrees[static_cast<size_t>(index)].texte.c_str());
    return true;
}

const char* COptionMenu::getEntryText(int index) const
{
    return indexValide(index) ? entrees[static_cast<size_t>(index)].texte.c_str() : nullptr;
}

bool COptionMenu::isSeparator(int index) const
{
    return indexValide(index) && entrees[static_cast<size_t>(index)].separateur;
}

COptionMenu* COptionMenu::getSubMenu(int n) const
{
    // n counts down only on submenu entries, because sousMenu is tested first: for text, A, text,
    // B, an n of 1 passes A and returns B.
    for (const Entree& e : entrees)
        if (e.sousMenu && n-- == 0)
            return e.sousMenu;
    return nullptr;
}

COptionMenu* COptionMenu::getSubMenuAt(int index) const
{
    return indexValide(index) ? entrees[static_cast<size_t>(index)].sousMenu : nullptr;
}

bool COptionMenu::checkEntry(int index, bool state)
{
    if (!indexValide(index))
        return false;
    entrees[static_cast<size_t>(index)].coche = state;
    return true;
}

bool COptionMenu::isCheckEntry(int index) const
{
    return indexValide(index) && entrees[static_cast<size_t>(index)].coche;
}

bool COptionMenu::afficheCoche(int index) const
{
    return (style & kCheckStyle) && isCheckEntry(index);
}

void COptionMenu::setValue(float v)
{
    value = v;
    // NaN and infinity have no int conversion. 2.9 selects entry 2; an index out of range leaves
    // current as it was, though value keeps the number.
    if (std::isfinite(v))
        setCurrent(static_cast<int>(v));
}

void COptionMenu::setCurrent(int index)
{
    if (indexValide(index))
    {
        current = index;
        setDirty(true);
    }
}

void COptionMenu::draw(CDrawContext* context)
{
    const char* texte = (current >= 0 && indexValide(current))
                            ? entrees[static_cast<size_t>(current)].texte.c_str()
                            : nullptr;
    drawText(context, texte, ouvert ? bgWhenClick : nullptr);
}

void COptionMenu::takeFocus(CDrawContext*)
{
    ouvert = true;
    setDirty(true);
}

void COptionMenu::looseFocus(CDrawContext*)
{
    ouvert = false;
    setDirty(true);
}

void COptionMenu::mouse(CDrawContext* context, CPoint& where, int buttons)
{
    // Called for a press; the buttons may be up already by now.
    if (!mouseEnabled || !context)
        return;
    CFrame* cadre = getFrameActif();
    if (!cadre)
        return;
    GardeVue garde(this);
    cadre->setFocusView(this);
    // The clicked look shows while the menu is up.
    cadre->idle();

    std::vector<int> chemin;
    CPoint position = where;
    const CPoint d = getDecalageFrame();
    // The press is in the container's coordinates and the frame wants its own; working on a copy
    // leaves the caller's point alone.
    position.offset(d.h, d.v);
    COptionMenu* menu = nullptr;
    int index = -1;
    if (cadre->choisirDansMenu(*this, position, chemin) && !chemin.empty())
    {
        // Down the submenus to the item; anything that is not a plain entry
        // chooses nothing.
        menu = this;
        // A path of 2, 0, 3 goes to the submenu at entry 2, then to the one at its entry 0, and
        // leaves 3 as the index in that last menu.
        for (size_t i = 0; menu && i + 1 < chemin.size(); ++i)
            menu = menu->getSubMenuAt(chemin[i]);
        index = chemin.back();
        if (menu && (!menu->indexValide(index) || menu->isSeparator(index) || menu->getSubMenuAt(index)))
            menu = nullptr;
    }
    // The focus may have moved while the menu was up, so it is given up only if this menu still
    // has it.
    if (cadre->getFocusView() == this)
        cadre->setFocusView(nullptr);
    if (!menu)
        return;
    GardeVue gardeMenu(menu);
    // Set before the call so the listener reads the new choice. Choosing the current entry again
    // is reported too.
    menu->setValue(static_cast<float>(index));
    if (CControlListener* l = menu->getListener())
        l->valueChanged(context, menu);
}
