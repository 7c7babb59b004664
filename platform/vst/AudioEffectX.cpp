/*
 * Extends the base effect with the later opcodes: events, names, pins, capabilities, keys and
 * processing state. The dispatcher here sees each opcode first, checks the pointer where a text or
 * structure is needed, calls the matching virtual method and turns boolean answers into 1 or 0;
 * opcodes it does not list go on to the base dispatcher. The other methods are requests to the
 * host, sent through appelerHote, so they give 0, false or null when there is no host callback.
 */
#include "platform/vst/AudioEffectX.h"

#include <cstring>

#include "platform/vst/AEffEditor.h"

namespace
{

// The modifier keys arrive as a float; one that is no byte, or no number,
// means none rather than an undefined conversion.
unsigned char modificateurs(float opt)
{
    return (opt >= 0.0f && opt < 256.0f) ? static_cast<unsigned char>(opt) : 0;
}

} // namespace

AudioEffectX::AudioEffectX(audioMasterCallback maitre, int32_t programmes, int32_t parametres)
    : AudioEffect(maitre, programmes, parametres)
{
}

int32_t AudioEffectX::getPlugCategory()
{
    // Derived from the synth flag, so isSynth() has to be called before the host asks for the
    // category.
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

void AudioEffectX::resume()
{
    // canDo() takes a non-const char*, so a string literal cannot be passed directly. Only an
    // answer of exactly 1 asks the host for events; an override of resume() that skips this
    // version never sends that request.
    static char texte[] = "receiveVstMidiEvent";
    if (canDo(texte) == 1)
        wantEvents(1);
}

VstTimeInfo* AudioEffectX::getTimeInfo(int32_t filter)
{
    // The host returns the address as an integer. It is null when there is no callback or no time
    // information, so callers must test it; the filter travels in the value argument.
    return reinterpret_cast<VstTimeInfo*>(appelerHote(audioMasterGetTime, 0, filter));
}

bool AudioEffectX::sizeWindow(int32_t width, int32_t height)
{
    // The width travels as the index and the height as the value.
    return appelerHote(audioMasterSizeWindow, width, height) != 0;
}

bool AudioEffectX::updateDisplay()
{
    return appelerHote(audioMasterUpdateDisplay) != 0;
}

bool AudioEffectX::beginEdit(int32_t index)
{
    // Opens an edit gesture on the parameter; automated changes belong between this call and the
    // matching endEdit().
    return appelerHote(audioMasterBeginEdit, index) != 0;
}

bool AudioEffectX::endEdit(int32_t index)
{
    return appelerHote(audioMasterEndEdit, index) != 0;
}

bool AudioEffectX::getHostVendorString(char* text)
{
    if (!text)
        return false;
    // Emptied first, so the caller has a terminated string even if the host writes nothing.
    text[0] = 0;
    return appelerHote(audioMasterGetVendorString, 0, 0, text) != 0;
}

bool AudioEffectX::getHostProductString(char* text)
{
    if (!text)
        return false;
    text[0] = 0;
    return appelerHote(audioMasterGetProductString, 0, 0, text) != 0;
}

int32_t AudioEffectX::canHostDo(char* text)
{
    return static_cast<int32_t>(appelerHote(audioMasterCanDo, 0, 0, text));
}

bool AudioEffectX::wantEvents(int32_t filter)
{
    return appelerHote(audioMasterWantMidi, 0, filter) != 0;
}

void AudioEffectX::isSynth(bool state)
{
    positionnerDrapeau(effFlagsIsSynth, state);
}

void AudioEffectX::noTail(bool state)
{
    positionnerDrapeau(effFlagsNoSoundInStop, state);
}

intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    switch (opcode)
    {
    case effProcessEvents:
        return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
        return (ptr && string2parameter(index, static_cast<char*>(ptr))) ? 1 : 0;
    case effGetProgramNameIndexed:
        // The arguments swap places here: the opcode's value is passed first and its index second.
        return (ptr && getProgramNameIndexed(static_cast<int32_t>(value), index, static_cast<char*>(ptr)))
                   ? 1
                   : 0;
    case effGetInputProperties:
        return (ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr))) ? 1 : 0;
    case effGetOutputProperties:
        return (ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr))) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
        return (ptr && getEffectName(static_cast<char*>(ptr))) ? 1 : 0;
    case effGetVendorString:
        return (ptr && getVendorString(static_cast<char*>(ptr))) ? 1 : 0;
    case effGetProductString:
        return (ptr && getProductString(static_cast<char*>(ptr))) ? 1 : 0;
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        // The result is passed on at full width, not reduced to 1 or 0, since its meaning belongs
        // to the override.
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        // Not reduced to a boolean either, so a negative answer reaches the host unchanged.
        return ptr ? canDo(static_cast<char*>(ptr)) : 0;
    case effGetTailSize:
        return getGetTailSize();
    case effGetParameterProperties:
        return (ptr && getParameterProperties(index, static_cast<VstParameterProperties*>(ptr))) ? 1 : 0;
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
        if (editor)
        {
            // The character comes in the index, the virtual key in the low byte of the value and
            // the modifiers in the float: 3.0 becomes 3, while 256.0 becomes 0.
            VstKeyCode touche{index, static_cast<unsigned char>(value), modificateurs(opt)};
            return editor->onKeyDown(touche) ? 1 : 0;
        }
        return 0;
    case effEditKeyUp:
        if (editor)
        {
            VstKeyCode touche{index, static_cast<unsigned char>(value), modificateurs(opt)};
            return editor->onKeyUp(touche) ? 1 : 0;
        }
        return 0;
    case effSetEditKnobMode:
        // The knob mode goes to the editor; without one the host is told that it was not accepted.
        return (editor && editor->setKnobMode(static_cast<int32_t>(value))) ? 1 : 0;
    case effStartProcess:
        return startProcess();
    case effStopProcess:
        return stopProcess();
    case effSetProcessPrecision:
        return setProcessPrecision(static_cast<int32_t>(value)) ? 1 : 0;
    case effGetNumMidiInputChannels:
        return getNumMidiInputChannels();
    case effGetNumMidiOutputChannels:
        return getNumMidiOutputChannels();
    default:
        // Opening, closing, programs, chunks and the editor window are handled by the base; a case
        // added above for one of those opcodes would hide the base's handling.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}
