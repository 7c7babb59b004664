/*
 * Shared mouse handling for value controls: wheel steps, press tests, loading or storing defaults,
 * and closing a drag. Button states go to the effect under the control's tag, and a nonzero report
 * here is followed by a zero one.
 */
#include "gui/GestesEffet.h"

#include "gui/BoutonsSouris.h"
#include "gui/CInterfaceEffetVst.h"
#include "platform/gui/CControl.h"
#include "platform/gui/CControlListener.h"
#include "platform/gui/CDrawContext.h"

namespace gestes
{

bool molette(CControl& controle, CInterfaceEffetVst* effet, CDrawContext* context, float distance,
             float facteurFin)
{
    if (!controle.getMouseEnabled())
        return false;
    // Without a context no button counts as held, so the step is the normal one and nothing is
    // reported.
    const int b = context ? context->getMouseButtons() : 0;
    if (b != 0)
        effet->etatSouris(b, controle.getTag());
    float pas = effet->getPasMolette() * distance;
    // A step of 0.02 with a factor of 10 becomes 0.002.
    if (b & kShift)
        pas /= facteurFin;
    controle.setValue(controle.getValue() + pas);
    // Bounded before the listener reads it.
    controle.bounceValue();
    CControlListener* listener = controle.getListener();
    if (controle.isDirty() && listener)
    {
        controle.beginEdit();
        listener->valueChanged(context, &controle);
        controle.endEdit();
    }
    if (b != 0)
        effet->etatSouris(0, controle.getTag());
    return true;
}

bool prendreAppuiZone(const CControl& controle, CDrawContext* context, const CRect& zone, const CPoint& where,
                      int& buttons)
{
    if (!controle.getMouseEnabled() || !context)
        return false;
    if (!dansZone(zone, where))
        return false;
    if (buttons == -1)
        buttons = context->getMouseButtons();
    return true;
}

bool clicControle(CControl& controle, CInterfaceEffetVst* effet, int buttons, int tag)
{
    // Control itself is not tested here; the caller must have done so.
    if ((buttons & kLButton) && !boutons::fins(buttons))
    {
        controle.setValue(effet->getValeurDefaut(tag));
        return true;
    }
    // Storing still returns false, unlike loading.
    if (boutons::fins(buttons))
        effet->setValeurDefaut(tag, controle.getValue());
    return false;
}

void finirGlisser(CInterfaceEffetVst* effet, int buttons, int tag)
{
    effet->etatSouris(buttons, tag);
    // With buttons at 0 the first report already said so.
    if (buttons != 0)
        effet->etatSouris(0, tag);
}

} // namespace gestes
