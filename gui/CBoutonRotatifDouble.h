// The two-ring knob: an inner continuous knob (its own tag) inside an outer
// ring that steps through a few positions (another tag). A press or a wheel
// turn nearer the centre than the inner radius works the knob, farther out
// the ring. It talks to the effect directly; the host's edit brackets name
// the tag of the zone being worked.
#pragma once

#include "gui/CReceptionMiseAJourComposant.h"
#include "gui/VisibiliteControle.h"
#include "platform/gui/CControl.h"

class CInterfaceEffetVst;

class CBoutonRotatifDouble : public CControl, public CReceptionMiseAJourComposant
{
public:
    CBoutonRotatifDouble(const CRect& size, CControlListener* listener, int tag1, int tag2,
                         int nombreImagesBague, int nombreImagesBouton, int hauteurImageBague,
                         int hauteurImageBouton, CBitmap* bague, CBitmap* bouton, int centreX, int centreY,
                         int rayonInterieur, int demiHauteurZone, int demiLargeurZone,
                         CInterfaceEffetVst* effet, CViewContainer* parent, float facteurFin);
    ~CBoutonRotatifDouble() override;

    void mouse(CDrawContext* context, CPoint& where, int buttons = -1) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;
    void draw(CDrawContext* context) override;

    void recevoirValeur(int tag, float valeur) override;
    void recevoirVisibilite(int tag, bool visible) override;

    float getValeurInterieure() const { return valeurInterieure; }
    float getValeurExterieure() const { return valeurExterieure; }

    static constexpr float kPixelsBouton = 200.0f;
    static constexpr float kPixelsBague = 150.0f;

private:
    struct Zone
    {
        int tag;
        float* valeur;
        float pixels;
        float facteur;
    };
    Zone choisirZone(const CPoint& where);

    CInterfaceEffetVst* effet;
    float facteurFin;
    float pasMolette = 0.0f;
    int tagInterieur;
    int tagExterieur;
    int nombreImagesBague;
    int nombreImagesBouton;
    int hauteurImageBague;
    int hauteurImageBouton;
    int largeurImageBague;
    int largeurImageBouton;
    int centreX;
    int centreY;
    int rayonInterieur;
    CBitmap* bague;
    CBitmap* bouton;
    float valeurInterieure;
    float valeurExterieure;
    VisibiliteControle visibilite;
    CRect zone;
};
