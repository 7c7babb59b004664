#include "platform/gui/AEffGUIEditor.h"

#include "platform/gui/CFrame.h"
#include "platform/gui/FenetreSysteme.h"
#include "platform/vst/AudioEffectX.h"

std::atomic<int32_t> AEffGUIEditor::knobMode{kCircularMode};

AEffGUIEditor::AEffGUIEditor(AudioEffect* effet)
    : AEffEditor(effet)
{
    // Registered only: whether the host hears of an editor is decided once
    // the editor is whole (AudioEffect::annoncerEditeur).
    if (effet)
        effet->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor()
{
    fermerFrame();
}

void AEffGUIEditor::fermerFrame()
{
    CFrame* f = frame;
    frame = nullptr;
    if (f)
        f->detruireQuandLibre();
}

bool AEffGUIEditor::ouvrirFrame(CFrame* nouveau)
{
    if (!nouveau)
        return false;
    std::unique_ptr<FenetreSysteme> fenetre = FenetreSysteme::creer(*nouveau, systemWindow);
    if (!fenetre)
    {
        delete nouveau;
        systemWindow = nullptr;
        return false;
    }
    fermerFrame();
    frame = nouveau;
    frame->setFenetre(std::move(fenetre));
    frame->draw();
    return true;
}

bool AEffGUIEditor::getRect(ERect** r)
{
    *r = &rect;
    return true;
}

bool AEffGUIEditor::open(void* ptr)
{
    systemWindow = ptr;
    return false;
}

void AEffGUIEditor::close()
{
    systemWindow = nullptr;
}

void AEffGUIEditor::idle()
{
    // Inside a mouse loop the loop's pass has taken the input already; a
    // frame without a real window has its input driven by its owner.
    if (frame && frame->getFenetre() && !dansBoucle)
        frame->pomperEntree();
    // A click's loop may have closed the window meanwhile.
    if (frame)
        frame->idle();
}

bool AEffGUIEditor::onKeyDown(VstKeyCode& key)
{
    return frame && frame->onKeyDown(key) > 0;
}

bool AEffGUIEditor::setKnobMode(int32_t mode)
{
    knobMode.store(mode, std::memory_order_relaxed);
    return true;
}

void AEffGUIEditor::doIdleStuff()
{
    CFrame* cadre = frame;
    if (cadre)
        cadre->pomperEntree();
    if (!dansBoucle)
    {
        dansBoucle = true;
        idle();
        dansBoucle = false;
    }
    // A tick that closed the window let the frame go; the frame of the
    // running loop lives until the loop ends and finishes this pass.
    if (cadre != frame && cadre != CFrame::frameEnEvenement())
        cadre = frame;
    if (cadre)
        cadre->idle();
    if (effect)
        effect->masterIdle();
    if (cadre)
        cadre->attendreEntree(kAttenteBoucleMs);
}

void AEffGUIEditor::beginEdit(int32_t index)
{
    if (AudioEffectX* x = dynamic_cast<AudioEffectX*>(effect))
        x->beginEdit(index);
}

void AEffGUIEditor::endEdit(int32_t index)
{
    if (AudioEffectX* x = dynamic_cast<AudioEffectX*>(effect))
        x->endEdit(index);
}
