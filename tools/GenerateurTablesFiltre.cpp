// Fits the correction tables of the second-order low-pass, the shelves and
// the bell, writes them as a C++ source and reports how close the fit came:
// the worst error in dB at the table points and in the middle of every cell.
//
//   tarvo-tables-filtre <output.cpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/AjusteurTablesFiltre.h"

namespace
{
struct Pire
{
    double erreur = 0.0;
    float f = 0, q = 0, g = 0, ou = 0;
};

// Worst errors over the whole table, and over the settings the controls of
// the product reach (the voice low-pass: 200 Hz to 20 kHz, Q 0.05 to 4; the
// shelves: 200 Hz to 20 kHz, Q 0.3 to 2).
void rapporte(AjusteurTablesFiltre& a, AjusteurTablesFiltre::Table t, const char* nom, bool atteints,
              bool detail)
{
    const TableCorrection& fo = AjusteurTablesFiltre::forme(t);
    const TypeFiltre type = t == AjusteurTablesFiltre::PasseBas2 ? TypeFiltre::PasseBas2
                            : t == AjusteurTablesFiltre::Plateau ? TypeFiltre::PlateauAigu
                                                                 : TypeFiltre::Cloche;
    const int nG = fo.nombreGains > 0 ? fo.nombreGains : 1;
    Pire surPoints, auMilieu;
    auto note = [&](Pire& p, float f, float q, float g)
    {
        const AjusteurTablesFiltre::Erreur e = a.erreur(type, f, q, g);
        if (e.maximum > p.erreur)
            p = Pire{e.maximum, f, q, g, static_cast<float>(e.frequence)};
    };
    for (int fi = 0; fi < fo.nombreFrequences; ++fi)
        for (int qi = 0; qi < fo.nombreQ; ++qi)
            for (int gi = 0; gi < nG; ++gi)
            {
                const float f = fo.axeFrequences[fi], q = fo.axeQ[qi];
                const float g = fo.nombreGains > 0 ? static_cast<float>(-30 + 2 * gi) : 0.0f;
                // Q points below 0.05 are beyond every control.
                if (type == TypeFiltre::PasseBas2 && q < 0.05f)
                    continue;
                if (atteints && (f < 200.0f || (type == TypeFiltre::PasseBas2 && q > 4.0f)))
                    continue;
                if (detail)
                {
                    const AjusteurTablesFiltre::Erreur e = a.erreur(type, f, q, g);
                    const float fm = fi + 1 < fo.nombreFrequences ? 0.5f * (f + fo.axeFrequences[fi + 1]) : f;
                    const AjusteurTablesFiltre::Erreur m = a.erreur(type, fm, q, g);
                    if (e.maximum > 1.0 || m.maximum > 1.0)
                        std::printf(
                            "  %.0f Hz Q %.2f %.0f dB: %.2f dB at %.0f Hz; %.2f dB at %.0f Hz half way up\n",
                            f, q, g, e.maximum, e.frequence, m.maximum, m.frequence);
                }
                note(surPoints, f, q, g);
                const float fm = fi + 1 < fo.nombreFrequences ? 0.5f * (f + fo.axeFrequences[fi + 1]) : f;
                const float qm = qi + 1 < fo.nombreQ ? 0.5f * (q + fo.axeQ[qi + 1]) : q;
                const float gm = fo.nombreGains > 0 && gi + 1 < nG ? g + 1.0f : g;
                note(auMilieu, fm, q, g);
                note(auMilieu, f, qm, g);
                note(auMilieu, fm, qm, gm);
                if (fo.nombreGains > 0)
                    note(auMilieu, f, q, gm);
            }
    std::printf("%s%s: worst %.2f dB at the points (%.0f Hz, Q %.2f, %.0f dB; at %.0f Hz), "
                "%.2f dB between them (%.0f Hz, Q %.3f, %.0f dB; at %.0f Hz)\n",
                nom, atteints ? " (settings the controls reach)" : "", surPoints.erreur, surPoints.f,
                surPoints.q, surPoints.g, surPoints.ou, auMilieu.erreur, auMilieu.f, auMilieu.q, auMilieu.g,
                auMilieu.ou);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <output.cpp>\n", argv[0]);
        return 2;
    }
    // --detail lists the points off by more than 1 dB; --table=K fits only
    // table K (0, 1, 2), for trials.
    bool detail = false;
    int seule = -1;
    for (int i = 2; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--detail") == 0)
            detail = true;
        else if (std::strncmp(argv[i], "--table=", 8) == 0)
            seule = std::atoi(argv[i] + 8);
    }
    AjusteurTablesFiltre a;
    const struct
    {
        AjusteurTablesFiltre::Table t;
        const char* nom;
    } tables[] = {{AjusteurTablesFiltre::PasseBas2, "TablePasseBas2"},
                  {AjusteurTablesFiltre::Plateau, "TablePlateau"},
                  {AjusteurTablesFiltre::Cloche, "TableCloche"}};
    for (const auto& t : tables)
    {
        if (seule >= 0 && seule != static_cast<int>(t.t))
            continue;
        std::fprintf(stderr, "fitting %s\n", t.nom);
        a.ajusteTout(t.t, true);
        if (t.t != AjusteurTablesFiltre::Cloche)
            a.affineTout(t.t, true);
    }
    if (!a.ecritSource(argv[1]))
    {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    for (const auto& t : tables)
    {
        if (seule >= 0 && seule != static_cast<int>(t.t))
            continue;
        rapporte(a, t.t, t.nom, false, false);
        rapporte(a, t.t, t.nom, true, detail);
    }
    return 0;
}
