// The VST 2.4 binary interface as hosts see it: the effect descriptor, the
// dispatcher and host-callback opcode numbers, the flags and the structures
// that cross between host and plug-in. Written for this project; field order,
// sizes and numbers follow the published 2.4 interface so that hosts we did
// not write can load us, and so that our own host can load other plug-ins.
#pragma once

#include <cstdint>

#if defined(_WIN32)
// The calling convention is part of the interface. On 32-bit Windows a caller and a callee that
// disagree about it corrupt the stack, whatever the project's default convention is.
#define VST_APPEL __cdecl
#else
#define VST_APPEL
#endif

// Declared ahead because the function types below take an AEffect pointer while AEffect itself
// holds pointers of those types.
struct AEffect;

// The plug-in calls the host through this one. It has the same shape as the dispatcher, and the
// opcode alone decides what index, value, ptr and opt mean and which of them are used.
typedef intptr_t(VST_APPEL* audioMasterCallback)(AEffect* effect, int32_t opcode, int32_t index,
                                                 intptr_t value, void* ptr, float opt);
typedef intptr_t(VST_APPEL* AEffectDispatcherProc)(AEffect* effect, int32_t opcode, int32_t index,
                                                   intptr_t value, void* ptr, float opt);
// The buffers are arrays of channel pointers, numInputs and numOutputs long, each channel holding
// sampleFrames samples. AEffect uses this type twice, for the accumulating process and for
// processReplacing.
typedef void(VST_APPEL* AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs,
                                            int32_t sampleFrames);
typedef void(VST_APPEL* AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                                  int32_t sampleFrames);
// Parameter values cross the interface normalised to 0..1; units and texts travel through the
// dispatcher instead.
typedef void(VST_APPEL* AEffectSetParameterProc)(AEffect* effect, int32_t index, float value);
typedef float(VST_APPEL* AEffectGetParameterProc)(AEffect* effect, int32_t index);

// Four characters packed with the first one in the most significant byte.
constexpr int32_t codeQuatreCaracteres(char a, char b, char c, char d)
{
    // Going through unsigned char keeps a negative char from spreading its sign bits over the
    // other bytes, and shifting as uint32_t keeps the top byte out of signed overflow. For 'V',
    // 's', 't', 'P' the bytes 0x56, 0x73, 0x74 and 0x50 give 0x56737450.
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                static_cast<uint32_t>(static_cast<unsigned char>(d)));
}

// A host compares this with the first field of the descriptor to recognise a VST effect before it
// uses the rest.
constexpr int32_t kEffectMagic = codeQuatreCaracteres('V', 's', 't', 'P');

// Natural alignment everywhere: on 32-bit Windows every field of AEffect is four
// bytes wide, on 64-bit targets pointers are eight; VstTimeInfo's doubles come first.
struct AEffect
{
    int32_t magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process; // accumulating process, obsolete in 2.4
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    // A combination of VstAEffectFlags bits.
    int32_t flags;
    // Pointer-sized, so this pair takes 8 bytes on 32-bit targets and 16 on 64-bit ones. Changing
    // the type would move every field after it.
    intptr_t resvd1;
    intptr_t resvd2;
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    void* object;
    void* user;
    int32_t uniqueID;
    int32_t version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Padding that is part of the agreed size; the checks at the end of the header count on it.
    char future[56];
};

// Single bits to be joined with |. A synth with an editor that supports processReplacing has 1 +
// 16 + 256 = 273. The gaps between the bits belong to the interface and must not be closed up.
enum VstAEffectFlags : int32_t
{
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Dispatcher opcodes (host -> plug-in).
enum AEffectOpcodes : int32_t
{
    // The numbers after this one come from position alone, so obsolete entries have to stay in
    // place. Removing effGetVu, which is 9, would turn effSetSampleRate from 10 into 9 and shift
    // everything behind it. With the list as it stands effProcessEvents is 25 and effCanDo is 51.
    effOpen = 0,
    effClose,
    effSetProgram,
    effGetProgram,
    effSetProgramName,
    effGetProgramName,
    effGetParamLabel,
    effGetParamDisplay,
    effGetParamName,
    effGetVu, // obsolete
    effSetSampleRate,
    effSetBlockSize,
    // The value argument carries the state: 0 suspends the effect, 1 resumes it.
    effMainsChanged,
    effEditGetRect,
    effEditOpen,
    effEditClose,
    effEditDraw,  // obsolete
    effEditMouse, // obsolete
    effEditKey,   // obsolete
    effEditIdle,
    effEditTop,   // obsolete
    effEditSleep, // obsolete
    effIdentify,  // obsolete
    effGetChunk,
    effSetChunk,
    effProcessEvents,
    effCanBeAutomated,
    effString2Parameter,
    effGetNumProgramCategories, // obsolete
    effGetProgramNameIndexed,
    effCopyProgram,   // obsolete
    effConnectInput,  // obsolete
    effConnectOutput, // obsolete
    effGetInputProperties,
    effGetOutputProperties,
    effGetPlugCategory,
    effGetCurrentPosition,   // obsolete
    effGetDestinationBuffer, // obsolete
    effOfflineNotify,
    effOfflinePrepare,
    effOfflineRun,
    effProcessVarIo,
    effSetSpeakerArrangement,
    effSetBlockSizeAndSampleRate, // obsolete
    effSetBypass,
    effGetEffectName,
    effGetErrorText, // obsolete
    effGetVendorString,
    effGetProductString,
    effGetVendorVersion,
    effVendorSpecific,
    effCanDo,
    effGetTailSize,
    effIdle,            // obsolete
    effGetIcon,         // obsolete
    effSetViewPosition, // obsolete
    effGetParameterProperties,
    effKeysRequired, // obsolete
    effGetVstVersion,
    effEditKeyDown,
    effEditKeyUp,
    effSetEditKnobMode,
    effGetMidiProgramName,
    effGetCurrentMidiProgram,
    effGetMidiProgramCategory,
    effHasMidiProgramsChanged,
    effGetMidiKeyName,
    effBeginSetProgram,
    effEndSetProgram,
    effGetSpeakerArrangement,
    effShellGetNextPlugin,
    effStartProcess,
    effStopProcess,
    effSetTotalSampleToProcess,
    effSetPanLaw,
    effBeginLoadBank,
    effBeginLoadProgram,
    effSetProcessPrecision,
    effGetNumMidiInputChannels,
    effGetNumMidiOutputChannels,
};

// Host callback opcodes (plug-in -> host).
enum AudioMasterOpcodes : int32_t
{
    // Numbers are written out here because the sequence has a hole: 5 is not used. Implicit
    // numbering would give audioMasterWantMidi 5 instead of 6.
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterPinConnected = 4, // obsolete
    audioMasterWantMidi = 6,     // obsolete in 2.4 but still sent by 2.x plug-ins
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterSetTime = 9,
    audioMasterTempoAt = 10,
    audioMasterGetNumAutomatableParameters = 11,
    audioMasterGetParameterQuantization = 12,
    audioMasterIOChanged = 13,
    audioMasterNeedIdle = 14,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetPreviousPlug = 20,
    audioMasterGetNextPlug = 21,
    audioMasterWillReplaceOrAccumulate = 22,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterOfflineStart = 25,
    audioMasterOfflineRead = 26,
    audioMasterOfflineWrite = 27,
    audioMasterOfflineGetCurrentPass = 28,
    audioMasterOfflineGetCurrentMetaPass = 29,
    audioMasterSetOutputSampleRate = 30,
    audioMasterGetOutputSpeakerArrangement = 31,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterSetIcon = 36,
    audioMasterCanDo = 37,
    audioMasterGetLanguage = 38,
    audioMasterOpenWindow = 39,
    audioMasterCloseWindow = 40,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
    audioMasterOpenFileSelector = 45,
    audioMasterCloseFileSelector = 46,
    audioMasterEditFile = 47,
    audioMasterGetChunkFile = 48,
    audioMasterGetInputSpeakerArrangement = 49,
};

// Text calls pass a bare char pointer without its size, so these limits are the only agreement
// between the side that allocates and the side that writes.
enum VstStringLengths : int32_t
{
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
};

// Numbered by position like the dispatcher opcodes: kPlugSurroundFx is 7 and kPlugCategGenerator
// is 11. A new category can only go at the end.
enum VstPlugCategory : int32_t
{
    kPlugCategUnknown = 0,
    kPlugCategEffect,
    kPlugCategSynth,
    kPlugCategAnalysis,
    kPlugCategMastering,
    kPlugCategSpacializer,
    kPlugCategRoomFx,
    kPlugSurroundFx,
    kPlugCategRestoration,
    kPlugCategOfflineProcess,
    kPlugCategShell,
    kPlugCategGenerator,
};

enum VstEventTypes : int32_t
{
    kVstMidiType = 1,
    kVstSysExType = 6,
};

// The general form of an event. Read type first, then cast the pointer to the matching structure,
// VstMidiEvent for kVstMidiType.
struct VstEvent
{
    int32_t type;
    int32_t byteSize;
    // Offset of the event in samples from the start of the block about to be processed.
    int32_t deltaFrames;
    int32_t flags;
    char data[16];
};

struct VstEvents
{
    int32_t numEvents;
    intptr_t reserved;
    // A variable-length tail declared with two entries. Loop up to numEvents, and when building a
    // list of 5 events allocate room for 5 pointers, since sizeof(VstEvents) covers two.
    VstEvent* events[2]; // the host allocates as many as numEvents
};

// The first four fields repeat those of VstEvent in the same order, which is what makes the cast
// from a VstEvent pointer work.
struct VstMidiEvent
{
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    // Plain char may be signed, so a status byte of 0x90 can read as -112. Mask with 0xFF or
    // convert to unsigned char before comparing.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// The bits named Valid tell which fields of VstTimeInfo the host has filled. Test kVstTempoValid
// before reading tempo, for instance; without the bit the field carries no meaning.
enum VstTimeInfoFlags : int32_t
{
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// Eight doubles and six 32-bit integers make 64 + 24 = 88 bytes, with no padding on any target
// because the doubles come first.
struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    int32_t flags;
};

enum VstPinPropertiesFlags : int32_t
{
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

// 64 + 4 + 4 + 8 + 48 = 128 bytes. The reserved tail counts towards the size, so a new field would
// have to be taken out of it.
struct VstPinProperties
{
    char label[64];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};

// The flags say which groups of fields are filled in. The order leaves no padding: 152 bytes in
// all.
struct VstParameterProperties
{
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[64];
    int32_t flags;
    int32_t minInteger;
    int32_t maxInteger;
    int32_t stepInteger;
    int32_t largeStepInteger;
    char shortLabel[8];
    int16_t displayIndex;
    int16_t category;
    int16_t numParametersInCategory;
    int16_t reserved;
    char categoryLabel[24];
    char future[16];
};

// Virtual key codes of effEditKeyDown and effEditKeyUp (the value argument).
enum VstVirtualKey : unsigned char
{
    // Counting starts at 1, which leaves 0 for "no virtual key". The order fixes the numbers, so
    // VKEY_DELETE is 22.
    VKEY_BACK = 1,
    VKEY_TAB,
    VKEY_CLEAR,
    VKEY_RETURN,
    VKEY_PAUSE,
    VKEY_ESCAPE,
    VKEY_SPACE,
    VKEY_NEXT,
    VKEY_END,
    VKEY_HOME,
    VKEY_LEFT,
    VKEY_UP,
    VKEY_RIGHT,
    VKEY_DOWN,
    VKEY_PAGEUP,
    VKEY_PAGEDOWN,
    VKEY_SELECT,
    VKEY_PRINT,
    VKEY_ENTER,
    VKEY_SNAPSHOT,
    VKEY_INSERT,
    VKEY_DELETE,
};

// Modifier bits of effEditKeyDown and effEditKeyUp (the opt argument).
enum VstModifierKey
{
    // These bits arrive in opt, which is a float, so convert it to an integer before testing them.
    // Shift with control is 1 + 8 = 9.
    MODIFIER_SHIFT = 1 << 0,
    MODIFIER_ALTERNATE = 1 << 1,
    MODIFIER_COMMAND = 1 << 2,
    MODIFIER_CONTROL = 1 << 3
};

// The order is top, left, bottom, right, not x before y. The width is right - left and the height
// bottom - top, in 16-bit values.
struct ERect
{
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// Layout checks: a mismatch here means a host would misread us.
static_assert(sizeof(VstMidiEvent) == 32, "VstMidiEvent is 32 bytes");
// Events of either form have the same size, so one can be stored where the other is expected.
static_assert(sizeof(VstEvent) == 32, "VstEvent is 32 bytes");
static_assert(sizeof(VstTimeInfo) == 88, "VstTimeInfo is 88 bytes");
static_assert(sizeof(VstPinProperties) == 128, "VstPinProperties is 128 bytes");
static_assert(sizeof(ERect) == 8, "ERect is 8 bytes");
#if INTPTR_MAX == INT32_MAX
// With 4-byte pointers the fields up to processDoubleReplacing take 88 bytes, and 88 + 56 = 144.
static_assert(sizeof(AEffect) == 144, "AEffect is 144 bytes on 32-bit targets");
#else
// With 8-byte pointers there are 4 bytes of padding after magic and 4 after flags. The fields then
// take 136 bytes, and 136 + 56 = 192.
static_assert(sizeof(AEffect) == 192, "AEffect is 192 bytes on 64-bit targets");
#endif
