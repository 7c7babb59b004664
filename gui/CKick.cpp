/*
 * Runs a press as one closed loop: the mouse handler keeps control from the press to the release,
 * sets the value at both ends and reports each change between the start and the end of an edit.
 * Drawing turns the value into one of two frames of the strip. Updates from the effect only store
 * a value or swap the bitmap.
 */
#include "gui/CKick.h"

#include "gui/BoutonsSouris.h"
#include "gui/CInterfaceEffetVst.h"
#include "platform/gui/CBitmap.h"

#include <algorithm>

CKick::CKick(const CRect& rect, CControlListener* l, int t, int, int hauteur, bool inv, CBitmap* bande,
             CBitmap* apparence1, CBitmap* apparence2, CBitmap* apparence3, CInterfaceEffetVst* adaptateur)
    : CKickButton(rect, l, t, hauteur, bande)
    , effet(adaptateur)
    , inverse(inv)
    , apparences(bande, apparence1, apparence2, apparence3)
{
    // The adapter is used without a test, here and for the appearance, so it must not be null.
    value = effet->getParametre(tag);
    if (CBitmap* b = apparences.pour(effet->getApparence(tag)))
        setBackground(b);
}

CKick::~CKick() = default;

void CKick::mouse(CDrawContext* context, CPoint&, int buttons)
{
    if (!prendreAppui(context, buttons, boutons::kGlisser))
        return;
    beginEdit();
    do
    {
        buttons = context->getMouseButtons();
        // Set again on each pass, because the idle call below may let an update change the value
        // while the button is held. The body runs at least once, so even a very short click goes
        // through the pressed state.
        value = kEnfonce;
        signalerSiModifie(context);
        doIdleStuff();
    } while (boutons::glisser(buttons));
    // The release is reported before the edit is closed, so both changes belong to the same edit.
    value = kRelache;
    signalerSiModifie(context);
    endEdit();
}

void CKick::draw(CDrawContext* context)
{
    if (background && heightOfOneImage > 0)
    {
        // Keeps the frame number at 0 or 1 and also changes the stored value: a received 1.0
        // becomes 0.75 here. Without it, -1.0 would give frame -1 and a source above the strip.
        value = std::min(std::max(value, kRelache), kEnfonce);
        // 1.99 as a float, the product in double: 0.75 gives 1, 0.25 gives 0.
        int k = static_cast<int>(static_cast<double>(value) * static_cast<double>(1.99f));
        if (inverse)
            k = 1 - k;
        // With frames 20 high, frame 1 starts at y = 20.
        const CPoint source(0, k * heightOfOneImage);
        dessinerBitmap(context, background, size, source);
    }
    setDirty(false);
}

void CKick::recevoirValeur(int, float valeur)
{
    value = valeur;
    setDirty(true);
}

void CKick::recevoirApparence(int, int variante)
{
    if (CBitmap* b = apparences.pour(variante))
        setBackground(b);
    setDirty(false);
}
