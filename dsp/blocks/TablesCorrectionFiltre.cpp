/*
 * Supplies constant correction data: rows by frequency for the first-order high-pass and low-pass
 * filters, rows by gain for very high bells, a shared list of sinc lengths, and a set that points
 * at the tables by filter type. The rows of a table are parallel, so one point index reads the
 * same position in each. The header has to be included here, because its extern declarations give
 * these objects external linkage, which C++ otherwise withholds from const objects at namespace
 * scope.
 */
#include "dsp/blocks/TablesCorrectionFiltre.h"

// Indices 0 to 13 name the usable lengths. The correction tables store the index, not the length,
// so index 8 means 81.
const int TableLongueursNoyau[20] = {5,   11,  21,  31,  41, 51, 61, 71, 81, 91,
                                     101, 201, 301, 401, 0,  0,  0,  0,  0,  0};

namespace
{
// First-order high-pass: a short FIR from 1 kHz up; from 6 kHz the FIR
// alone carries the response.
const float axePasseHaut1[16] = {20,   40,   80,   160,  300,  500,  1000, 2000,
                                 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
// At the 6000 Hz point, index 11, the rows read: FIR length 10, delay 0.532, sinc index 8, window
// width 0.5, code 1.
const int firPasseHaut1[16] = {0, 0, 0, 0, 0, 0, 2, 5, 5, 10, 10, 10, 10, 10, 10, 10};
const float retardPasseHaut1[16] = {0.5f,   0.5f,   0.5f,   0.5f,   0.5f,   0.452f, 0.474f, 0.483f,
                                    0.491f, 0.516f, 0.525f, 0.532f, 0.539f, 0.544f, 0.55f,  0.556f};
const int sincPasseHaut1[16] = {0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
const float fenetrePasseHaut1[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
const int codePasseHaut1[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1};
const float zeroPasseHaut1[16] = {0};

// First-order low-pass: replaced by a high shelf with tabulated corner,
// gain and Qs; no FIR.
const float axePasseBas1[24] = {20,    100,   200,   500,   1000,  2000,  3000,  4000,
                                5000,  6000,  7000,  8000,  9000,  10000, 11000, 12000,
                                13000, 14000, 15000, 16000, 17000, 18000, 19000, 20000};
// Serves twice: as FIR length 0, and as sinc index 0, which is the first entry of
// TableLongueursNoyau, 5.
const int zeroEntiersPasseBas1[24] = {0};
const float zeroPasseBas1[24] = {0};
const float retardPasseBas1[24] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
                                   0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
const int codePasseBas1[24] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
const float frequencePasseBas1[24] = {200,   1000,  3000,  3500,  5000,  10000, 11000, 12000,
                                      13000, 13000, 13500, 13500, 13500, 14000, 14000, 15000,
                                      15000, 15000, 15000, 15000, 15000, 15000, 15000, 15000};
const float gainPasseBas1[24] = {-60,    -47,   -41,    -33,   -27,   -21,   -17.5f, -15.3f,
                                 -13.5f, -12,   -10.3f, -9.4f, -8.6f, -7.8f, -7.2f,  -6.5f,
                                 -5.9f,  -5.6f, -5.1f,  -4.8f, -4.3f, -3.9f, -3.8f,  -3.2f};
const float q2PasseBas1[24] = {0.30f, 0.45f, 0.45f, 0.45f, 0.43f, 0.40f, 0.40f, 0.40f,
                               0.40f, 0.40f, 0.40f, 0.40f, 0.40f, 0.40f, 0.40f, 0.40f,
                               0.40f, 0.40f, 0.41f, 0.41f, 0.41f, 0.41f, 0.41f, 0.41f};
const float qPasseBas1[24] = {0.10f, 0.10f, 0.07f, 0.14f, 0.18f, 0.16f, 0.20f, 0.23f,
                              0.25f, 0.28f, 0.30f, 0.32f, 0.34f, 0.34f, 0.36f, 0.34f,
                              0.35f, 0.37f, 0.38f, 0.39f, 0.39f, 0.39f, 0.40f, 0.40f};
} // namespace

const TableCorrection TablePasseHaut1 = {
    16,
    axePasseHaut1,
    0,
    nullptr,
    0,
    firPasseHaut1,
    retardPasseHaut1,
    sincPasseHaut1,
    fenetrePasseHaut1,
    codePasseHaut1,
    {zeroPasseHaut1, zeroPasseHaut1, zeroPasseHaut1, zeroPasseHaut1},
};

// The braces fill the fields by position. Without a Q or gain axis, the point index is the
// frequency index alone. In the last group the second Q comes before Q.
const TableCorrection TablePasseBas1 = {
    24,
    axePasseBas1,
    0,
    nullptr,
    0,
    zeroEntiersPasseBas1,
    retardPasseBas1,
    zeroEntiersPasseBas1,
    zeroPasseBas1,
    codePasseBas1,
    {frequencePasseBas1, gainPasseBas1, q2PasseBas1, qPasseBas1},
};

// Rows follow the field order of LignesClocheAigu. The gain axis is uneven: -0.01 sits beside 0,
// which confines the change between cut and boost settings to a 0.01 dB gap, where Q goes from 10
// to 0.35 and the FIR length from 44 to 24.
const LignesClocheAigu lignesClocheAigu = {
    {-15.0f, -10.0f, -5.0f, -2.0f, -0.0099999998f, 0.0f, 2.0f, 5.0f, 10.0f, 15.0f},
    {25000, 30000, 30000, 25000, 30000, 50000, 50000, 45000, 40000, 30000},
    {5, 8, 10, 12, 10, 0.35f, 0.35f, 0.35f, 0.38f, 0.875f},
    {-40, -38, -31, -23, 0, 0, 10, 15, 20, 30},
    {0.44419998f, 0.38619998f, 0.39500001f, 0.44694999f, 0.49999499f, 0.5f, 0.55114996f, 0.55720001f,
     0.55544996f, 0.55510002f},
    {44, 44, 44, 44, 44, 24, 24, 24, 24, 24},
    {1.0032750f, 1.0088578f, 1.0169700f, 1.0176769f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
};

// Holds addresses only, in the field order of the struct, so it is constant-initialised before any
// code runs.
const TablesCorrectionFiltre tablesCorrectionFiltre = {
    &TablePasseHaut1, &TablePasseBas1, &TablePasseBas2, &TablePlateau, &TableCloche,
};
