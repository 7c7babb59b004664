#include "platform/vst/AEffGUIEditor.h"

#include "platform/vst/AudioEffect.h"

int32_t AEffGUIEditor::knobMode = 0;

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
    knobMode = mode;
    return true;
}
