#pragma once

// Correction data for the filter types whose plain bilinear design drifts
// near half the sample rate. Every table has a frequency axis (Hz at
// 44100 Hz, scaled with the rate), optionally a Q axis and a gain axis of
// 2 dB steps centred on 0 dB, and nine arrays indexed by the same point
// (frequency slowest, gain fastest).
struct TableCorrection
{
    int nombreFrequences;
    const float* axeFrequences;
    // 0 and null for a table without a Q axis.
    int nombreQ;
    const float* axeQ;
    // 0 for a table without a gain axis; otherwise the points run from
    // -(nombreGains - 1) dB to +(nombreGains - 1) dB in 2 dB steps.
    int nombreGains;

    const int* longueurFir;
    const float* retardSinc;
    const int* indiceLongueurSinc;
    const float* largeurFenetre;
    // 0 keeps the type's own design code, 1 switches the plain design off,
    // any other value replaces the design code.
    const int* codeConception;
    // One- and two-axis tables: frequency, gain, second Q, Q.
    // Three-axis tables: frequency, Q, gain, output scale.
    const float* parametres[4];
};

// The tables a filter reads, by type. A missing table means the type is
// designed plainly.
struct TablesCorrectionFiltre
{
    const TableCorrection* passeHaut1;
    const TableCorrection* passeBas1;
    const TableCorrection* passeBas2;
    const TableCorrection* plateau;
    const TableCorrection* cloche;
};

// Peaking filters above 20 kHz (at 44100 Hz) take their reference bell and
// kernel parameters from these rows, over a gain axis of ten points.
struct LignesClocheAigu
{
    static constexpr int nombre = 10;
    float gain[nombre];
    float frequenceReference[nombre];
    float qReference[nombre];
    float gainReference[nombre];
    float retardSinc[nombre];
    float longueurFir[nombre];
    float echelleSortie[nombre];
};

// Sinc lengths by index; the last six entries are 0.
extern const int TableLongueursNoyau[20];

extern const TableCorrection TablePasseHaut1;
extern const TableCorrection TablePasseBas1;
// Fitted by tools/GenerateurTablesFiltre (TablesCorrectionFiltreAjustees.cpp).
extern const TableCorrection TablePasseBas2;
extern const TableCorrection TablePlateau;
extern const TableCorrection TableCloche;
extern const LignesClocheAigu lignesClocheAigu;

// The set a filter uses unless it is given another one.
extern const TablesCorrectionFiltre tablesCorrectionFiltre;
