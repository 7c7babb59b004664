#include "gui/NorvaEdit.h"

#include "effect/CNorva.h"
#include "gui/ObservateurEditeur.h"

NorvaEdit::NorvaEdit(AudioEffect* effet)
    : AEffGUIEditor(effet)
{
}

NorvaEdit::~NorvaEdit() = default;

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
    if (CNorva* norva = dynamic_cast<CNorva*>(effect))
        norva->livrerEchos();
}

bool NorvaEdit::onWheel(float distance)
{
    if (observateur_)
        observateur_->molette(distance);
    // Without a frame nothing takes the wheel.
    return false;
}

void NorvaEdit::majValeur(int tag, float valeur)
{
    if (observateur_)
        observateur_->valeur(tag, valeur);
}

void NorvaEdit::majApparence(int tag, int variante)
{
    if (observateur_)
        observateur_->apparence(tag, variante);
}

void NorvaEdit::majVisibilite(int tag, bool visible)
{
    if (observateur_)
        observateur_->visibilite(tag, visible);
}

void NorvaEdit::majNote(int tag, int note, int etat)
{
    if (observateur_)
        observateur_->note(tag, note, etat);
}

void NorvaEdit::rafraichirFrame()
{
    if (observateur_)
        observateur_->rafraichissement();
}

int NorvaEdit::demanderMajMenus()
{
    majMenusDemandee = true;
    if (observateur_)
        observateur_->menus();
    return 1;
}

void NorvaEdit::afficherPopUp(int tag, int avecNom)
{
    if (observateur_)
        observateur_->popUp(tag, avecNom);
}

void NorvaEdit::dessinerRect(ERect* zone)
{
    if (observateur_)
        observateur_->rectangle(zone);
}

intptr_t NorvaEdit::evenementSouris(int x, int y)
{
    if (observateur_)
        observateur_->souris(x, y);
    return 1;
}
