#pragma once

#include <string>
#include <utility>
#include <vector>

#include "dsp/blocks/CFiltre.h"
#include "dsp/blocks/TablesCorrectionFiltre.h"

// The correction tables hold design codes by number.
constexpr int numeroCode(CodeConception code)
{
    return static_cast<int>(code);
}

// Fits the correction tables of the second-order low-pass (type 7), the
// shelves (types 10 and 11) and the bell (type 12): for every table point,
// the corrected 1x design and FIR kernel that bring the filter closest to
// its target over the audio band at 44.1 kHz (the tables scale with the
// rate). The designs are made by CFiltre itself, so what is fitted is what
// the filter plays.
//
// Points are fitted one by one in array order. A point's fit reads the
// points before it as they stand and the points after it at their
// provisional values, which depend on their position only: refitting a
// point in that context gives the same entries again.
class AjusteurTablesFiltre
{
public:
    enum Table
    {
        PasseBas2 = 0,
        Plateau = 1,
        Cloche = 2
    };

    // The nine entries of one point.
    struct Point
    {
        int longueurFir;
        float retardSinc;
        int indiceLongueurSinc;
        float largeurFenetre;
        int codeConception;
        float parametres[4];
        bool operator==(const Point& o) const;
    };

    // Worst error of a filter against its target over the band, in dB.
    struct Erreur
    {
        double maximum = 0.0;
        double frequence = 0.0;
        bool valide = true;
    };

    AjusteurTablesFiltre();
    ~AjusteurTablesFiltre();
    AjusteurTablesFiltre(const AjusteurTablesFiltre&) = delete;
    AjusteurTablesFiltre& operator=(const AjusteurTablesFiltre&) = delete;

    static int nombrePoints(Table t);
    static const TableCorrection& forme(Table t);

    // Every point at its provisional value.
    void reinitialise(Table t);
    // Copies entries of a table of the same shape.
    void charge(Table t, const TableCorrection& source);
    // Sets every point after index back to its provisional value.
    void provisoiresApres(Table t, int index);

    Point point(Table t, int index) const;
    void setPoint(Table t, int index, const Point& p);

    // Worst error of a point's entries over the point and the midpoints its
    // fit looks at, in the current context.
    double evalue(Table t, int index, const Point& p);

    // Fits one point in the context described above and stores it.
    Point ajuste(Table t, int index);
    // Fits every point of a table in order; progress goes to the log.
    void ajusteTout(Table t, bool journal);

    // Polishes a fitted table. The point-by-point fit sees only the
    // neighbours fitted before it, so the cells between points come out
    // uneven; the polish moves one free entry of one point at a time, in a
    // fixed order, while that lowers the error over a grid of settings in
    // the cells around the point. Sweeps repeat until none moves, so every
    // point of the result is left as it is by affine().
    // Returns the number of sweeps.
    int affineTout(Table t, bool journal);
    // One point's moves in the table as it stands; stores and returns the
    // point.
    Point affine(Table t, int index);
    // What the polish lowers: the errors over the settings around a point,
    // each weighted steeply above 1.5 dB, summed.
    double potentiel(Table t, int index);

    // Error of the filter as the current tables realise it at 44.1 kHz.
    Erreur erreur(TypeFiltre type, float frequency, float q, float gain);
    // The table as it stands, for a filter to read.
    const TablesCorrectionFiltre* tables() const { return &jeu; }

    // Writes the three tables as a C++ source.
    bool ecritSource(const std::string& chemin) const;

private:
    struct Travail
    {
        std::vector<int> fir, sinc, code;
        std::vector<float> retard, fenetre, p[4];
        TableCorrection table{};
    };

    int nombreQ(Table t) const;
    int nombreGains(Table t) const;
    void coordonnees(Table t, int index, int& fi, int& qi, int& gi) const;
    int indice(Table t, int fi, int qi, int gi) const;
    Point provisoire(Table t, int index) const;
    bool donne(Table t, int index, Point& p) const;
    bool fixe(Table t, int index) const;
    int codePlateau(int fi, int qi, int gi) const;
    bool firExigePlateau(int fi, int qi, int gi) const;
    bool refuse(Table t, const Point& p) const;
    bool gardeCoinPasseBas2(int fi, int qi) const;
    bool lignePasseBas2(int fi, int qi, Point& p) const;

    // Worst error over the point and the midpoints toward its neighbours
    // that are already final.
    double score(Table t, int index, const Point& p);
    double scoreA(TypeFiltre type, float f, float q, float g);

    Point ajustePasseBas2(int index);
    Point ajustePlateau(int index);
    Point ajusteCloche(int index);
    Point chercheFir(Table t, int index, Point base, double cible, double& meilleur);
    double chercheRetard(Table t, int index, Point& p);

    bool concoit(TypeFiltre type, float frequency, float q, float gain);
    // The settings the polish weighs around a point: sub-steps of its
    // cells.
    void reglagesAutour(Table t, int index, std::vector<float>& reglages) const;
    // The weighted sum and the worst of the errors over those settings.
    std::pair<double, double> erreursAutour(Table t, int index);

    CFiltre filtre;
    Travail travail[3];
    TablesCorrectionFiltre jeu{};
    std::vector<double> grille;
    bool pointEnCours = false;
};
