/*
 * Calls a filter's design and correction routines directly and reads its internal state, so that
 * tests can check coefficients, counters and glides without inferring them from the output. The
 * design helpers start from an identity section and return the result by value. They and the
 * correction helper write settings into the filter they are given and do not restore them, while
 * the readers take it const. The struct holds no state of its own.
 */
#pragma once

#include "dsp/blocks/CFiltre.h"

// Reads and drives the inside of a CFiltre for the tests.
struct AccesCFiltre
{
    struct Coefficients
    {
        // Feedback terms first, as in the filter's coefficient array; cible and courant fill the
        // fields by position, so a reordering would compile and silently swap values.
        double a1, a2, b0, b1, b2;
    };

    // Designs one section with a design code at the filter's own rate.
    static SectionBiquad concoit(CFiltre& f, int code, float frequency, float q, float gain,
                                 int bandPassForm = 0, float q2 = 0.0f)
    {
        f.design1xOn = 1;
        f.conception.bandPassForm = bandPassForm;
        // Starting from the identity means that a code the design ignores comes back as the
        // identity, which the unknown-code test relies on.
        SectionBiquad s = sectionIdentite();
        // The filter's routine takes q2 before the gain, this helper after it; all are floats, so
        // a swap would compile.
        f.concoit(frequency, q, q2, gain, static_cast<CodeConception>(code), s);
        return s;
    }
    static SectionBiquad concoit(CFiltre& f, CodeConception code, float frequency, float q, float gain,
                                 int bandPassForm = 0, float q2 = 0.0f)
    {
        return concoit(f, static_cast<int>(code), frequency, q, gain, bandPassForm, q2);
    }

    static SectionBiquad concoitSurechantillonne(CFiltre& f, int code, float frequency, float q, float gain)
    {
        // Clears the form that an earlier concoit call may have left on the same filter.
        f.conception.bandPassForm = 0;
        SectionBiquad s = sectionIdentite();
        f.concoitSurechantillonne(frequency, q, 0.0f, gain, static_cast<CodeConception>(code), s);
        return s;
    }
    static SectionBiquad concoitSurechantillonne(CFiltre& f, CodeConception code, float frequency, float q,
                                                 float gain)
    {
        return concoitSurechantillonne(f, static_cast<int>(code), frequency, q, gain);
    }

    // The section targets of slot A (0, 1) and slot B (2, 3).
    static Coefficients cible(const CFiltre& f, int section)
    {
        const double* c = f.targetCoefs[section].c;
        return Coefficients{c[0], c[1], c[2], c[3], c[4]};
    }
    static Coefficients courant(const CFiltre& f, int section)
    {
        const double* c = f.currentCoefs[section].c;
        return Coefficients{c[0], c[1], c[2], c[3], c[4]};
    }
    static SectionBiquad record(const CFiltre& f, int i) { return f.designRecords[i]; }

    // 0 after prepare or a rate change, 11 once a design is installed; a kernel design passes
    // through 2 and 6, and waits in 4 while the previous kernel fades in.
    static int etatConception(const CFiltre& f) { return f.designState; }
    static int sectionsAOn(const CFiltre& f) { return f.sectionsAOn; }
    // Can lag behind sectionsAOn, because a slot switched off first glides to the identity and
    // only then stops.
    static int sectionsAActive(const CFiltre& f) { return f.sectionsAActive; }
    static int slotBInUse(const CFiltre& f) { return f.slotBInUse; }
    static int secondesSections(const CFiltre& f) { return f.secondSectionsInUse; }
    static int firEnUsage(const CFiltre& f) { return f.firLengthInUse; }
    static int firLength(const CFiltre& f) { return f.firLength; }
    static float fondu(const CFiltre& f) { return f.crossfade; }
    static float gainSortie(const CFiltre& f) { return f.outputGain; }
    static float gainSortieCible(const CFiltre& f) { return f.outputGainTarget; }
    static float coefficientGlissement(const CFiltre& f) { return f.glideCoefficient; }
    static int compteurCalmeA(const CFiltre& f) { return f.quietBlocksA; }
    static int compteurCalmeB(const CFiltre& f) { return f.quietBlocksB; }
    static int ecritureAnneau(const CFiltre& f) { return f.ringWrite; }
    static int moitieAnneau(const CFiltre& f) { return f.ringHalf; }
    static float qEnUsage(const CFiltre& f) { return f.qInUse; }
    static const float* noyau(const CFiltre& f) { return f.kernelInUse; }
    static int longueurSinc(const CFiltre& f) { return f.sincLength; }
    static float retardSinc(const CFiltre& f) { return f.sincDelay; }

    static void setEtatSectionA(CFiltre& f, double y1, double y2)
    {
        f.sectionState[0].y1 = y1;
        f.sectionState[0].y2 = y2;
    }
    static double y1SectionA(const CFiltre& f) { return f.sectionState[0].y1; }

    // Runs a type's correction routine on parameters in use and returns what
    // the table lookup left.
    struct Correction
    {
        int firLength;
        float sincDelay;
        int sincLength;
        float taperWidth;
        int design1xOn;
        int designCode1x;
        float frequency, gain, q, q2;
        float outputScale;
        int referenceCode;
        float referenceFrequency, referenceQ, referenceGain;
    };
    static Correction corrige(CFiltre& f, int type, float frequency, float q, float gain)
    {
        f.frequencyInUse = frequency;
        f.qInUse = q;
        f.gainInUse = gain;
        // Cleared so that a length left by an earlier call is not taken for this lookup's result;
        // the other fields come back as the filter holds them after the call.
        f.firLength = 0;
        f.corrige(static_cast<TypeFiltre>(type));
        return Correction{f.firLength,          f.sincDelay,     f.sincLength,
                          f.taperWidth,         f.design1xOn,    static_cast<int>(f.designCode1x),
                          f.correctedFrequency, f.correctedGain, f.correctedQ,
                          f.correctedQ2,        f.outputScale,   static_cast<int>(f.referenceCode),
                          f.referenceFrequency, f.referenceQ,    f.referenceGain};
    }
};
