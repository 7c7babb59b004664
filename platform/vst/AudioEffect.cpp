/*
 * Translates the host's C calls into virtual calls on the effect object. The constructor fills the
 * descriptor with static callbacks and stores the object's address in it; each callback recovers
 * the effect from there, and a null descriptor or object gives 0 or no action. Calls to the host
 * go the other way through appelerHote, with the same descriptor. The effect must be allocated
 * with new, because the close opcode deletes it, and its editor with it.
 */
#include "platform/vst/AudioEffect.h"

#include <cstdint>
#include <cstring>

#include "platform/vst/AEffEditor.h"

namespace
{

AudioEffect* objet(AEffect* e)
{
    return e ? static_cast<AudioEffect*>(e->object) : nullptr;
}

intptr_t VST_APPEL dispatcherStatique(AEffect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                      float opt)
{
    AudioEffect* effet = objet(e);
    if (!effet)
        return 0;
    // The dispatcher runs first, while the object is still whole, so an overridden close() can use
    // the derived class's members. The descriptor is a member of the effect, so e dangles after
    // the delete and the host must not use it again.
    if (opcode == effClose)
    {
        effet->dispatcher(opcode, index, value, ptr, opt);
        delete effet;
        return 1;
    }
    return effet->dispatcher(opcode, index, value, ptr, opt);
}

void VST_APPEL processStatique(AEffect* e, float** inputs, float** outputs, int32_t frames)
{
    if (AudioEffect* effet = objet(e))
        effet->process(inputs, outputs, frames);
}

void VST_APPEL processReplacingStatique(AEffect* e, float** inputs, float** outputs, int32_t frames)
{
    if (AudioEffect* effet = objet(e))
        effet->processReplacing(inputs, outputs, frames);
}

void VST_APPEL processDoubleStatique(AEffect* e, double** inputs, double** outputs, int32_t frames)
{
    if (AudioEffect* effet = objet(e))
        effet->processDoubleReplacing(inputs, outputs, frames);
}

void VST_APPEL setParameterStatique(AEffect* e, int32_t index, float value)
{
    if (AudioEffect* effet = objet(e))
        effet->setParameter(index, value);
}

float VST_APPEL getParameterStatique(AEffect* e, int32_t index)
{
    AudioEffect* effet = objet(e);
    return effet ? effet->getParameter(index) : 0.0f;
}

} // namespace

AudioEffect::AudioEffect(audioMasterCallback maitre, int32_t programmes, int32_t parametres)
    : audioMaster(maitre)
    , numPrograms(programmes)
    , numParams(parametres)
{
    // Zeroes the fields not assigned below, flags among them: no feature is announced until one of
    // the flag setters runs.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatcherStatique;
    cEffect.process = processStatique;
    cEffect.setParameter = setParameterStatique;
    cEffect.getParameter = getParameterStatique;
    cEffect.numPrograms = programmes;
    cEffect.numParams = parametres;
    // Starting values only; derived effects change the channel counts and the identifier through
    // setNumInputs, setNumOutputs and setUniqueID.
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = codeQuatreCaracteres('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingStatique;
    cEffect.processDoubleReplacing = processDoubleStatique;
}

AudioEffect::~AudioEffect()
{
    // The effect owns its editor, which must therefore come from new and not be deleted elsewhere.
    // This runs after the derived destructor, so the editor's destructor must not rely on members
    // of the derived effect.
    delete editor;
    editor = nullptr;
}

void AudioEffect::setParameterAutomated(int32_t index, float value)
{
    // The value is stored before the host is told, so a host that reads the parameter back during
    // the callback gets the new one.
    setParameter(index, value);
    appelerHote(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::setEditor(AEffEditor* editeur)
{
    editor = editeur;
}

void AudioEffect::annoncerEditeur()
{
    // Also clears the flag when there is no editor or it cannot open a window, so the call can be
    // repeated after a change.
    positionnerDrapeau(effFlagsHasEditor, editor && editor->peutOuvrirFenetre());
}

void AudioEffect::canProcessReplacing(bool state)
{
    positionnerDrapeau(effFlagsCanReplacing, state);
}

void AudioEffect::canDoubleReplacing(bool state)
{
    positionnerDrapeau(effFlagsCanDoubleReplacing, state);
}

void AudioEffect::programsAreChunks(bool state)
{
    positionnerDrapeau(effFlagsProgramChunks, state);
}

void AudioEffect::positionnerDrapeau(int32_t drapeau, bool etat)
{
    if (etat)
        cEffect.flags |= drapeau;
    else
        cEffect.flags &= ~drapeau;
}

intptr_t AudioEffect::appelerHote(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // Without a host callback every request answers 0, which callers have to accept as "no
    // answer".
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

int32_t AudioEffect::getMasterVersion()
{
    intptr_t version = appelerHote(audioMasterVersion);
    // An answer of 0, which is also what a missing callback gives, counts as version 1.
    return version ? static_cast<int32_t>(version) : 1;
}

void AudioEffect::masterIdle()
{
    appelerHote(audioMasterIdle);
}

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    switch (opcode)
    {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 0;
    case effSetProgram:
        // The range is checked at pointer width, before the cast: on a 64-bit host 4294967296 is
        // refused instead of being cut to program 0.
        if (value >= 0 && value < numPrograms)
            setProgram(static_cast<int32_t>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr)
            setProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetProgramName:
        if (ptr)
            getProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetParamLabel:
        if (ptr)
            getParameterLabel(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamDisplay:
        if (ptr)
            getParameterDisplay(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamName:
        if (ptr)
            getParameterName(index, static_cast<char*>(ptr));
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<int32_t>(value));
        return 0;
    case effMainsChanged:
        // Any nonzero value switches processing on.
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        if (editor && ptr)
            return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        return 0;
    case effEditOpen:
        return (editor && editor->open(ptr)) ? 1 : 0;
    case effEditClose:
        if (editor)
            editor->close();
        return 0;
    case effEditIdle:
        if (editor)
            editor->idle();
        return 0;
    case effIdentify:
        return codeQuatreCaracteres('N', 'v', 'E', 'f');
    case effGetChunk:
        // A nonzero index asks for a single preset, zero for the whole bank. The result is the
        // chunk's size in bytes, with its address written through ptr.
        return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        // The size comes in the pointer-wide value: one that no 32-bit size
        // can hold is no chunk, rather than one cut to its low bits.
        if (value < 0 || value > INT32_MAX)
            return 0;
        return setChunk(ptr, static_cast<int32_t>(value), index != 0);
    default:
        return 0;
    }
}
