#include "gui/NorvaEdit.h"

#include "gui/CacheBitmaps.h"
#include "gui/ObservateurEditeur.h"
#include "model/CNorvaFonctions.h"
#include "platform/vst/AudioEffect.h"
#include "platform/gui/CBitmap.h"

namespace
{

constexpr int kIdFond = 10000;
// The size the front panel is laid out for, while the skin has no
// background image.
constexpr int16_t kLargeurFenetre = 599;
constexpr int16_t kHauteurFenetre = 791;

} // namespace

NorvaEdit::NorvaEdit(AudioEffect* effet)
    : AEffGUIEditor(effet)
    ,
    // The effect implements the services beside its host-facing base.
    services(dynamic_cast<CNorvaFonctions*>(effet))
{
    // The skin's bitmaps stay cached while any editor of the process lives.
    ajouterEditeur();
    // The host asks for the window's size before the first opening: that of
    // the background image.
    const CBitmap* fond = getBitmap(kIdFond);
    const bool avecFond = fond->getWidth() > 0 && fond->getHeight() > 0;
    rect.top = 0;
    rect.left = 0;
    rect.right = avecFond ? static_cast<int16_t>(fond->getWidth()) : kLargeurFenetre;
    rect.bottom = avecFond ? static_cast<int16_t>(fond->getHeight()) : kHauteurFenetre;
}

NorvaEdit::~NorvaEdit()
{
    retirerEditeur();
}

bool NorvaEdit::open(void* ptr)
{
    // No window can be made yet: refuse, so the host keeps none open.
    AEffGUIEditor::open(ptr);
    systemWindow = nullptr;
    majMenusDemandee = true;
    return false;
}

void NorvaEdit::close()
{
    systemWindow = nullptr;
}

void NorvaEdit::idle()
{
    // The echoes that the audio thread left for the window reach it here,
    // on the interface thread. The timed tick of the effect follows once
    // the window exists.
    if (services)
        services->livrerEchos();
}

bool NorvaEdit::onWheel(float distance)
{
    if (observateur)
        observateur->molette(distance);
    // Without a frame nothing takes the wheel.
    return false;
}

void NorvaEdit::majValeur(int tag, float valeur)
{
    if (observateur)
        observateur->valeur(tag, valeur);
}

void NorvaEdit::majApparence(int tag, int variante)
{
    if (observateur)
        observateur->apparence(tag, variante);
}

void NorvaEdit::majVisibilite(int tag, bool visible)
{
    if (observateur)
        observateur->visibilite(tag, visible);
}

void NorvaEdit::majNote(int tag, int note, int etat)
{
    if (observateur)
        observateur->note(tag, note, etat);
}

void NorvaEdit::rafraichirFrame()
{
    if (observateur)
        observateur->rafraichissement();
}

int NorvaEdit::demanderMajMenus()
{
    majMenusDemandee = true;
    if (observateur)
        observateur->menus();
    return 1;
}

void NorvaEdit::afficherPopUp(int tag, int avecNom)
{
    if (observateur)
        observateur->popUp(tag, avecNom);
}

void NorvaEdit::dessinerRect(ERect* zone)
{
    if (observateur)
        observateur->rectangle(zone);
}

intptr_t NorvaEdit::evenementSouris(int x, int y)
{
    if (observateur)
        observateur->souris(x, y);
    return 1;
}
