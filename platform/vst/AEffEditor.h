// Base of the plug-in's editor as the host sees it: the window rectangle, open,
// close and idle, keys, the wheel and the knob mode.
#pragma once

#include "platform/vst/VstAbi.h"

class AudioEffect;

struct VstKeyCode
{
    int32_t character;
    unsigned char virt;
    unsigned char modifier;
};

class AEffEditor
{
public:
    explicit AEffEditor(AudioEffect* effet)
        : effect(effet)
    {
    }
    virtual ~AEffEditor() = default;

    virtual bool getRect(ERect** rect)
    {
        *rect = nullptr;
        return false;
    }
    virtual bool open(void* ptr)
    {
        systemWindow = ptr;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode&) { return false; }
    virtual bool onKeyUp(VstKeyCode&) { return false; }
    virtual bool onWheel(float) { return false; }
    virtual bool setKnobMode(int32_t) { return false; }

    // Hosts are told about an editor only when it can really open a window:
    // an editor object without one would give them an empty frame to show.
    virtual bool peutOuvrirFenetre() const { return false; }

    AudioEffect* getEffect() { return effect; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};
