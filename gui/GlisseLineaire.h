// The linear drag of the filmstrip knobs: rightward and upward travel from
// the press move the value at a rate the buttons choose (the fine rate while
// a fine button is held). When the buttons change mid-drag the rate changes
// with no jump: the start is re-based so that the value goes on from where
// it is.
#pragma once

#include "gui/BoutonsSouris.h"
#include "platform/gui/CPoint.h"

class GlisseLineaire
{
public:
    enum Pas
    {
        kRien,          // the mouse still, the buttons as they were
        kDeplace,       // a new value, to be kept in range
        kBoutonsChanges // the mouse still, other buttons held
    };

    // From the press: its point, the value and the buttons then, and the
    // value's change per pixel of travel.
    GlisseLineaire(const CPoint& appui, float valeur, int buttons, float tauxNormal, float tauxFin)
        : depart(appui)
        , base(valeur)
        , normal(tauxNormal)
        , fin(tauxFin)
        , rate(taux(buttons))
        , boutonsTaux(buttons)
    {
    }

    // One pass of the drag with the mouse at point and buttons held; a move
    // gives the new value in valeur.
    Pas suivre(const CPoint& point, int buttons, float& valeur)
    {
        if (point == dernier)
            return buttons != boutonsTaux ? kBoutonsChanges : kRien;
        dernier = point;
        const float d = static_cast<float>((point.h - depart.h) - (point.v - depart.v));
        if (buttons != boutonsTaux)
        {
            const float nouveau = taux(buttons);
            base += (rate - nouveau) * d;
            rate = nouveau;
            boutonsTaux = buttons;
        }
        valeur = base + d * rate;
        return kDeplace;
    }

private:
    float taux(int buttons) const { return boutons::fins(buttons) ? fin : normal; }

    CPoint depart;
    CPoint dernier{-1, -1};
    float base;
    float normal;
    float fin;
    float rate;
    int boutonsTaux;
};
