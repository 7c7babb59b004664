/*
 * Owns the signal buffers of the voice manager and passes settings and note events on to its two
 * parts. Consumers receive descriptors pointing straight into these member buffers, so the
 * addresses hold for the life of the object. Each block goes through the events, traite, the
 * voices and then finBloc, which takes the triggers down. Valeur is the one output computed here:
 * traite glides it toward a target per voice while that output is in use.
 */
#include "dsp/synth/CGestionVoix.h"

#include <cmath>

namespace
{
void efface(float* buffer, int n)
{
    for (int j = 0; j < n; ++j)
        buffer[j] = 0.0f;
}

// Keeps a block length within 0 to tailleBlocMax, the fixed length of a buffer row, since traite
// writes blockSize samples without a further check.
int bornee(int n)
{
    if (n < 0)
        return 0;
    return n > CGestionVoix::tailleBlocMax ? CGestionVoix::tailleBlocMax : n;
}
} // namespace

// Compares exact values: 1, 2, 3 and 4 give Mono with 1, 2, 4 and 8 voices. Anything else, such as
// 0, 2.5 or NaN, falls through to Poly with a count of 1.
CGestionVoix::Polyphonie CGestionVoix::polyphoniePourModeJeux(float modeJeux)
{
    if (modeJeux == 1.0f)
        return {ModeAllocation::Mono, 1};
    if (modeJeux == 2.0f)
        return {ModeAllocation::Mono, 2};
    if (modeJeux == 3.0f)
        return {ModeAllocation::Mono, 4};
    if (modeJeux == 4.0f)
        return {ModeAllocation::Mono, 8};
    return {ModeAllocation::Poly, 1};
}

// Fills the descriptors at once, so acquiertSource hands out valid buffers even before prepare.
CGestionVoix::CGestionVoix()
{
    for (int r = 0; r < nombreRangees; ++r)
        for (int v = 0; v < nombreVoix; ++v)
            descripteurs[r][v] = SortieDescripteur{
                TypeSortie::Flottants, CadenceSortie::ParBloc, tampons[r][v], nullptr, 1.0f, 1.0f};
    for (int g = 0; g < 2; ++g)
        descripteursGlobaux[g] = SortieDescripteur{
            TypeSortie::Flottants, CadenceSortie::ParBloc, tamponsGlobaux[g], nullptr, 1.0f, 1.0f};
}

// Maps an output number to its buffer row, closing the gaps left by the global outputs 3 and 5,
// which yield -1 like an unknown number. Pitch output 8 lands in row 4 + 8 - 6 = 6.
int CGestionVoix::rangee(int output)
{
    switch (output)
    {
    case SortieGestion::Valeur:
        return 0;
    case SortieGestion::Velocite:
        return 1;
    case SortieGestion::Declenchement:
        return 2;
    case SortieGestion::Porte:
        return 3;
    case SortieGestion::Hauteur:
    case SortieGestion::Hauteur + 1:
    case SortieGestion::Hauteur + 2:
    case SortieGestion::Hauteur + 3:
        return 4 + output - SortieGestion::Hauteur;
    default:
        return -1;
    }
}

void CGestionVoix::prepare(float sampleRate, int n, VoixPilotee* const* voicesChannel0,
                           VoixPilotee* const* voicesChannel1)
{
    // Clamped first, because the parts are prepared with this length and not with the raw
    // argument.
    blockSize = bornee(n);
    setFrequenceEchantillonnage(sampleRate);
    for (CAllocateurNotes& p : parties)
        p.prepare(this, sampleRate, blockSize, voicesChannel0, voicesChannel1);
    for (int r = 0; r < nombreRangees; ++r)
        for (int v = 0; v < nombreVoix; ++v)
        {
            efface(tampons[r][v], tailleBlocMax);
            descripteurs[r][v] = SortieDescripteur{
                TypeSortie::Flottants, CadenceSortie::ParBloc, tampons[r][v], nullptr, 1.0f, 1.0f};
        }
    for (int g = 0; g < 2; ++g)
    {
        efface(tamponsGlobaux[g], tailleBlocMax);
        descripteursGlobaux[g] = SortieDescripteur{
            TypeSortie::Flottants, CadenceSortie::ParBloc, tamponsGlobaux[g], nullptr, 1.0f, 1.0f};
    }
    for (int v = 0; v < nombreVoix; ++v)
    {
        valueTarget[v] = 0.0f;
        valueCurrent[v] = 0.0f;
        valeurEtat[v].reinitialise();
    }
}

void CGestionVoix::setFrequenceEchantillonnage(float sampleRate)
{
    // The negated test refuses NaN too; a refused rate leaves the former rate and coefficient in
    // place.
    if (!(sampleRate > 0.0f) || !std::isfinite(sampleRate))
        return;
    fs = sampleRate;
    // Step per sample of a glide with a 10 ms time constant: 441 samples at 44100 Hz, so about
    // 0.00227.
    coefValeur = 1.0f - std::exp(-1.0f / (10.0f * fs / 1000.0f));
    for (CAllocateurNotes& p : parties)
        p.setFrequenceEchantillonnage(sampleRate);
}

void CGestionVoix::libere()
{
    // The buffers are members; letting go only leaves them silent.
    for (CAllocateurNotes& p : parties)
        p.libere();
    for (int r = 0; r < nombreRangees; ++r)
        for (int v = 0; v < nombreVoix; ++v)
            efface(tampons[r][v], tailleBlocMax);
    for (int g = 0; g < 2; ++g)
        efface(tamponsGlobaux[g], tailleBlocMax);
    for (int v = 0; v < nombreVoix; ++v)
        valeurEtat[v].reinitialise();
}

void CGestionVoix::ajouteVoix(int part, int voice)
{
    if (part == 0 || part == 1)
        parties[part].ajouteVoix(voice);
}

void CGestionVoix::setCanalEtTessiture(int part, int lowest, int highest, int channel)
{
    for (int p = 0; p < nombreParties; ++p)
        if (part == p || part == -1)
            parties[p].setCanalEtTessiture(lowest, highest, channel);
}

void CGestionVoix::setPolyphonie(int part, int mode, int count)
{
    for (int p = 0; p < nombreParties; ++p)
        if (part == p || part == -1)
            parties[p].setPolyphonie(mode, count);
}

void CGestionVoix::setModeJeu(float glide, int portamento, int legato, int glissando, int drone, int part)
{
    for (int p = 0; p < nombreParties; ++p)
        if (part == p || part == -1)
            parties[p].setModeJeu(glide, portamento, legato, glissando, drone);
}

void CGestionVoix::setPitchBend(float value, int channel)
{
    for (CAllocateurNotes& p : parties)
        p.setPitchBend(value, channel);
}

void CGestionVoix::setPedale(int on, int channel)
{
    for (CAllocateurNotes& p : parties)
        p.setPedale(on, channel);
}

void CGestionVoix::evenementNote(int note, int on, int velocity, int channel)
{
    for (CAllocateurNotes& p : parties)
        p.evenementNote(note, on, velocity, channel);
}

void CGestionVoix::traite()
{
    // The parts go first, so a target set through setValeurCible during their call already steers
    // this block.
    for (CAllocateurNotes& p : parties)
        p.traite();

    const int n = blockSize;
    for (int v = 0; v < nombreVoix; ++v)
    {
        float* out = tampons[0][v];
        if (!valeurEtat[v].estActive())
        {
            if (valeurEtat[v].doitEffacer())
            {
                // Level and target are zeroed with the buffer, so a later use does not glide off a
                // stale value.
                valueCurrent[v] = 0.0f;
                valueTarget[v] = 0.0f;
                efface(out, n);
            }
            continue;
        }
        float x = valueCurrent[v];
        const float cible = valueTarget[v];
        for (int j = 0; j < n; ++j)
        {
            // The exponential alone would creep toward the target, so the last 0.0001 is jumped.
            // From 0 toward 1 at 44100 Hz the first sample is about 0.00227.
            if (std::fabs(x - cible) < 0.0001f)
                x = cible;
            else
                x += (cible - x) * coefValeur;
            // Flushes values close to the denormal range, where arithmetic can become slow.
            if (std::fabs(x) < 1e-37f)
                x = 0.0f;
            out[j] = x;
        }
        valueCurrent[v] = x;
    }
}

void CGestionVoix::finBloc()
{
    // Row 2 holds the per-voice triggers; only sample 0 is cleared.
    for (int v = 0; v < nombreVoix; ++v)
        tampons[2][v][0] = 0.0f;
    tamponsGlobaux[0][0] = 0.0f;
}

SortieDescripteur* CGestionVoix::acquiertSource(int output, int part, int voice)
{
    (void)part;
    // The global outputs are caught before rangee, which would reject them.
    if (output == SortieGestion::DeclenchementGlobal)
        return &descripteursGlobaux[0];
    if (output == SortieGestion::PorteGlobale)
        return &descripteursGlobaux[1];
    const int r = rangee(output);
    if (r < 0 || voice < 0 || voice >= nombreVoix)
        return nullptr;
    // Only Valeur counts its users, because traite skips its work when it is not in use. Each
    // acquisition needs a matching relacheSource.
    if (output == SortieGestion::Valeur)
        valeurEtat[voice].acquiert();
    return &descripteurs[r][voice];
}

void CGestionVoix::relacheSource(int output, int voice)
{
    if (output == SortieGestion::Valeur && voice >= 0 && voice < nombreVoix)
        valeurEtat[voice].relache();
}

// A number other than 1 yields part 0, so the reference is valid for every argument.
CAllocateurNotes& CGestionVoix::partie(int part)
{
    return parties[part == 1 ? 1 : 0];
}

float* CGestionVoix::tamponVoix(int output, int voice)
{
    const int r = rangee(output);
    if (r < 0 || voice < 0 || voice >= nombreVoix)
        return nullptr;
    return tampons[r][voice];
}

float* CGestionVoix::tamponGlobal(int output)
{
    if (output == SortieGestion::DeclenchementGlobal)
        return tamponsGlobaux[0];
    if (output == SortieGestion::PorteGlobale)
        return tamponsGlobaux[1];
    return nullptr;
}

void CGestionVoix::setValeurCible(int voice, float value)
{
    if (voice >= 0 && voice < nombreVoix)
        valueTarget[voice] = value;
}
