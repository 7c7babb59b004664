#include "platform/gui/AEffGUIEditor.h"

#include "platform/gui/CFrame.h"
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
    delete frame;
    frame = nullptr;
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
    if (frame)
        frame->pomperEntree();
    if (!dansBoucle)
    {
        dansBoucle = true;
        idle();
        dansBoucle = false;
    }
    if (frame)
        frame->idle();
    if (effect)
        effect->masterIdle();
    if (frame)
        frame->attendreEntree(kAttenteBoucleMs);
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
