/*
 * Registers the editor with its effect during construction and lends the host a pointer to the
 * editor's own rectangle, valid only while the editor lives.
 */
#include "platform/vst/AEffGUIEditor.h"

#include "platform/vst/AudioEffect.h"

std::atomic<int32_t> AEffGUIEditor::knobMode{0};

AEffGUIEditor::AEffGUIEditor(AudioEffect* effet)
    : AEffEditor(effet)
{
    if (effet)
        effet->setEditor(this);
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

bool AEffGUIEditor::setKnobMode(int32_t mode)
{
    knobMode.store(mode, std::memory_order_relaxed);
    return true;
}
