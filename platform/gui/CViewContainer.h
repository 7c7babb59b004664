// A panel or strip: views in coordinates of its own origin (its top-left
// corner), a background bitmap or colour, children drawn in order and
// clipped to the container. It holds its children: deleting it (or removing
// a child with release) releases them.
#pragma once

#include "platform/gui/CColor.h"
#include "platform/gui/CView.h"

#include <vector>

class CViewContainer : public CView
{
public:
    // The frame is that of the window it is made for; the container takes it
    // when it is attached.
    CViewContainer(const CRect& size, CFrame* frame, CBitmap* background = nullptr);
    ~CViewContainer() override;

    // Attaches a view that has no container yet; false otherwise.
    virtual bool addView(CView* view);
    // Detaches the view; with release the container's reference is dropped,
    // without it the caller keeps the view.
    virtual bool removeView(CView* view, bool withForget = true);
    void removeAll(bool withForget = true);
    bool isChild(const CView* view) const;
    int getNbViews() const { return static_cast<int>(vues.size()); }
    CView* getView(int index) const;

    void setBackgroundColor(const CColor& couleur);

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;
    void mouse(CDrawContext* context, CPoint& where, int buttons = -1) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;

    // The topmost mouse-enabled child under a point of this container's own
    // coordinates (deep: through nested containers down to a leaf view).
    CView* getViewAt(const CPoint& local, bool deep = false) const;

    bool estConteneur() const override { return true; }
    virtual bool estFrame() const { return false; }

protected:
    friend class CFrame;
    void changerFrame(CFrame* cadre);
    void attacher(CViewContainer* conteneur, CFrame* cadre) override;
    void detacher() override;
    // The dirty views of the subtree, with the zone each draws into in frame
    // coordinates.
    void collecterSales(const CPoint& decalage, std::vector<CView*>& sales, std::vector<CRect>& zones);
    void dessinerEnfants(CDrawContext* context, const CRect& zoneLocale);

    std::vector<CView*> vues;
    CColor backgroundColor;
    bool avecCouleurFond = false;
};
