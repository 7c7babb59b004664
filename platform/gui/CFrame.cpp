/*
 * Owns the pixel surface and the system window of a view tree, sends input to the views and
 * repaints what has changed. Views and callers mark regions through invalider(); idle() collects
 * the dirty views, draws the pending regions and shows them in the window. Presses, wheel turns
 * and keys run inside an Evenement, whose count refuses nested presses and wheel turns and puts
 * off the frame's deletion. A control's drag loop stays inside its press and calls doIdleStuff()
 * to keep painting and input going.
 */
#include "platform/gui/CFrame.h"

#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/FenetreSysteme.h"
#include "platform/gui/GardeVue.h"
#include "platform/gui/SourceEntree.h"

#include <algorithm>

namespace
{

// One per thread, and saved and restored by Evenement, so events of different frames can nest.
thread_local CFrame* frameCourant = nullptr;

// Without an editor a mouse loop still waits between passes.
constexpr int kAttenteBoucleMs = 10;

} // namespace

// The frame handling an event: nested presses are refused and views detached
// meanwhile still reach it.
class CFrame::Evenement
{
public:
    explicit Evenement(CFrame& f)
        : cadre(f)
        , precedent(frameCourant)
    {
        ++cadre.evenements;
        frameCourant = &cadre;
    }
    ~Evenement()
    {
        // The previous frame is restored before the delete, and the delete comes last because the
        // frame is gone after it. In the event methods this object is declared before the
        // GardeVue, so it is destroyed after it, while the guard still has a living frame.
        --cadre.evenements;
        frameCourant = precedent;
        if (cadre.evenements == 0 && cadre.aDetruire)
            delete &cadre;
    }
    Evenement(const Evenement&) = delete;
    Evenement& operator=(const Evenement&) = delete;

private:
    CFrame& cadre;
    CFrame* precedent;
};

CFrame::CFrame(const CRect& rect, void* fenetre, AEffGUIEditor* editeur)
    : CViewContainer(CRect(0, 0, std::max(rect.width(), 0), std::max(rect.height(), 0)), nullptr)
    , systemWindow(fenetre)
    , editor(editeur)
{
    frame = this;
    // Starts as opaque black. surface.pixels points into this vector, so resizing it later would
    // also require resetting the surface.
    pixels.assign(static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()), 0xFF000000u);
    surface.pixels = pixels.empty() ? nullptr : pixels.data();
    surface.largeur = size.width();
    surface.hauteur = size.height();
    surface.pas = size.width();
    backgroundColor = kBlackCColor;
    avecCouleurFond = true;
    invalider(size);
}

CFrame::~CFrame()
{
    // Set first so that views being removed cannot queue new regions through invalider().
    enDestruction = true;
    removeAll(true);
    modal = focus = nullptr;
    // The views are gone; the window follows them.
    entree = nullptr;
    fenetreSysteme.reset();
    if (frameCourant == this)
        frameCourant = nullptr;
    frame = nullptr;
}

CFrame* CFrame::frameEnEvenement()
{
    return frameCourant;
}

// The frame must have been created with new, and callers must not use it afterwards: it may be
// deleted at once or at the end of the outermost event.
void CFrame::detruireQuandLibre()
{
    // Whoever lets the frame go is its editor: the loop's remaining passes
    // no longer reach it.
    editor = nullptr;
    if (evenements > 0)
        aDetruire = true;
    else
        delete this;
}

// For the frame, dirty means pending regions: true queues the whole area and false drops every
// region waiting.
void CFrame::setDirty(bool d)
{
    if (d)
        invalider(size);
    else
        regions.clear();
}

void CFrame::invalider(const CRect& zone)
{
    if (enDestruction)
        return;
    CRect r = zone;
    r.bound(size);
    if (r.isEmpty())
        return;
    // Overlapping regions become one, so no pixel is drawn twice.
    for (size_t i = 0; i < regions.size();)
    {
        if (regions[i].rectOverlap(r))
        {
            r.unite(regions[i]);
            regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(i));
            // The search restarts because the grown region may now touch one already passed. With
            // 0,0,10,10 and 5,20,30,30 queued, adding 20,5,25,25 misses the first and joins the
            // second as 5,5,30,30, which then overlaps the first and ends as 0,0,30,30.
            i = 0;
        }
        else
            ++i;
    }
    regions.push_back(r);
}

void CFrame::draw(CDrawContext* context)
{
    // The whole frame is drawn now, so pending regions are redundant; regions queued during the
    // drawing are kept.
    regions.clear();
    if (context)
        drawRect(context, size);
    else
    {
        CDrawContext contexte(this);
        drawRect(&contexte, size);
    }
    if (entree)
        entree->montrer(size);
}

void CFrame::drawRect(CDrawContext* context, const CRect& rect)
{
    if (!context)
        return;
    // The frame's own coordinates are the surface's, so an offset left by earlier drawing is
    // removed.
    context->setOffset(CPoint(0, 0));
    CViewContainer::drawRect(context, rect);
}

void CFrame::idle()
{
    sales.clear();
    zonesSales.clear();
    collecterSales(CPoint(0, 0), sales, zonesSales);
    // Marked clean before they draw: a view that marks itself again while
    // drawing is drawn at the next idle.
    for (CView* v : sales)
        v->setDirty(false);
    // The zones were gathered in frame coordinates together with the views, so they remain usable
    // after the views are marked clean.
    for (const CRect& z : zonesSales)
        invalider(z);
    sales.clear();
    if (regions.empty())
        return;
    CDrawContext contexte(this);
    // Regions asked while drawing wait for the next idle.
    std::vector<CRect> aDessiner;
    // The swap empties regions, so a view may call invalider() while drawing without disturbing
    // the loop over aDessiner.
    aDessiner.swap(regions);
    for (const CRect& r : aDessiner)
    {
        // Drawing the previous region may have narrowed the clip.
        contexte.resetClipRect();
        drawRect(&contexte, r);
    }
    if (entree)
        for (const CRect& r : aDessiner)
            entree->montrer(r);
}

void CFrame::mouse(CDrawContext* context, CPoint& where, int buttons)
{
    if (!context)
        return;
    Evenement evenement(*this);
    // A modal view receives the press wherever it falls. The point is made local to it: with the
    // view at 100,50, a press at 130,60 becomes 30,10.
    if (modal)
    {
        GardeVue garde(modal);
        CView* cible = modal;
        const CPoint d = cible->getDecalageFrame();
        CPoint local = where;
        local.offset(-d.h, -d.v);
        context->setOffset(d);
        cible->mouse(context, local, buttons);
        context->setOffset(CPoint(0, 0));
        return;
    }
    // A click elsewhere takes the keys away from the view that had them.
    if (focus && getViewAt(where, true) != focus)
        setFocusView(nullptr);
    CViewContainer::mouse(context, where, buttons);
}

bool CFrame::onWheel(CDrawContext* context, const CPoint& where, float distance)
{
    if (!context)
        return false;
    Evenement evenement(*this);
    if (modal)
    {
        GardeVue garde(modal);
        CView* cible = modal;
        const CPoint d = cible->getDecalageFrame();
        CPoint local = where;
        local.offset(-d.h, -d.v);
        context->setOffset(d);
        // The modal view's answer is final; a turn it refuses is not offered to the other views.
        const bool pris = cible->onWheel(context, local, distance);
        context->setOffset(CPoint(0, 0));
        return pris;
    }
    return CViewContainer::onWheel(context, where, distance);
}

int CFrame::onKeyDown(VstKeyCode& key)
{
    // Keys go only to the focused view; -1 reports that none took the key.
    if (!focus)
        return -1;
    Evenement evenement(*this);
    GardeVue garde(focus);
    return focus->onKeyDown(key);
}

void CFrame::souris(const CPoint& where, int buttons)
{
    // A drag loop lets the window system run, so another press can arrive before the first has
    // returned; it is ignored.
    if (evenements > 0)
        return;
    CDrawContext contexte(this, buttons);
    CPoint point = where;
    // The buttons travel in the context and -1 makes the view read them there, so its first read
    // gives the press and later ones the live state. The frame may be deleted as mouse() returns,
    // so no member may be used after this call.
    mouse(&contexte, point, -1);
}

bool CFrame::molette(float distance)
{
    if (evenements > 0)
        return false;
    CDrawContext contexte(this);
    CPoint point;
    getCurrentLocation(point);
    return onWheel(&contexte, point, distance);
}

CView* CFrame::getCurrentView() const
{
    // The modal view counts as current even when the mouse is elsewhere.
    if (modal)
        return modal;
    CPoint point;
    if (!getCurrentLocation(point))
        return nullptr;
    return getViewAt(point, true);
}

bool CFrame::getCurrentLocation(CPoint& where) const
{
    if (!entree)
        return false;
    where = entree->positionSouris();
    return true;
}

int CFrame::getBoutonsCourants() const
{
    return entree ? entree->boutonsSouris() : 0;
}

void CFrame::setModalView(CView* view)
{
    modal = view;
}

void CFrame::setFocusView(CView* view)
{
    if (view == focus)
        return;
    CView* ancien = focus;
    // Changed before either view is called, so a handler that asks for the focus view gets the new
    // one.
    focus = view;
    CDrawContext contexte(this);
    if (ancien)
    {
        GardeVue garde(ancien);
        ancien->looseFocus(&contexte);
    }
    // The old view's handler may have moved the focus or removed the new view, so takeFocus() runs
    // only if view still has it.
    if (focus && focus == view)
        focus->takeFocus(&contexte);
}

// Clears the frame's plain pointers to a view, so that later events do not reach it through modal
// or focus.
void CFrame::oublierVue(CView* view)
{
    if (view == this)
        return;
    if (modal == view)
        modal = nullptr;
    if (focus == view)
        focus = nullptr;
    std::replace(sales.begin(), sales.end(), view, static_cast<CView*>(nullptr));
}

void CFrame::setFenetre(std::unique_ptr<FenetreSysteme> fenetre)
{
    fenetreSysteme = std::move(fenetre);
    // entree is a plain pointer to the object fenetreSysteme owns, so the two must change
    // together.
    entree = fenetreSysteme.get();
}

void CFrame::pomperEntree()
{
    if (entree)
        entree->pomper();
}

void CFrame::attendreEntree(int attenteMs)
{
    if (entree)
        entree->attendre(attenteMs);
}

bool CFrame::choisirDansMenu(COptionMenu& menu, const CPoint& where, std::vector<int>& chemin)
{
    // Emptied first, so without an input source the caller gets false and an empty path.
    chemin.clear();
    return entree && entree->choisirDansMenu(menu, where, chemin);
}

void CFrame::doIdleStuff()
{
    // A frame its editor has let go (closed during a loop) still runs its
    // own passes until the loop ends.
    if (editor && editor->getFrame() == this)
    {
        editor->doIdleStuff();
        return;
    }
    // Input is taken in first, so what it changes is painted in the same pass, and the wait comes
    // last.
    pomperEntree();
    idle();
    attendreEntree(kAttenteBoucleMs);
}
