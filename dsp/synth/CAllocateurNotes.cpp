/*
 * Shares the keys played on one part among up to sixteen voice slots and writes the resulting
 * gates, triggers, pitches and velocities into the voice manager's outputs. Note events change the
 * key table and the slots at once and set the gates; traite() then has to run once per block after
 * them, smoothing the bend first and moving the pitches last. A slot's note is positive while it
 * sounds and zero or negative when it does not, and many decisions rest on that sign. keysDown
 * counts held keys and notesSounding counts played notes that have a voice, so a difference
 * between them means that a key is waiting.
 */
#include "dsp/synth/CAllocateurNotes.h"

#include <cmath>

#include "dsp/synth/CGestionVoix.h"
#include "dsp/synth/VoixPilotee.h"

namespace
{
int borne(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Gives the one-pole factor that leaves 1/e of the distance after the given time. For example, 50
// ms at 44.1 samples per ms is 2205 samples, which gives a factor of about 0.00045.
float coefficientLissage(float ms, float samplesPerMs)
{
    return 1.0f - std::exp(-1.0f / (ms * samplesPerMs));
}

void remplit(float* buffer, int n, float value)
{
    for (int j = 0; j < n; ++j)
        buffer[j] = value;
}

// The note a drone holds on slot 0 whenever no key is played.
constexpr int noteDrone = 60;
constexpr int velociteDrone = 60;
} // namespace

CAllocateurNotes::CAllocateurNotes()
{
    // The descriptors point into this object's own buffers, so they stay valid only while the
    // object exists at the same address.
    for (Sortie& s : sorties)
        s.descripteur =
            SortieDescripteur{TypeSortie::Flottants, CadenceSortie::ParBloc, s.tampon, nullptr, 1.0f, 1.0f};
    etatInitial();
}

// Clears the voice list along with the notes, so ajouteVoix() has to be called again after
// prepare(), which runs this.
void CAllocateurNotes::etatInitial()
{
    channel = -1;
    lowKey = 0;
    highKey = 127;
    voiceCount = 0;
    unisonCount = 1;
    roundRobin = 0;
    for (int s = 0; s < nombreSlots; ++s)
    {
        voices[s] = 0;
        slotPitch[s] = 60.0f;
        // Any value that is not positive reads as a silent slot, so a slot that has never played
        // looks like a released one.
        slotNote[s] = -1;
        slotVelocity[s] = -1;
    }
    for (int& k : keyDown)
        k = -1;
    keysDown = 0;
    notesSounding = 0;
    allocationMode = ModeAllocation::Poly;
    portamentoOn = 0;
    legatoOn = 0;
    glissandoOn = 0;
    droneOn = 0;
    playModeChanged = 0;
    glideStep = 1.0f;
    bendTarget = 0.0f;
    bendCurrent = 0.0f;
    bendScale = 1.0f;
    sustainOn = 0;
    for (int k = 0; k < nombreHauteurs; ++k)
    {
        // With these values one octave moves a pitch output by 0.25, and note 60 gives 0.
        pitchOffset[k] = 60;
        pitchScale[k] = 0.25f;
    }
    for (Sortie& s : sorties)
    {
        remplit(s.tampon, tailleBlocMax, 0.0f);
        s.etat.reinitialise();
        s.courant = 0.0f;
    }
}

void CAllocateurNotes::prepare(CGestionVoix* owner, float sampleRate, int n,
                               VoixPilotee* const* voicesChannel0, VoixPilotee* const* voicesChannel1)
{
    manager = owner;
    // The clamp keeps later fills inside the fixed output buffers; a size of 0 turns their loops
    // into no-ops.
    blockSize = borne(n, 0, tailleBlocMax);
    for (int v = 0; v < nombreSlots; ++v)
    {
        voix[0][v] = voicesChannel0 != nullptr ? voicesChannel0[v] : nullptr;
        voix[1][v] = voicesChannel1 != nullptr ? voicesChannel1[v] : nullptr;
    }
    etatInitial();
    setFrequenceEchantillonnage(sampleRate);
}

void CAllocateurNotes::setFrequenceEchantillonnage(float sampleRate)
{
    // The negated comparison also catches NaN. A refused rate leaves the former rate and its
    // smoothing factors in place.
    if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate))
        return;
    fs = sampleRate;
    fsMs = sampleRate / 1000.0f;
    inverseFs = 1.0f / sampleRate;
    smoothSlow = coefficientLissage(50.0f, fsMs);
    smoothFast = coefficientLissage(10.0f, fsMs);
    smoothShort = coefficientLissage(3.0f, fsMs);
}

void CAllocateurNotes::libere()
{
    for (Sortie& s : sorties)
    {
        remplit(s.tampon, tailleBlocMax, 0.0f);
        s.etat.reinitialise();
    }
}

void CAllocateurNotes::ajouteVoix(int voice)
{
    if (voiceCount >= nombreSlots || voice < 0 || voice >= CGestionVoix::nombreVoix)
        return;
    voices[voiceCount] = voice;
    ++voiceCount;
}

// Any negative channel becomes -1, which accepts events from every channel. If lowest ends up
// above highest, no note fits the range and just the all-off event still passes.
void CAllocateurNotes::setCanalEtTessiture(int lowest, int highest, int midiChannel)
{
    lowKey = borne(lowest, 0, 127);
    highKey = borne(highest, 0, 127);
    channel = midiChannel < 0 ? -1 : midiChannel;
}

// Changes the mode and the unison size. A change of mode silences the part first, because the two
// modes fill the slots and count notes differently: in mono, one note spread over several slots
// counts once in notesSounding.
void CAllocateurNotes::setPolyphonie(int mode, int count)
{
    mode = mode == ModeAllocation::Mono ? ModeAllocation::Mono : ModeAllocation::Poly;
    count = borne(count, 1, nombreSlots);
    const int oldMode = allocationMode;
    const int oldCount = unisonCount;

    if (mode != oldMode)
    {
        toutesNotesOff();
    }
    else if (mode == ModeAllocation::Mono && count < oldCount)
    {
        // Slots that leave the unison stack are silenced here, limited to voices that exist. Going
        // from 4 to 2 with three voices releases just slot 2. notesSounding stays as it is, since
        // slot 0 still carries the note.
        const int fin = oldCount < voiceCount ? oldCount : voiceCount;
        for (int s = count; s < fin; ++s)
        {
            if (slotNote[s] > 0)
                relacheSlot(s);
            forceVoix(s, 0);
        }
    }

    unisonCount = count;
    allocationMode = mode;

    if (mode == ModeAllocation::Mono)
    {
        // The voices of the unison stack are forced on, while poly mode below lifts the forcing
        // from the part's voices.
        const int k = slotsUnisson();
        for (int s = 0; s < k; ++s)
            forceVoix(s, 1);
    }
    else
    {
        for (int s = 0; s < voiceCount; ++s)
            forceVoix(s, 0);
    }
}

void CAllocateurNotes::setModeJeu(float glide, int portamento, int legato, int glissando, int drone)
{
    // Semitones per block; a glide of 12.7 ms or less moves a whole
    // semitone or more per block, which is the same as no glide.
    float step = 1.0f;
    // A glide of 127 gives 0.1 semitone per block. Zero, negative or non-finite values keep the
    // step at exactly 1, the one value metAJourGlissando() takes as no glide.
    if (std::isfinite(glide) && glide > 0.0f)
        step = 127.0f / (10.0f * glide);
    glideStep = step;
    portamentoOn = portamento != 0 ? 1 : 0;
    legatoOn = legato != 0 ? 1 : 0;
    glissandoOn = glissando != 0 ? 1 : 0;
    droneOn = drone != 0 ? 1 : 0;
    // Raised last, so that a block that sees the flag also sees the switches stored before it.
    playModeChanged = 1;
}

void CAllocateurNotes::setPitchBend(float value, int midiChannel)
{
    // Read once, so that both comparisons use the same value even if the channel is changed
    // meanwhile.
    const int c = channel;
    if (c != -1 && c != midiChannel)
        return;
    // A NaN target would enter the smoothed bend and never leave it, since each new value is
    // computed from the last.
    if (!std::isfinite(value))
        return;
    bendTarget = value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
}

void CAllocateurNotes::setPedale(int on, int midiChannel)
{
    const int c = channel;
    if (c != -1 && c != midiChannel)
        return;
    sustainOn = on != 0 ? 1 : 0;
}

void CAllocateurNotes::evenementNote(int note, int on, int velocity, int midiChannel)
{
    if (voiceCount < 1)
        return;
    const int c = channel;
    if (c != -1 && c != midiChannel)
        return;
    const bool dansTessiture = note >= lowKey && note <= highKey;
    // Note -1 can never lie in the key range, whose lower end is at least 0, so the all-off event
    // needs its own way through.
    const bool toutesOff = note == -1 && on == 0;
    if (!dansTessiture && !toutesOff)
        return;
    if (on != 0)
        noteOn(note, velocity);
    else
        noteOff(note, velocity);
}

void CAllocateurNotes::noteOn(int note, int velocity)
{
    // A slot marks a released note by its sign, so note 0 cannot be held.
    if (note < 1 || note >= nombreTouches || voiceCount < 1)
        return;

    // The drone gives way to the first played note. It is ended whenever it
    // sounds, even when the drone switch went off in this very block and the
    // block has not yet stopped it, or it would hold slot 0 for good.
    if (notesSounding == 0 && (droneOn != 0 || slotNote[0] > 0))
        arreteDrone();

    // A repeated note-on for a held key is dropped, so keysDown counts a key once and one note-off
    // is enough to free it.
    if (keyDown[note] >= 0)
        return;
    // Zero or more means the key is down and -1 means it is up, so a negative velocity must not be
    // stored.
    keyDown[note] = velocity > 0 ? velocity : 0;
    ++keysDown;

    if (allocationMode == ModeAllocation::Mono)
        noteOnMono(note, velocity);
    else
        noteOnPoly(note, velocity);
}

// Looks for a free voice in turn, starting after the one used last, so that a voice just released
// is the last to be reused.
void CAllocateurNotes::noteOnPoly(int note, int velocity)
{
    const int n = voiceCount;
    if (roundRobin < 0 || roundRobin >= n)
        roundRobin = 0;
    bool libre = false;
    for (int i = 0; i < n; ++i)
    {
        roundRobin = (roundRobin + 1) % n;
        const float* gate = tamponPorte(voices[roundRobin]);
        // The gate's first sample decides whether a voice is free, not slotNote. A drone stopped
        // by noteOn() has already had its gate cleared and so counts as free here.
        if (gate == nullptr || gate[0] == 0.0f)
        {
            libre = true;
            break;
        }
    }
    if (libre)
    {
        // Counted before the gate is opened, because setPorteVoix() raises the global gate only
        // when notesSounding is above zero. A stolen voice adds nothing, as one note replaces
        // another.
        ++notesSounding;
    }
    else
    {
        // Every voice is busy: the next one in turn is taken over. The key it
        // played stays down and gets a voice back when another key lets go.
        roundRobin = (roundRobin + 1) % n;
    }
    slotNote[roundRobin] = note;
    slotVelocity[roundRobin] = velocity;
    setPorteVoix(voices[roundRobin], 1);
}

// Plays one note on the whole unison stack, the lowest key having priority. With 60 sounding, a
// new 64 just waits in keyDown, while a new 55 takes over the slots; noteOff() later hands them to
// a waiting key.
void CAllocateurNotes::noteOnMono(int note, int velocity)
{
    const int k = slotsUnisson();
    const bool silencieux = notesSounding == 0;
    int u = note;

    // Exactly one of three cases. From silence the new note takes the part
    // whatever its number; the re-ordering must not run then, since it would
    // find no sounding note and gather the part on the top key.
    if (silencieux)
    {
        notesSounding = 1;
    }
    else if (notesSounding > 1 || slotNote[0] <= 0)
    {
        // The slots lost their order: gather the part back on its lowest
        // sounding note before the new key is weighed.
        u = 127;
        // Covers all the part's slots, not just the unison stack, because a note may sound beyond
        // it. Slots holding 64, 60 and 67 give 60.
        for (int s = 0; s < voiceCount; ++s)
            if (slotNote[s] > 0 && slotNote[s] < u)
                u = slotNote[s];
        for (int s = 0; s < voiceCount; ++s)
        {
            if (slotNote[s] <= 0)
                continue;
            setPorteVoix(voices[s], 0);
            slotNote[s] = -slotNote[s];
            slotVelocity[s] = -1;
            if (notesSounding > 0)
                --notesSounding;
        }
        for (int s = 0; s < k; ++s)
        {
            slotNote[s] = u;
            slotVelocity[s] = velocity;
            setPorteVoix(voices[s], 1);
        }
        notesSounding = 1;
    }
    else
    {
        u = slotNote[0];
    }

    if (silencieux || note < u)
    {
        const bool lie = legatoOn != 0;
        for (int s = 0; s < k; ++s)
        {
            slotNote[s] = note;
            slotVelocity[s] = velocity;
            // A legato note played over a sounding one changes the pitch without a new gate or
            // trigger, so no new attack is asked for.
            if (!(lie && !silencieux))
                setPorteVoix(voices[s], 1);
            // The first legato note after silence starts right on its pitch; without this it would
            // glide from wherever the slot last stood.
            if (lie && silencieux)
            {
                slotPitch[s] = static_cast<float>(note);
                ecritHauteurVoix(slotPitch[s], voices[s]);
            }
        }
    }
    roundRobin = 0;
}

void CAllocateurNotes::noteOff(int note, int velocity)
{
    if (note < 0)
    {
        toutesNotesOff();
    }
    else
    {
        // A key that is up has nothing to release: a second note-off for it
        // (the window's keyboard and MIDI both sending one) must neither move
        // the counts nor take a waiting key's place.
        if (note >= nombreTouches || keyDown[note] < 0)
            return;

        // Taken before the counts change. With two voices and keys 60, 64 and 67 pressed in turn,
        // 67 has stolen the voice of 60, so 2 notes sound for 3 keys. Releasing 64 then gives its
        // slot back to 60, and notesSounding stays 2.
        const bool attente = notesSounding < keysDown;
        // Cleared before toucheSansSlot() searches, or a released key that had no voice could be
        // chosen as its own replacement.
        keyDown[note] = -1;
        if (keysDown > 0)
            --keysDown;

        bool remplace = false;
        if (attente)
        {
            // Some key is down without a voice: it takes over the released
            // note's slots, without a new attack.
            const int r = toucheSansSlot();
            if (r >= 0)
            {
                remplace = true;
                for (int s = 0; s < voiceCount; ++s)
                    if (slotNote[s] == note)
                    {
                        slotNote[s] = r;
                        slotVelocity[s] = velocity;
                    }
            }
            else if (!slotTient(note))
            {
                // The released key was itself waiting without a voice, so nothing stops and
                // notesSounding must not drop.
                remplace = true;
            }
        }
        if (!remplace)
        {
            // Has to come before relacheSlot(), so that setPorteVoix() sees zero on the last note
            // and closes the global gate with it.
            if (notesSounding > 0)
                --notesSounding;
            for (int s = 0; s < voiceCount; ++s)
                if (slotNote[s] == note)
                    relacheSlot(s);
        }
    }

    // Also reached after an all-off event, so a switched-on drone comes back whenever the last
    // played note is gone.
    if (droneOn != 0 && notesSounding == 0)
        demarreDrone();
}

// Silences the part whatever the counts say. The notes are negated and slotPitch is left alone, so
// a later glide can still start from the last pitch.
void CAllocateurNotes::toutesNotesOff()
{
    for (int& k : keyDown)
        k = -1;
    keysDown = 0;
    notesSounding = 0;
    // A part without voices shares no gate with the other part's notes.
    if (voiceCount < 1)
        return;
    for (int s = 0; s < voiceCount; ++s)
    {
        float* gate = tamponPorte(voices[s]);
        if (gate != nullptr)
            remplit(gate, blockSize, 0.0f);
        if (manager != nullptr)
            manager->setValeurCible(voices[s], 0.0f);
        if (slotNote[s] > 0)
            slotNote[s] = -slotNote[s];
        slotVelocity[s] = -1;
    }
    if (manager != nullptr)
    {
        float* globale = manager->tamponGlobal(SortieGestion::PorteGlobale);
        if (globale != nullptr)
            remplit(globale, blockSize, 0.0f);
    }
}

// The slot's pitch is no longer updated once its note is negative, so a voice fading out keeps the
// last pitch written here.
void CAllocateurNotes::relacheSlot(int slot)
{
    setPorteVoix(voices[slot], 0);
    if (slotNote[slot] > 0)
        slotNote[slot] = -slotNote[slot];
    slotVelocity[slot] = -1;
}

// The drone is left out of notesSounding and keyDown. That is how noteOn() recognises that no key
// is played and replaces it, and why starting it does not raise the global gate.
void CAllocateurNotes::demarreDrone()
{
    if (voiceCount < 1)
        return;
    slotNote[0] = noteDrone;
    slotVelocity[0] = velociteDrone;
    setPorteVoix(voices[0], 1);
}

// Overwrites slot 0 unconditionally, so it may be called only while notesSounding is 0, as both
// callers check.
void CAllocateurNotes::arreteDrone()
{
    if (voiceCount < 1)
        return;
    slotNote[0] = -noteDrone;
    slotVelocity[0] = -1;
    setPorteVoix(voices[0], 0);
}

bool CAllocateurNotes::slotTient(int note) const
{
    for (int s = 0; s < voiceCount; ++s)
        if (slotNote[s] == note)
            return true;
    return false;
}

// Searches upwards, so the lowest waiting key wins, in keeping with the mono priority. It starts
// at 1 because note 0 is never held.
int CAllocateurNotes::toucheSansSlot() const
{
    for (int k = 1; k < nombreTouches; ++k)
        if (keyDown[k] >= 0 && !slotTient(k))
            return k;
    return -1;
}

int CAllocateurNotes::slotsUnisson() const
{
    const int k = unisonCount;
    return k < voiceCount ? k : voiceCount;
}

void CAllocateurNotes::forceVoix(int slot, int on)
{
    const int v = voices[slot];
    for (int c = 0; c < 2; ++c)
        if (voix[c][v] != nullptr)
            voix[c][v]->setForcee(on);
}

float* CAllocateurNotes::tamponPorte(int voice) const
{
    return manager != nullptr ? manager->tamponVoix(SortieGestion::Porte, voice) : nullptr;
}

// Uses notesSounding to decide about the global gate, so callers update that count first. Opening
// sets just the first sample of the two triggers but fills the gate for the block; closing also
// sets the voice's target value to 0.
void CAllocateurNotes::setPorteVoix(int voice, int on)
{
    if (manager == nullptr)
        return;
    float* gate = manager->tamponVoix(SortieGestion::Porte, voice);
    float* globale = manager->tamponGlobal(SortieGestion::PorteGlobale);
    if (gate == nullptr)
        return;
    if (on != 0)
    {
        manager->tamponVoix(SortieGestion::Declenchement, voice)[0] = 1.0f;
        manager->tamponGlobal(SortieGestion::DeclenchementGlobal)[0] = 1.0f;
        if (notesSounding > 0)
            globale[0] = 1.0f;
        remplit(gate, blockSize, 1.0f);
    }
    else
    {
        if (notesSounding == 0)
            remplit(globale, blockSize, 0.0f);
        remplit(gate, blockSize, 0.0f);
        manager->setValeurCible(voice, 0.0f);
    }
}

void CAllocateurNotes::ecritHauteurVoix(float pitch, int voice)
{
    if (manager == nullptr)
        return;
    // bendCurrent lies between -1 and 1, so bendScale is the bend range in semitones.
    const float bend = bendScale * bendCurrent;
    for (int k = 0; k < nombreHauteurs; ++k)
    {
        float* out = manager->tamponVoix(SortieGestion::Hauteur + k, voice);
        // For example, pitch 72 with no bend, an offset of 60 and a scale of 0.25 gives 12 * 0.25
        // / 12 = 0.25.
        if (out != nullptr)
            out[0] = (pitch + bend - static_cast<float>(pitchOffset[k])) * pitchScale[k] / 12.0f;
    }
}

// Moves courant towards cible over one block and writes the path into the output. courant is
// passed separately because the bend keeps its value in bendCurrent, which ecritHauteurVoix()
// reads as well. An inactive output is cleared when its state asks for it and otherwise left
// untouched.
void CAllocateurNotes::traiteSortie(Sortie& s, float& courant, float cible, float coefProche, float coefLoin)
{
    const int n = blockSize;
    if (!s.etat.estActive())
    {
        if (s.etat.doitEffacer())
        {
            courant = cible;
            remplit(s.tampon, n, 0.0f);
        }
        return;
    }
    const float ecart = std::fabs(courant - cible);
    // Close enough to the target, the value is set onto it; the exponential approach would
    // otherwise creep on without a clear end.
    if (ecart < 0.0001f)
    {
        courant = cible;
        remplit(s.tampon, n, courant);
        return;
    }
    // A large jump is followed quickly, a small change slowly.
    const float k = ecart > 0.5f ? coefLoin : coefProche;
    float x = courant;
    for (int j = 0; j < n; ++j)
    {
        x -= (x - cible) * k;
        // Values this small are cut to zero before they become denormal numbers, which can slow
        // the arithmetic down considerably.
        if (std::fabs(x) < 1e-37f)
            x = 0.0f;
        s.tampon[j] = x;
    }
    courant = x;
}

void CAllocateurNotes::traite()
{
    Sortie& s0 = sorties[SortiePartie::Lissee0];
    traiteSortie(s0, s0.courant, 0.0f, smoothShort, smoothShort);
    // Has to run before metAJourGlissando(), so that the pitches written there contain this
    // block's bend.
    traiteSortie(sorties[SortiePartie::PitchBend], bendCurrent, bendTarget, smoothSlow, smoothFast);
    Sortie& s2 = sorties[SortiePartie::Lissee2];
    traiteSortie(s2, s2.courant, 0.0f, smoothShort, smoothShort);

    // The pedal holds no notes; it is only offered as a value.
    Sortie& pedale = sorties[SortiePartie::Pedale];
    if (pedale.etat.estActive())
        remplit(pedale.tampon, blockSize, sustainOn != 0 ? 1.0f : 0.0f);
    else if (pedale.etat.doitEffacer())
        remplit(pedale.tampon, blockSize, 0.0f);

    metAJourGlissando();
}

void CAllocateurNotes::metAJourGlissando()
{
    if (voiceCount < 1 || manager == nullptr)
        return;

    // The flag is consumed even while notes sound. Nothing is lost by that, because noteOff()
    // starts the drone after the last note and noteOn() ends it before the first.
    if (playModeChanged.exchange(0) != 0 && notesSounding == 0)
    {
        if (droneOn != 0)
            demarreDrone();
        else
            arreteDrone();
    }

    const float step = glideStep;
    const bool glisse = portamentoOn != 0 && step != 1.0f;
    const bool glissando = glissandoOn != 0;
    for (int s = 0; s < voiceCount; ++s)
    {
        if (slotNote[s] <= 0)
            continue;
        const float cible = static_cast<float>(slotNote[s]);
        float ecrite = cible;
        if (!glisse)
        {
            // Kept in step without glide too, so that switching portamento on later starts from
            // the note last played.
            slotPitch[s] = cible;
        }
        else
        {
            float p = slotPitch[s];
            if (p < cible)
            {
                // The step is clamped at the target so that the pitch cannot swing around it. From
                // 60 to 62 with a step of 0.7 the blocks give 60.7, 61.4 and 62.
                p += step;
                if (p >= cible)
                    p = cible;
            }
            else if (p > cible)
            {
                p -= step;
                if (p <= cible)
                    p = cible;
            }
            slotPitch[s] = p;
            // Only the written value is rounded down. Storing it in slotPitch would stall a slow
            // glide: with a step of 0.1, 60.1 would fall back to 60 in every block.
            ecrite = glissando ? std::floor(p) : p;
        }
        ecritHauteurVoix(ecrite, voices[s]);
        // A velocity of 0 or less writes nothing, so the voice's velocity output keeps its former
        // value.
        if (slotVelocity[s] > 0)
            manager->tamponVoix(SortieGestion::Velocite, voices[s])[0] =
                static_cast<float>(slotVelocity[s]) / 127.0f;
    }
}

// Registers a user of the output, to be paired with a relacheSource() for the same number. An
// unknown number gives null and registers nothing.
SortieDescripteur* CAllocateurNotes::acquiertSource(int output)
{
    if (output < 0 || output >= nombreSorties)
        return nullptr;
    sorties[output].etat.acquiert();
    return &sorties[output].descripteur;
}

void CAllocateurNotes::relacheSource(int output)
{
    if (output >= 0 && output < nombreSorties)
        sorties[output].etat.relache();
}
