// The window: the root container, its 32-bit surface and the editor it
// belongs to. Views mark what changed; the frame redraws those regions back
// to front at the next idle, each view clipped to them. Events go to the
// topmost mouse-enabled view under the mouse, in its container's
// coordinates. Deleting the frame releases every attached view.
#pragma once

#include "platform/gui/CViewContainer.h"
#include "platform/gui/Surface.h"

#include <memory>
#include <vector>

class AEffGUIEditor;
class COptionMenu;
class FenetreSysteme;
class SourceEntree;

class CFrame : public CViewContainer
{
public:
    CFrame(const CRect& size, void* systemWindow, AEffGUIEditor* editor);
    ~CFrame() override;

    Surface& getSurface() { return surface; }
    AEffGUIEditor* getEditor() const { return editor; }
    void* getSystemWindow() const { return systemWindow; }

    // Drawing. setDirty(true): everything is drawn again at the next idle.
    void setDirty(bool dirty = true) override;
    bool isDirty() const override { return !regions.empty() || dirty; }
    // Everything, now (the context may be null: one over the surface).
    void draw(CDrawContext* context = nullptr) override;
    void drawRect(CDrawContext* context, const CRect& rect) override;
    // The dirty views and regions drawn again.
    void idle();
    // A region of the frame to draw again at the next idle.
    void invalider(const CRect& zone);

    // Events (frame coordinates).
    void mouse(CDrawContext* context, CPoint& where, int buttons = -1) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
    int onKeyDown(VstKeyCode& key) override;
    // A press reported by the window system: a context made for it, then
    // mouse(). A press that arrives while an event is handled is ignored.
    void souris(const CPoint& where, int buttons);
    bool molette(float distance);

    // The modal view, else the view under the mouse, else null.
    CView* getCurrentView() const;
    bool getCurrentLocation(CPoint& where) const;
    int getBoutonsCourants() const;

    void setModalView(CView* view);
    CView* getModalView() const { return modal; }
    // The view that takes the keys; the one losing focus is told first.
    void setFocusView(CView* view);
    CView* getFocusView() const { return focus; }

    // The window system behind the frame (none: no input at all).
    void setSourceEntree(SourceEntree* source) { entree = source; }
    SourceEntree* getSourceEntree() const { return entree; }
    // A real window: the frame owns it, takes its input from it and shows
    // every region it draws in it; it goes with the frame.
    void setFenetre(std::unique_ptr<FenetreSysteme> fenetre);
    FenetreSysteme* getFenetre() const { return fenetreSysteme.get(); }
    void pomperEntree();
    void attendreEntree(int attenteMs);
    bool choisirDansMenu(COptionMenu& menu, const CPoint& where, std::vector<int>& chemin);

    // One pass inside a mouse loop, through the editor when there is one.
    void doIdleStuff();

    // Deletes the frame, or, while it handles an event (a mouse loop runs in
    // one of its views), once that event is over: a window closed from
    // inside a loop never frees what the loop still uses.
    void detruireQuandLibre();

    // The frame handling an event on this thread, else null.
    static CFrame* frameEnEvenement();
    bool estEnEvenement() const { return evenements > 0; }

    bool estFrame() const override { return true; }

protected:
    friend class CView;
    // Called for a view that is detached or destroyed: the frame keeps no
    // pointer to it.
    void oublierVue(CView* view);

private:
    class Evenement;

    std::vector<uint32_t> pixels;
    Surface surface;
    void* systemWindow;
    AEffGUIEditor* editor;
    SourceEntree* entree = nullptr;
    std::unique_ptr<FenetreSysteme> fenetreSysteme;
    CView* modal = nullptr;
    CView* focus = nullptr;
    std::vector<CRect> regions;
    std::vector<CView*> sales;
    std::vector<CRect> zonesSales;
    int evenements = 0;
    bool enDestruction = false;
    bool aDetruire = false;
};
