#pragma once

#include "dsp/blocks/SectionBiquad.h"
#include "dsp/blocks/TablesCorrectionFiltre.h"

// Filter types a caller asks for.
enum class TypeFiltre : int
{
    PasseHaut1 = 2,
    PasseHaut2 = 3,
    SansCalcul = 4,
    PasseHaut4 = 5,
    PasseBas1 = 6,
    PasseBas2 = 7,
    PasseBas3 = 8,
    PasseBas4 = 9,
    PlateauAigu = 10,
    PlateauGrave = 11,
    Cloche = 12,
    PasseBande1 = 13,
    PasseBande2 = 14,
    PasseBande3 = 15,
    PasseBande4 = 16,
};

// Section designs, distinct from the filter types.
enum class CodeConception : int
{
    AucuneSection = 1,
    PasseHautOrdre1 = 2,
    PasseHautOrdre2 = 3,
    PasseBasOrdre1 = 4,
    PasseBasOrdre2 = 5,
    PlateauAiguDeplace = 6,
    PlateauAigu = 7,
    PlateauGraveDeplace = 8,
    PlateauGrave = 9,
    Cloche = 10,
    ClocheNyquistDirecte = 11,
    ClocheNyquistInverse = 12,
    Coupe = 13,
    Identite = 14,
    PasseBandeCrete = 15,
};

struct AccesCFiltre;

// The multi-type filter of the DSP engine: up to two second-order sections
// in slot A, an optional FIR correction stage and up to two sections in
// slot B. Parameters may change at any time; the new design is worked out
// one step per block and glided in, so a change never blocks or clicks.
class CFiltre
{
public:
    CFiltre();
    ~CFiltre();
    CFiltre(const CFiltre&) = delete;
    CFiltre& operator=(const CFiltre&) = delete;

    // Allocates the buffers for blocks of at most blockSize samples and sets
    // every default. Returns 0, or 1 when a buffer cannot be allocated.
    int prepare(float sampleRate, int blockSize);
    void libere();

    void setFrequenceEchantillonnage(float sampleRate);
    void setType(TypeFiltre type);
    // The type by its number, as a caller that stores it takes it.
    void setType(int type) { setType(static_cast<TypeFiltre>(type)); }
    void setParametres(float frequency, float gain, float q);
    void setCorrection(int on);
    void setConceptionActive(int on);
    void setActif(int on);
    void setFenetre(float delay, int length);
    // The gain a band-pass type has at its centre frequency. 0 (the default)
    // keeps the type's own output scale; a positive value scales the output
    // so that the designed response has that magnitude at the frequency in
    // use, whatever the type's sections give there. Other types ignore it.
    void setGainCentre(float gain);
    // The correction tables to read; the library's own set unless changed.
    void setTablesCorrection(const TablesCorrectionFiltre* tables);

    // Filters n samples, 0 <= n <= blockSize; in and out may be the same.
    void traite(const float* in, float* out, int n);
    // a.traite(inA, outA, n) and b.traite(inB, outB, n), with the same
    // result; where both run a slot with fixed sections, as many in each,
    // the two filters run that slot side by side. Neither output may be the other's input.
    static void traiteDeux(CFiltre& a, const float* inA, float* outA, CFiltre& b, const float* inB,
                           float* outB, int n);

    // Offline design, for the tools that fit the correction tables; never on
    // the audio thread. The design of a type is made at once, with no glide
    // from the previous one.
    struct ReponseConcue
    {
        // Slot A's first section as it will run, a1, a2, b0, b1, b2, and
        // whether slot A runs at all.
        const double* coefsA;
        bool sectionsA;
        // The correction kernel, longueurNoyau taps (0: none).
        const float* noyau;
        int longueurNoyau;
        // The scale of the whole output.
        float gainSortie;
    };
    // Designs the type; false when the design did not complete within its
    // steps (a kernel that cannot be built, parameters that are no numbers).
    bool concoitImmediatement(TypeFiltre type, float frequency, float q, float gain);
    // What the last immediate design produced; valid until the next call.
    ReponseConcue reponseConcue() const;
    // A plain section of the given design code at four times the rate, the
    // reference the correction kernels are fitted against.
    SectionBiquad sectionReference(float frequency, float q, float gain, CodeConception code);

private:
    // The tests read the design state through this.
    friend struct AccesCFiltre;

    struct ParametresConception
    {
        float designQ;
        float designQ2;
        float designFrequency;
        float designGain;
        CodeConception designCode;
        int bandPassForm;
        float designRate;
        float designPeriod;
    };

    // Coefficient set a1, a2, b0, b1, b2 and section state x1, x2, y1, y2.
    struct Coefs
    {
        double c[5];
    };
    struct Etat
    {
        double x1, x2, y1, y2;
    };

    enum Section
    {
        A0 = 0,
        A1 = 1,
        B0 = 2,
        B1 = 3
    };

    // Design state machine.
    void metAJourConception();
    void etatConception();
    void concoitType(TypeFiltre type);
    void normaliseCentre();
    void corrige(TypeFiltre type);
    void concoitCorrige(TypeFiltre type, SectionBiquad& s, bool premiere);
    void installe();
    void complete();
    void construitNoyau();
    bool recordsFinis() const;

    // Block core. A block is begun (targets, design step, input ring and
    // slot A's set-up), slot A's sections run, and the block is finished.
    // One slot's sections over a piece: which sections, from where to where,
    // and how they run.
    struct Slot
    {
        int premiere;
        int seconde;
        const float* x;
        float* out;
        int n;
        bool actif;
        bool glisse;
        bool calme;
        bool glisseEncore;
        // Written at once as a resting slot's zeros: its silence rule would
        // change nothing.
        bool muet;
    };
    struct Bloc
    {
        const float* x;
        float* out;
        int n;
        bool secondes;
        Slot slotA;
        Slot slotB;
        // The rest of a run the input ring's end cut in two.
        const float* suiteIn;
        float* suiteOut;
        int suite;
        // The slot runs with fixed sections, which can pair with another
        // filter's of as many sections.
        bool fixe(const Slot& s) const { return s.actif && !s.glisse; }
    };
    int commenceBloc(const float* in, float* out, int n, Bloc& bloc);
    // The second piece in place of the first, once that is finished.
    void suiteBloc(Bloc& bloc);
    void debutBloc(float* out, int n, Bloc& bloc);
    void sections(Slot& slot, bool secondes);
    // An active slot's sections run over the piece.
    void court(Slot& slot, bool secondes);
    // A resting slot on an input of zeros, written at once; false (nothing
    // done) otherwise. A running filter's last output is seldom zero: that
    // is the quick way out.
    bool passeMuet(Slot& slot, bool secondes)
    {
        if (slot.glisse || sectionState[slot.premiere].y1 != 0.0)
            return false;
        return passeMuetAuRepos(slot, secondes);
    }
    bool passeMuetAuRepos(Slot& slot, bool secondes);
    void milieuBloc(Bloc& bloc);
    void finBloc(const Bloc& bloc);
    // The same slot's fixed sections (one, or two in cascade) of two
    // filters, two lanes at a time.
    static void deuxFixesEnParallele(CFiltre& a, Slot& sa, CFiltre& b, Slot& sb, bool secondes, int n);
    // Runs the slot of both filters, in parallel where both can.
    static void sectionsDeux(CFiltre& a, Bloc& ba, Slot& sa, CFiltre& b, Bloc& bb, Slot& sb);
    bool traiteSlot(int premiere, int seconde, bool glisse, bool secondes, const float* x, float* out, int n,
                    bool calme);
    void reinitialiseSiNonFini(float* out, int n);
    void flushSections(int premiere, int derniere);

    // Section designs.
    void concoitSurechantillonne(float frequency, float q, float q2, float gain, CodeConception code,
                                 SectionBiquad& s);
    void concoit(float frequency, float q, float q2, float gain, CodeConception code, SectionBiquad& s);
    void concoitCode(SectionBiquad& s);
    void concoitCode2(SectionBiquad& s);
    void concoitCode3(SectionBiquad& s);
    void concoitCode4(SectionBiquad& s);
    void concoitCode5(SectionBiquad& s);
    void concoitCodes6a9(SectionBiquad& s);
    void concoitCodes10et13a15(SectionBiquad& s);
    void concoitCode11(SectionBiquad& s);
    void concoitCode12(SectionBiquad& s);
    void concoitClocheNyquist(SectionBiquad& s, bool inverse);
    float prechauffe(float frequency) const;
    float frequenceLimitee(float frequency) const;
    void bilineaire(SectionBiquad& s) const;
    static void normalise(SectionBiquad& s);

    // Correction.
    // Loads the reference and 1x sets; false (and no kernel) when the
    // correction does not apply.
    bool initialiseCorrection(CodeConception codeReference, CodeConception code1x,
                              bool tableDisponible = true);
    void corrigeType2();
    void corrigeType6();
    void corrigeType7();
    void corrigeType10(TypeFiltre type);
    void corrigeType12();
    void corrigeClocheAigu();
    void indiceFrequence(const TableCorrection& t);
    void indiceQ(const TableCorrection& t);
    void indiceGain(const TableCorrection& t, float decalage);
    void interpoleTable1D(const TableCorrection& t);
    void interpoleTable2D(const TableCorrection& t);
    void interpoleTable3D(const TableCorrection& t);
    void interpoleTable(const TableCorrection& t, int axes, bool frequenceRelative);

    // FIR construction.
    void calculeSincFenetre(float* buffer, float delay, int length);
    void calculeFenetre(float width);
    void reponse1xSections();
    void reponseSurechantillonnee();
    static void nettoieDenormal(float* buffer, int n);

    float glideCoefficient = 0.0f;
    float sampleRate = 0.0f;
    float samplesPerMs = 0.0f;
    float samplePeriod = 0.0f;
    int blockSize = 0;
    float rateRatio = 1.0f;
    float bandPassScaleA = 1.0f;
    float bandPassScaleB = 1.0f;
    bool correctionOn = false;
    bool design1xOn = false;
    bool sectionsAOn = false;
    bool sectionsAActive = false;
    TypeFiltre typeTarget = TypeFiltre::PasseBas2;
    TypeFiltre typeInUse = TypeFiltre::PasseBas2;
    bool typeChanged = false;
    float qTarget = 0.7f;
    float qInUse = 0.7f;
    float frequencyTarget = 1000.0f;
    float frequencyInUse = 1000.0f;
    float gainTarget = 1.0f;
    float gainInUse = 1.0f;
    bool designOn = true;
    bool actif = true;

    float correctedQ = 0.7f;
    float correctedQ2 = 0.7f;
    float correctedFrequency = 1000.0f;
    float correctedGain = 1.0f;
    CodeConception designCode1x = CodeConception::PlateauAigu;
    float referenceQ = 0.7f;
    float referenceQ2 = 0.7f;
    float referenceFrequency = 1000.0f;
    float referenceGain = 1.0f;
    CodeConception referenceCode = CodeConception::PlateauAigu;
    ParametresConception conception{};

    int quietBlocksA = 0;
    int quietBlocksFir = 0;
    int quietBlocksB = 0;

    int frequencyIndex = 0;
    int qIndex = 0;
    int gainIndex = 0;
    float frequencyFraction = 0.0f;
    float qFraction = 0.0f;
    float gainFraction = 0.0f;
    float sincDelay = 0.5f;

    Etat sectionState[4]{};
    Coefs currentCoefs[4]{};
    Coefs targetCoefs[4]{};
    SectionBiquad designRecords[10]{};

    bool slotBDesigned = false;
    bool secondSectionsDesigned = false;
    bool slotBInUse = false;
    bool secondSectionsInUse = false;

    float outputGainTarget = 1.0f;
    float outputGain = 1.0f;
    float outputScale = 1.0f;
    float gainCentre = 0.0f;

    int firCapacity = 50;
    int firLength = 0;
    int firLengthInUse = 0;
    int sincLengthIndex = 18;
    int sincLength = 0;
    float taperWidth = 0.0f;

    float* reponse1x = nullptr;
    float* reponseReference = nullptr;
    float* sincFenetre = nullptr;
    float* noyauxFir[2] = {nullptr, nullptr};
    int kernelSelect = 0;
    float* kernelInUse = nullptr;
    float* kernelPrevious = nullptr;
    float crossfade = 1.0f;
    float crossfadeRest = 0.0f;
    float* fenetreFir = nullptr;

    int designState = 0;

    float* inputRing = nullptr;
    int ringWrite = 0;
    int ringMirrorWrite = 0;
    int ringHalf = 0;

    // The last type asked for that designs sections, and whether a design
    // has been made since prepare: a filter whose first type is the
    // no-redesign one designs that type instead of staying unset.
    TypeFiltre typeConcevable = TypeFiltre::PasseBas2;
    bool conceptionFaite = false;

    const TablesCorrectionFiltre* tables = &tablesCorrectionFiltre;
};
