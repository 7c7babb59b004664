#include "tools/AjusteurTablesFiltre.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
using cplx = std::complex<double>;
constexpr double pi = 3.141592653589793;
constexpr float rythme = 44100.0f;

// Axes of the three tables (Hz at 44.1 kHz, Q, and 2 dB gain steps).
const float axeFPasseBas2[24] = {20,    100,   200,   500,   1000,  2000,  3000,  4000,
                                 5000,  6000,  7000,  8000,  9000,  10000, 11000, 12000,
                                 13000, 14000, 15000, 16000, 17000, 18000, 19000, 20000};
const float axeQPasseBas2[15] = {0.01f, 0.05f, 0.1f, 0.3f,  0.5f,  0.7f,  1.0f, 2.0f,
                                 4.0f,  6.0f,  9.0f, 12.0f, 20.0f, 30.0f, 40.0f};
const float axeFPlateau[21] = {20,   100,  200,   300,   500,   700,   1000,  1400,  2000,  3000, 4000,
                               5000, 7000, 10000, 12000, 14000, 16000, 17000, 18000, 19000, 20000};
const float axeQPlateau[6] = {0.3f, 0.5f, 0.7f, 1.0f, 1.4f, 2.0f};
const float axeQCloche[12] = {0.05f, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 1.0f, 1.4f, 2.0f, 3.0f, 5.0f, 7.0f};
constexpr int gainsPlateau = 31;

const TableCorrection formes[3] = {
    {24, axeFPasseBas2, 15, axeQPasseBas2, 0, nullptr, nullptr, nullptr, nullptr, nullptr, {}},
    {21, axeFPlateau, 6, axeQPlateau, gainsPlateau, nullptr, nullptr, nullptr, nullptr, nullptr, {}},
    {21, axeFPlateau, 12, axeQCloche, gainsPlateau, nullptr, nullptr, nullptr, nullptr, nullptr, {}},
};

// Rows of the low-pass table that are part of the product (1000 Hz and
// 9000 Hz), and the row of the shelf table at 12 kHz, Q 1.
constexpr int indiceF1000 = 4;
constexpr int indiceF9000 = 12;
const float bas1000Frequence[4] = {80, 400, 800, 1000};
const float bas1000Gain[4] = {-68, -56, -54, -54};
const float bas1000Q2[4] = {0.18f, 0.30f, 0.40f, 0.41f};
const float bas1000Q[4] = {0.16f, 0.12f, 0.12f, 0.30f};
const float bas9000Frequence[8] = {600, 1300, 2500, 6000, 8600, 7000, 8000, 8800};
const float bas9000Gain[8] = {-48, -34, -28, -19.5f, -17, -16, -16, -14};
const float bas9000Q[15] = {0.15f, 0.31f, 0.31f, 0.39f, 0.43f, 0.61f, 0.76f, 1.5f,
                            3.0f,  4.2f,  6.2f,  9.0f,  14.0f, 22.0f, 28.0f};
constexpr int indicePlateau1000 = 6;
constexpr int indicePlateau12000 = 14;
constexpr int indiceQPlateau1 = 3;
const int plateau12000Fir[11] = {22, 20, 17, 14, 11, 10, 11, 14, 17, 20, 22};
const float plateau12000Retard[11] = {0.282f, 0.500f, 0.396f, 0.428f, 0.462f, 0.500f,
                                      0.538f, 0.578f, 0.624f, 0.672f, 0.718f};

// Bounds of the fitted entries.
constexpr float frequenceMaxPasseBas2 = 18500.0f;
constexpr float gainMinPasseBas2 = -102.0f;
constexpr float gainMaxPasseBas2 = -0.3f;
constexpr float q2MinPasseBas2 = 0.18f;
constexpr float q2MaxPasseBas2 = 0.46f;
constexpr float qMaxPasseBas2 = 40.0f;
constexpr float qMinimalPasseBas2 = 0.05f;
constexpr float retardMin = 0.168f;
constexpr float retardMax = 0.832f;
constexpr int firMax = 40;
constexpr float qMaxCloche = 13.98f;

// Lowest frequencies of the points with kernels.
constexpr float frequenceFirPlateau = 2000.0f;
constexpr float frequenceFirCloche = 5000.0f;

// The kernels use the 201-point sinc; points without a kernel index 0.
constexpr int indiceSincNoyau = 11;
// Kernels from this length up may choose their taper.
constexpr int longueurFenetreLibre = 20;

// The low-pass is compared with its analog target down to this level:
// below it, any response passes.
constexpr double plancherPasseBas = -80.0;

// A point is good enough at this worst error (dB); the searches stop
// there and take the shortest kernel that reaches it.
constexpr double ciblePlateau = 0.3;
constexpr double cibleCloche = 0.5;
// Beyond this error a shelf's corner is retuned as well.
constexpr double seuilRetouche = 1.0;

double dB(double v)
{
    return 20.0 * std::log10(std::max(v, 1e-30));
}

float quantifie(double v, double pas)
{
    return static_cast<float>(std::round(v / pas) * pas);
}

// Four significant digits, for Qs and corners spread over decades.
float quantifieRelatif(double v)
{
    if (v <= 0.0)
        return 0.0f;
    const double e = std::pow(10.0, std::floor(std::log10(v)) - 3.0);
    return static_cast<float>(std::round(v / e) * e);
}

cplx biquad(const double* c, cplx z1)
{
    return (c[2] + c[3] * z1 + c[4] * z1 * z1) / (1.0 + c[0] * z1 + c[1] * z1 * z1);
}

cplx biquad(const SectionBiquad& s, cplx z1)
{
    return (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 + s.a1 * z1 + s.a2 * z1 * z1);
}

// Nelder-Mead on a few variables; deterministic.
template <typename F>
std::vector<double> neldermead(F f, std::vector<double> x0, const std::vector<double>& pas, int iterations,
                               double& meilleur)
{
    const size_t n = x0.size();
    std::vector<std::vector<double>> p(n + 1, x0);
    std::vector<double> v(n + 1);
    for (size_t i = 0; i < n; ++i)
        p[i + 1][i] += pas[i];
    for (size_t i = 0; i <= n; ++i)
        v[i] = f(p[i]);
    for (int it = 0; it < iterations; ++it)
    {
        std::vector<size_t> o(n + 1);
        for (size_t i = 0; i <= n; ++i)
            o[i] = i;
        std::stable_sort(o.begin(), o.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
        std::vector<std::vector<double>> pp(n + 1);
        std::vector<double> vv(n + 1);
        for (size_t i = 0; i <= n; ++i)
        {
            pp[i] = p[o[i]];
            vv[i] = v[o[i]];
        }
        p = pp;
        v = vv;
        if (v[n] - v[0] < 1e-7)
            break;
        std::vector<double> c(n, 0.0);
        for (size_t i = 0; i < n; ++i)
            for (size_t k = 0; k < n; ++k)
                c[k] += p[i][k] / static_cast<double>(n);
        auto point = [&](double t)
        {
            std::vector<double> r(n);
            for (size_t k = 0; k < n; ++k)
                r[k] = c[k] + t * (p[n][k] - c[k]);
            return r;
        };
        const std::vector<double> xr = point(-1.0);
        const double fr = f(xr);
        if (fr < v[0])
        {
            const std::vector<double> xe = point(-2.0);
            const double fe = f(xe);
            if (fe < fr)
            {
                p[n] = xe;
                v[n] = fe;
            }
            else
            {
                p[n] = xr;
                v[n] = fr;
            }
        }
        else if (fr < v[n - 1])
        {
            p[n] = xr;
            v[n] = fr;
        }
        else
        {
            const std::vector<double> xc = fr < v[n] ? point(-0.5) : point(0.5);
            const double fc = f(xc);
            if (fc < std::min(fr, v[n]))
            {
                p[n] = xc;
                v[n] = fc;
            }
            else
            {
                for (size_t i = 1; i <= n; ++i)
                {
                    for (size_t k = 0; k < n; ++k)
                        p[i][k] = p[0][k] + 0.5 * (p[i][k] - p[0][k]);
                    v[i] = f(p[i]);
                }
            }
        }
    }
    size_t b = 0;
    for (size_t i = 1; i <= n; ++i)
        if (v[i] < v[b])
            b = i;
    meilleur = v[b];
    return p[b];
}
} // namespace

bool AjusteurTablesFiltre::Point::operator==(const Point& o) const
{
    return longueurFir == o.longueurFir && retardSinc == o.retardSinc &&
           indiceLongueurSinc == o.indiceLongueurSinc && largeurFenetre == o.largeurFenetre &&
           codeConception == o.codeConception && parametres[0] == o.parametres[0] &&
           parametres[1] == o.parametres[1] && parametres[2] == o.parametres[2] &&
           parametres[3] == o.parametres[3];
}

AjusteurTablesFiltre::AjusteurTablesFiltre()
{
    filtre.prepare(rythme, 44);
    filtre.setCorrection(1);
    for (int t = 0; t < 3; ++t)
    {
        const Table table = static_cast<Table>(t);
        Travail& w = travail[t];
        const size_t n = static_cast<size_t>(nombrePoints(table));
        w.fir.assign(n, 0);
        w.sinc.assign(n, 0);
        w.code.assign(n, 0);
        w.retard.assign(n, 0.5f);
        w.fenetre.assign(n, 0.0f);
        for (auto& p : w.p)
            p.assign(n, 0.0f);
        w.table = formes[t];
        w.table.longueurFir = w.fir.data();
        w.table.retardSinc = w.retard.data();
        w.table.indiceLongueurSinc = w.sinc.data();
        w.table.largeurFenetre = w.fenetre.data();
        w.table.codeConception = w.code.data();
        for (int k = 0; k < 4; ++k)
            w.table.parametres[k] = w.p[k].data();
        reinitialise(table);
    }
    jeu = TablesCorrectionFiltre{&TablePasseHaut1, &TablePasseBas1, &travail[0].table, &travail[1].table,
                                 &travail[2].table};
    filtre.setTablesCorrection(&jeu);

    // Log-spaced over the band, denser in the top octave where the
    // corrections matter.
    for (int i = 0; i < 60; ++i)
        grille.push_back(20.0 * std::pow(1000.0, i / 59.0));
    for (int i = 1; i < 40; ++i)
        grille.push_back(10000.0 + 250.0 * i);
    std::sort(grille.begin(), grille.end());
}

AjusteurTablesFiltre::~AjusteurTablesFiltre() = default;

int AjusteurTablesFiltre::nombrePoints(Table t)
{
    const TableCorrection& f = formes[t];
    return f.nombreFrequences * f.nombreQ * std::max(f.nombreGains, 1);
}

const TableCorrection& AjusteurTablesFiltre::forme(Table t)
{
    return formes[t];
}

int AjusteurTablesFiltre::nombreQ(Table t) const
{
    return formes[t].nombreQ;
}

int AjusteurTablesFiltre::nombreGains(Table t) const
{
    return std::max(formes[t].nombreGains, 1);
}

void AjusteurTablesFiltre::coordonnees(Table t, int index, int& fi, int& qi, int& gi) const
{
    const int nG = nombreGains(t), nQ = nombreQ(t);
    gi = index % nG;
    qi = (index / nG) % nQ;
    fi = index / (nG * nQ);
}

int AjusteurTablesFiltre::indice(Table t, int fi, int qi, int gi) const
{
    return (fi * nombreQ(t) + qi) * nombreGains(t) + gi;
}

AjusteurTablesFiltre::Point AjusteurTablesFiltre::point(Table t, int i) const
{
    const Travail& w = travail[t];
    const size_t k = static_cast<size_t>(i);
    return Point{w.fir[k],     w.retard[k], w.sinc[k],
                 w.fenetre[k], w.code[k],   {w.p[0][k], w.p[1][k], w.p[2][k], w.p[3][k]}};
}

void AjusteurTablesFiltre::setPoint(Table t, int i, const Point& p)
{
    Travail& w = travail[t];
    const size_t k = static_cast<size_t>(i);
    w.fir[k] = p.longueurFir;
    w.retard[k] = p.retardSinc;
    w.sinc[k] = p.indiceLongueurSinc;
    w.fenetre[k] = p.largeurFenetre;
    w.code[k] = p.codeConception;
    for (int j = 0; j < 4; ++j)
        w.p[j][k] = p.parametres[j];
}

void AjusteurTablesFiltre::reinitialise(Table t)
{
    provisoiresApres(t, -1);
}

void AjusteurTablesFiltre::provisoiresApres(Table t, int index)
{
    for (int i = index + 1; i < nombrePoints(t); ++i)
        setPoint(t, i, provisoire(t, i));
}

void AjusteurTablesFiltre::charge(Table t, const TableCorrection& s)
{
    for (int i = 0; i < nombrePoints(t); ++i)
    {
        const size_t k = static_cast<size_t>(i);
        setPoint(t, i,
                 Point{s.longueurFir[k],
                       s.retardSinc[k],
                       s.indiceLongueurSinc[k],
                       s.largeurFenetre[k],
                       s.codeConception[k],
                       {s.parametres[0][k], s.parametres[1][k], s.parametres[2][k], s.parametres[3][k]}});
    }
}

int AjusteurTablesFiltre::codePlateau(int fi, int qi, int gi) const
{
    const float f = axeFPlateau[fi];
    const int gain = -30 + 2 * gi;
    if (f >= 14000.0f)
        return numeroCode(CodeConception::AucuneSection);
    if (f >= 4000.0f && gain >= 0 && (qi != 5 || f >= 7000.0f))
        return numeroCode(CodeConception::AucuneSection);
    return numeroCode(CodeConception::PlateauAiguDeplace);
}

// A point must carry a kernel when a cell it opens at its frequency has a
// point that switches the plain design off: that cell would otherwise lose
// its shelf.
bool AjusteurTablesFiltre::firExigePlateau(int fi, int qi, int gi) const
{
    for (int f = fi; f <= std::min(fi + 1, 20); ++f)
        for (int q = std::max(qi - 1, 0); q <= std::min(qi + 1, 5); ++q)
            for (int g = std::max(gi - 1, 0); g <= std::min(gi + 1, 30); ++g)
                if (codePlateau(f, q, g) == numeroCode(CodeConception::AucuneSection))
                    return true;
    return false;
}

bool AjusteurTablesFiltre::donne(Table t, int index, Point& p) const
{
    int fi, qi, gi;
    coordonnees(t, index, fi, qi, gi);
    if (t == Plateau)
    {
        if (fi == indicePlateau1000)
        {
            p = Point{
                0, 0.5f, 0, 0.0f, numeroCode(CodeConception::PlateauAiguDeplace), {axeFPlateau[fi], 0, 0, 0}};
            return true;
        }
        if (fi == indicePlateau12000 && qi == indiceQPlateau1 && gi % 3 == 0)
        {
            const int k = gi / 3;
            p = Point{plateau12000Fir[k],
                      plateau12000Retard[k],
                      indiceSincNoyau,
                      0.8f,
                      gi < 15 ? numeroCode(CodeConception::PlateauAiguDeplace)
                              : numeroCode(CodeConception::AucuneSection),
                      {axeFPlateau[fi], 0, 0, 0}};
            return true;
        }
    }
    return false;
}

bool AjusteurTablesFiltre::fixe(Table t, int index) const
{
    Point p;
    if (t == PasseBas2)
    {
        int fi, qi, gi;
        coordonnees(t, index, fi, qi, gi);
        return lignePasseBas2(fi, qi, p);
    }
    return donne(t, index, p);
}

AjusteurTablesFiltre::Point AjusteurTablesFiltre::provisoire(Table t, int index) const
{
    Point p;
    if (donne(t, index, p))
        return p;
    int fi, qi, gi;
    coordonnees(t, index, fi, qi, gi);
    switch (t)
    {
    case PasseBas2:
    {
        if (lignePasseBas2(fi, qi, p))
            break;
        // The plain corner and Q, with the analog level near half the rate
        // as the floor.
        const double f = axeFPasseBas2[fi], q = axeQPasseBas2[qi];
        const double r = 20000.0 / f;
        const double niveau = -10.0 * std::log10((1 - r * r) * (1 - r * r) + r * r / (q * q));
        const float gain = quantifie(std::min(std::max(niveau, -100.0), -1.0), 0.01);
        p = Point{0,
                  0.5f,
                  0,
                  0.0f,
                  numeroCode(CodeConception::PlateauAigu),
                  {std::min(static_cast<float>(f), frequenceMaxPasseBas2), gain, 0.4f, axeQPasseBas2[qi]}};
        if (gardeCoinPasseBas2(fi, qi))
            p.parametres[0] = p.parametres[3] = 0.0f;
        break;
    }
    case Plateau:
        // A cell gets a kernel only when every entry at its lower frequency
        // asks for one: the points not fitted yet offer one from 2 kHz up,
        // so that a point's own kernel is seen at work.
        if (firExigePlateau(fi, qi, gi) || axeFPlateau[fi] >= frequenceFirPlateau)
            p = Point{20, 0.5f, indiceSincNoyau, 0.8f, codePlateau(fi, qi, gi), {0, 0, 0, 0}};
        else
            p = Point{0, 0.5f, 0, 0.0f, codePlateau(fi, qi, gi), {0, 0, 0, 0}};
        // Corners are tabulated at every point, most of them as the axis
        // value: a kept corner next to a retuned one would bend the corner
        // between them.
        p.parametres[0] = axeFPlateau[fi];
        break;
    default:
        if (axeFPlateau[fi] >= frequenceFirCloche)
            p = Point{20, 0.5f, indiceSincNoyau, 0.8f, numeroCode(CodeConception::Cloche), {0, 0, 0, 1.0f}};
        else
            p = Point{0, 0.5f, 0, 0.0f, numeroCode(CodeConception::Cloche), {0, 0, 0, 1.0f}};
        break;
    }
    return p;
}

bool AjusteurTablesFiltre::refuse(Table t, const Point& p) const
{
    if (t == PasseBas2)
        // A low-pass never becomes a flat or rising shelf, nor loses its
        // section.
        return !(p.parametres[1] < 0.0f && p.parametres[1] > -400.0f) ||
               p.codeConception != numeroCode(CodeConception::PlateauAigu);
    // A shelf without its section needs a kernel.
    if (p.codeConception == numeroCode(CodeConception::AucuneSection) && p.longueurFir <= 0)
        return true;
    // Short shelf kernels keep the one taper: the taps left flat are the
    // taper's share of the interpolated length, truncated, and where
    // neighbours differ in taper a short kernel would change its level at
    // every tap the truncation gains or loses.
    return t == Plateau && p.longueurFir > 0 && p.longueurFir < longueurFenetreLibre &&
           p.largeurFenetre != 0.8f;
}

bool AjusteurTablesFiltre::concoit(TypeFiltre type, float f, float q, float g)
{
    return filtre.concoitImmediatement(type, f, q, g);
}

AjusteurTablesFiltre::Erreur AjusteurTablesFiltre::erreur(TypeFiltre type, float f, float q, float g)
{
    Erreur e;
    if (!concoit(type, f, q, g))
    {
        e.valide = false;
        e.maximum = 1e9;
        return e;
    }
    const CFiltre::ReponseConcue concue = filtre.reponseConcue();
    const double* a = concue.coefsA;
    const bool sections = concue.sectionsA;
    if (sections && !(std::fabs(a[1]) < 1.0 && std::fabs(a[0]) < 1.0 + a[1]))
    {
        e.valide = false;
        e.maximum = 1e9;
        return e;
    }
    const int n = concue.longueurNoyau;
    const float* h = concue.noyau;
    const double echelle = concue.gainSortie;

    SectionBiquad reference = sectionIdentite();
    if (type != TypeFiltre::PasseBas2)
    {
        const CodeConception code = type == TypeFiltre::PlateauAigu    ? CodeConception::PlateauAiguDeplace
                                    : type == TypeFiltre::PlateauGrave ? CodeConception::PlateauGraveDeplace
                                                                       : CodeConception::Cloche;
        reference = filtre.sectionReference(f, q, g, code);
    }
    const double plancher = std::pow(10.0, plancherPasseBas / 20.0);
    for (const double v : grille)
    {
        const cplx z1 = std::polar(1.0, -2.0 * pi * v / rythme);
        cplx hd = sections ? biquad(a, z1) : cplx(1.0);
        cplx zk(1.0);
        for (int k = 0; k < n; ++k)
        {
            hd += static_cast<double>(h[k]) * zk;
            zk *= z1;
        }
        hd *= echelle;
        double cible, obtenu = std::abs(hd);
        if (type == TypeFiltre::PasseBas2)
        {
            const double r = v / f;
            cible = 1.0 / std::abs(cplx(1.0 - r * r, r / q));
            cible = std::max(cible, plancher);
            obtenu = std::max(obtenu, plancher);
        }
        else
        {
            cible = std::abs(biquad(reference, std::polar(1.0, -2.0 * pi * v / (4.0 * rythme))));
        }
        const double d = std::fabs(dB(obtenu) - dB(cible));
        if (!std::isfinite(d))
        {
            e.valide = false;
            e.maximum = 1e9;
            return e;
        }
        if (d > e.maximum)
        {
            e.maximum = d;
            e.frequence = v;
        }
    }
    return e;
}

double AjusteurTablesFiltre::scoreA(TypeFiltre type, float f, float q, float g)
{
    // Low-pass Qs below the lowest a control gives count only at their own
    // points, so that they do not pull the cells the controls reach.
    if (type == TypeFiltre::PasseBas2 && q < qMinimalPasseBas2 && !(q == axeQPasseBas2[0] && pointEnCours))
        return 0.0;
    return erreur(type, f, q, g).maximum;
}

double AjusteurTablesFiltre::score(Table t, int index, const Point& p)
{
    if (refuse(t, p))
        return 1e9;
    setPoint(t, index, p);
    int fi, qi, gi;
    coordonnees(t, index, fi, qi, gi);
    const TableCorrection& fo = formes[t];
    const TypeFiltre type = t == PasseBas2 ? TypeFiltre::PasseBas2
                            : t == Plateau ? TypeFiltre::PlateauAigu
                                           : TypeFiltre::Cloche;
    auto gainDe = [](int i) { return static_cast<float>(-30 + 2 * i); };
    const float f = fo.axeFrequences[fi], q = fo.axeQ[qi];
    const float g = t == PasseBas2 ? 0.0f : gainDe(gi);
    pointEnCours = true;
    double s = scoreA(type, f, q, g);
    pointEnCours = false;
    // Midpoints toward the neighbours that are final: earlier points and
    // the points the product fixes; and the middles of the cells that this
    // point closes, where every other corner is final.
    auto milieu = [&](int a, int b) { return 0.5f * (fo.axeFrequences[a] + fo.axeFrequences[b]); };
    if (fi > 0 && qi > 0)
        s = std::max(s, scoreA(type, milieu(fi, fi - 1), 0.5f * (q + fo.axeQ[qi - 1]), g));
    if (t != PasseBas2 && gi > 0)
    {
        const float gm = g - 1.0f;
        if (fi > 0)
            s = std::max(s, scoreA(type, milieu(fi, fi - 1), q, gm));
        if (qi > 0)
            s = std::max(s, scoreA(type, f, 0.5f * (q + fo.axeQ[qi - 1]), gm));
        if (fi > 0 && qi > 0)
            s = std::max(s, scoreA(type, milieu(fi, fi - 1), 0.5f * (q + fo.axeQ[qi - 1]), gm));
    }
    for (int d = -1; d <= 1; d += 2)
    {
        const int fn = fi + d;
        if (fn >= 0 && fn < fo.nombreFrequences)
        {
            const int j = indice(t, fn, qi, gi);
            if (j < index || fixe(t, j))
                s = std::max(s, scoreA(type, 0.5f * (f + fo.axeFrequences[fn]), q, g));
        }
        const int qn = qi + d;
        if (qn >= 0 && qn < fo.nombreQ)
        {
            const int j = indice(t, fi, qn, gi);
            if (j < index || fixe(t, j))
                s = std::max(s, scoreA(type, f, 0.5f * (q + fo.axeQ[qn]), g));
        }
        const int gn = gi + d;
        if (t != PasseBas2 && gn >= 0 && gn < nombreGains(t))
        {
            const int j = indice(t, fi, qi, gn);
            if (j < index || fixe(t, j))
                s = std::max(s, scoreA(type, f, q, 0.5f * (g + gainDe(gn))));
        }
    }
    return s;
}

double AjusteurTablesFiltre::evalue(Table t, int index, const Point& p)
{
    const Point garde = point(t, index);
    const double s = score(t, index, p);
    setPoint(t, index, garde);
    return s;
}

AjusteurTablesFiltre::Point AjusteurTablesFiltre::ajuste(Table t, int index)
{
    Point p;
    if (donne(t, index, p))
    {
        setPoint(t, index, p);
        return p;
    }
    switch (t)
    {
    case PasseBas2:
        p = ajustePasseBas2(index);
        break;
    case Plateau:
        p = ajustePlateau(index);
        break;
    default:
        p = ajusteCloche(index);
        break;
    }
    if (refuse(t, p))
    {
        std::fprintf(stderr, "refused point %d of table %d\n", index, static_cast<int>(t));
        std::abort();
    }
    setPoint(t, index, p);
    return p;
}

// Where the product's rows keep the corner and the Q in use, their
// neighbours below 9 kHz keep them too: a kept entry next to a tabulated one
// would bend the corner between them.
bool AjusteurTablesFiltre::gardeCoinPasseBas2(int fi, int qi) const
{
    return qi >= 4 && axeFPasseBas2[fi] <= 8000.0f;
}

// The rows of the product: 1000 Hz (the second Q free among 0.40 and 0.41
// from Q 0.5 up) and 9000 Hz (the second Q free).
bool AjusteurTablesFiltre::lignePasseBas2(int fi, int qi, Point& p) const
{
    if (fi != indiceF1000 && fi != indiceF9000)
        return false;
    p = Point{0, 0.5f, 0, 0.0f, numeroCode(CodeConception::PlateauAigu), {0, 0, 0.4f, 0}};
    if (fi == indiceF1000)
    {
        if (qi < 4)
        {
            p.parametres[0] = bas1000Frequence[qi];
            p.parametres[1] = bas1000Gain[qi];
            p.parametres[2] = bas1000Q2[qi];
            p.parametres[3] = bas1000Q[qi];
        }
        else
        {
            p.parametres[1] = -54.0f;
            p.parametres[2] = 0.40f;
        }
    }
    else
    {
        p.parametres[0] = qi < 8 ? bas9000Frequence[qi] : 0.0f;
        p.parametres[1] = qi < 8 ? bas9000Gain[qi] : -14.0f;
        p.parametres[3] = bas9000Q[qi];
    }
    return true;
}

AjusteurTablesFiltre::Point AjusteurTablesFiltre::ajustePasseBas2(int index)
{
    int fi, qi, gi;
    coordonnees(PasseBas2, index, fi, qi, gi);
    const float f = axeFPasseBas2[fi], q = axeQPasseBas2[qi];
    Point p = provisoire(PasseBas2, index);

    if (lignePasseBas2(fi, qi, p))
    {
        if (fi == indiceF1000 && qi < 4)
            return p;
        Point meilleur = p;
        double sMeilleur = 1e30;
        auto essaie = [&](float q2)
        {
            p.parametres[2] = q2;
            const double s = score(PasseBas2, index, p);
            if (s < sMeilleur)
            {
                sMeilleur = s;
                meilleur = p;
            }
        };
        if (fi == indiceF1000)
        {
            essaie(0.40f);
            essaie(0.41f);
            return meilleur;
        }
        for (int k = 18; k <= 46; ++k)
            essaie(0.01f * static_cast<float>(k));
        const float centre = meilleur.parametres[2];
        for (int k = -9; k <= 9; ++k)
            essaie(quantifie(std::min(std::max(centre + 0.001 * k, 0.18), 0.46), 0.001));
        return meilleur;
    }

    // Free entries: gain and second Q always; corner and Q unless kept.
    // Above the largest tabulated corner the corner may also be kept.
    const bool garde = gardeCoinPasseBas2(fi, qi);
    auto versPoint = [&](const std::vector<double>& x, bool coinGarde)
    {
        Point r = p;
        r.parametres[1] =
            static_cast<float>(std::min(std::max(x[0], double(gainMinPasseBas2)), double(gainMaxPasseBas2)));
        r.parametres[2] =
            static_cast<float>(std::min(std::max(x[1], double(q2MinPasseBas2)), double(q2MaxPasseBas2)));
        r.parametres[0] = 0.0f;
        r.parametres[3] = 0.0f;
        if (!garde)
        {
            if (!coinGarde)
                r.parametres[0] = static_cast<float>(
                    std::min(std::max(std::exp(x[2]), 1.0), static_cast<double>(frequenceMaxPasseBas2)));
            r.parametres[3] =
                static_cast<float>(std::min(std::max(std::exp(x[3]), 0.01), double(qMaxPasseBas2)));
        }
        return r;
    };
    auto arrondi = [](Point r)
    {
        r.parametres[0] = quantifie(r.parametres[0], 1.0);
        r.parametres[1] = quantifie(r.parametres[1], 0.01);
        r.parametres[2] = quantifie(r.parametres[2], 0.001);
        r.parametres[3] = quantifieRelatif(r.parametres[3]);
        return r;
    };
    auto versX = [&](const Point& r, float fe, float qe, double facteurF, double facteurQ)
    {
        const double fc = (r.parametres[0] > 0.0f ? r.parametres[0] : fe) * facteurF;
        const double qc = (r.parametres[3] > 0.0f ? r.parametres[3] : qe) * facteurQ;
        std::vector<double> x{r.parametres[1], r.parametres[2]};
        if (!garde)
        {
            x.push_back(std::log(std::min(fc, static_cast<double>(frequenceMaxPasseBas2))));
            x.push_back(std::log(qc));
        }
        return x;
    };

    // Starts: the plain design, and the neighbours already fitted moved to
    // this point.
    std::vector<std::vector<double>> departs;
    departs.push_back(versX(p, f, q, 1.0, 1.0));
    if (fi > 0)
    {
        const Point v = point(PasseBas2, indice(PasseBas2, fi - 1, qi, 0));
        departs.push_back(versX(v, axeFPasseBas2[fi - 1], q, f / axeFPasseBas2[fi - 1], 1.0));
        departs.push_back(versX(v, axeFPasseBas2[fi - 1], q, 1.0, 1.0));
    }
    if (qi > 0)
    {
        const Point v = point(PasseBas2, indice(PasseBas2, fi, qi - 1, 0));
        departs.push_back(versX(v, f, axeQPasseBas2[qi - 1], 1.0, 1.0));
        departs.push_back(versX(v, f, axeQPasseBas2[qi - 1], 1.0, q / axeQPasseBas2[qi - 1]));
    }

    Point meilleur = p;
    double sMeilleur = 1e30;
    const std::vector<double> tousPas = {3.0, 0.04, 0.15, 0.2};
    const bool essaieCoinGarde = !garde && f > frequenceMaxPasseBas2;
    for (int variante = 0; variante < (essaieCoinGarde ? 2 : 1); ++variante)
    {
        const bool coinGarde = variante == 1;
        auto objectif = [&](const std::vector<double>& x)
        { return score(PasseBas2, index, versPoint(x, coinGarde)); };
        std::vector<std::pair<double, size_t>> classement;
        for (size_t i = 0; i < departs.size(); ++i)
            classement.push_back({objectif(departs[i]), i});
        std::stable_sort(classement.begin(), classement.end());
        for (size_t k = 0; k < std::min<size_t>(2, classement.size()); ++k)
        {
            std::vector<double> x = departs[classement[k].second];
            const std::vector<double> pas(tousPas.begin(), tousPas.begin() + static_cast<long>(x.size()));
            double s = 0.0;
            for (int r = 0; r < 3; ++r)
                x = neldermead(objectif, x, pas, 400, s);
            const Point candidat = arrondi(versPoint(x, coinGarde));
            const double sc = score(PasseBas2, index, candidat);
            if (sc < sMeilleur)
            {
                sMeilleur = sc;
                meilleur = candidat;
            }
        }
    }
    return meilleur;
}

double AjusteurTablesFiltre::chercheRetard(Table t, int index, Point& p)
{
    double sMeilleur = 1e30;
    float meilleur = 0.5f;
    auto essaie = [&](float r)
    {
        p.retardSinc = r;
        const double s = score(t, index, p);
        if (s < sMeilleur)
        {
            sMeilleur = s;
            meilleur = r;
        }
    };
    for (int k = 0; k <= 8; ++k)
        essaie(quantifie(retardMin + (retardMax - retardMin) * k / 8.0, 0.001));
    double a = std::max<double>(meilleur - 0.083, retardMin);
    double b = std::min<double>(meilleur + 0.083, retardMax);
    const double phi = 0.6180339887498949;
    for (int it = 0; it < 12; ++it)
    {
        const double x1 = b - phi * (b - a), x2 = a + phi * (b - a);
        p.retardSinc = quantifie(x1, 0.001);
        const double s1 = score(t, index, p);
        p.retardSinc = quantifie(x2, 0.001);
        const double s2 = score(t, index, p);
        if (s1 < sMeilleur)
        {
            sMeilleur = s1;
            meilleur = quantifie(x1, 0.001);
        }
        if (s2 < sMeilleur)
        {
            sMeilleur = s2;
            meilleur = quantifie(x2, 0.001);
        }
        if (s1 < s2)
            b = x2;
        else
            a = x1;
        if (b - a < 0.001)
            break;
    }
    p.retardSinc = meilleur;
    return sMeilleur;
}

// The shortest kernel that reaches the aim, or the best one found.
AjusteurTablesFiltre::Point AjusteurTablesFiltre::chercheFir(Table t, int index, Point base, double cible,
                                                             double& sMeilleur)
{
    Point meilleur = base;
    sMeilleur = 1e30;
    base.indiceLongueurSinc = indiceSincNoyau;
    base.largeurFenetre = 0.8f;
    auto essaie = [&](int n, float largeur)
    {
        Point p = base;
        p.longueurFir = n;
        p.largeurFenetre = largeur;
        const double s = chercheRetard(t, index, p);
        if (s < sMeilleur)
        {
            sMeilleur = s;
            meilleur = p;
        }
        return s;
    };
    const int echelons[] = {1, 2, 4, 6, 10, 16, 24, 32, firMax};
    int precedent = 0;
    for (const int n : echelons)
    {
        if (essaie(n, 0.8f) <= cible)
        {
            // Shorter ones between the last step and this one.
            int bas = precedent + 1, haut = n;
            while (bas < haut)
            {
                const int m = (bas + haut) / 2;
                Point garde = meilleur;
                const double sg = sMeilleur;
                Point p = base;
                p.longueurFir = m;
                const double s = chercheRetard(t, index, p);
                if (s <= cible)
                {
                    haut = m;
                    meilleur = p;
                    sMeilleur = s;
                }
                else
                {
                    bas = m + 1;
                    meilleur = garde;
                    sMeilleur = sg;
                }
            }
            return meilleur;
        }
        precedent = n;
    }
    essaie(firMax, 0.65f);
    essaie(firMax, 0.5f);
    return meilleur;
}

AjusteurTablesFiltre::Point AjusteurTablesFiltre::ajustePlateau(int index)
{
    int fi, qi, gi;
    coordonnees(Plateau, index, fi, qi, gi);
    const Point base = provisoire(Plateau, index);
    Point sansFir = base;
    sansFir.longueurFir = 0;
    sansFir.indiceLongueurSinc = 0;
    sansFir.largeurFenetre = 0.0f;
    sansFir.retardSinc = 0.5f;
    double s0 = 1e30;
    if (!firExigePlateau(fi, qi, gi))
    {
        s0 = score(Plateau, index, sansFir);
        if (s0 <= ciblePlateau || axeFPlateau[fi] <= 1000.0f)
            return sansFir;
    }
    double s = 0.0;
    Point avecFir = chercheFir(Plateau, index, base, ciblePlateau, s);
    // Where the kernel is too short to mend the squeezed response of a
    // steep shelf well below half the rate, the corner is retuned too.
    if (s > seuilRetouche)
        for (int k = -6; k <= 6; ++k)
        {
            if (k == 0)
                continue;
            Point c = base;
            c.parametres[0] = quantifie(axeFPlateau[fi] * std::pow(2.0, k / 24.0), 1.0);
            double sc = 0.0;
            const Point r = chercheFir(Plateau, index, c, ciblePlateau, sc);
            if (sc < s - 0.05)
            {
                s = sc;
                avecFir = r;
            }
        }
    // A kernel must earn its cost.
    return s < s0 - 0.05 ? avecFir : sansFir;
}

AjusteurTablesFiltre::Point AjusteurTablesFiltre::ajusteCloche(int index)
{
    int fi, qi, gi;
    coordonnees(Cloche, index, fi, qi, gi);
    const float q = axeQCloche[qi];
    Point p = provisoire(Cloche, index);
    const bool noyau = axeFPlateau[fi] >= frequenceFirCloche;
    if (gi == 15)
        return p;
    // A retuned Q for the plain bell, then from 5 kHz up a kernel where
    // that is not enough.
    p.longueurFir = 0;
    p.indiceLongueurSinc = 0;
    p.largeurFenetre = 0.0f;
    double sMeilleur = score(Cloche, index, p);
    Point meilleur = p;
    for (int k = -12; k <= 12; ++k)
    {
        if (k == 0)
            continue;
        Point c = p;
        c.parametres[1] = std::min(quantifieRelatif(q * std::pow(2.0, k / 12.0)), qMaxCloche);
        const double s = score(Cloche, index, c);
        if (s < sMeilleur - 1e-9)
        {
            sMeilleur = s;
            meilleur = c;
        }
    }
    if (noyau && sMeilleur > cibleCloche)
    {
        double s = 0.0;
        const Point avecFir = chercheFir(Cloche, index, meilleur, cibleCloche, s);
        if (s < sMeilleur - 0.05)
            meilleur = avecFir;
    }
    return meilleur;
}

void AjusteurTablesFiltre::ajusteTout(Table t, bool journal)
{
    reinitialise(t);
    const int n = nombrePoints(t);
    for (int i = 0; i < n; ++i)
    {
        ajuste(t, i);
        if (journal && (i + 1) % 200 == 0)
        {
            std::fprintf(stderr, "table %d: %d/%d\n", static_cast<int>(t), i + 1, n);
        }
    }
}

namespace
{
std::string flottant(float v)
{
    char b[32];
    for (int p = 1; p <= 9; ++p)
    {
        std::snprintf(b, sizeof b, "%.*g", p, static_cast<double>(v));
        if (std::strtof(b, nullptr) == v)
            break;
    }
    std::string s = b;
    if (s.find_first_of(".e") == std::string::npos)
        return s;
    return s + "f";
}

template <typename T>
void ecritTableau(std::FILE* f, const char* type, const std::string& nom, const T* v, int n)
{
    std::fprintf(f, "const %s %s[%d] = {", type, nom.c_str(), n);
    int colonne = 80;
    for (int i = 0; i < n; ++i)
    {
        std::string s;
        if constexpr (std::is_same<T, int>::value)
            s = std::to_string(v[i]);
        else
            s = flottant(v[i]);
        s += ",";
        if (colonne + static_cast<int>(s.size()) > 96)
        {
            std::fprintf(f, "\n    ");
            colonne = 4;
        }
        else
        {
            std::fprintf(f, " ");
            ++colonne;
        }
        std::fprintf(f, "%s", s.c_str());
        colonne += static_cast<int>(s.size());
    }
    std::fprintf(f, "\n};\n");
}
} // namespace

bool AjusteurTablesFiltre::ecritSource(const std::string& chemin) const
{
    std::FILE* f = std::fopen(chemin.c_str(), "w");
    if (f == nullptr)
        return false;
    std::fprintf(f, "// Fitted correction tables of the second-order low-pass, the shelves and\n"
                    "// the bell. Generated by tools/GenerateurTablesFiltre (target\n"
                    "// tables-filtre); do not edit by hand.\n\n"
                    "#include \"dsp/blocks/TablesCorrectionFiltre.h\"\n\nnamespace\n{\n");
    const char* noms[3] = {"PasseBas2", "Plateau", "Cloche"};
    for (int t = 0; t < 3; ++t)
    {
        const Travail& w = travail[t];
        const TableCorrection& fo = formes[t];
        const int n = nombrePoints(static_cast<Table>(t));
        const std::string s = noms[t];
        ecritTableau(f, "float", "axeF" + s, fo.axeFrequences, fo.nombreFrequences);
        ecritTableau(f, "float", "axeQ" + s, fo.axeQ, fo.nombreQ);
        ecritTableau(f, "int", "fir" + s, w.fir.data(), n);
        ecritTableau(f, "float", "retard" + s, w.retard.data(), n);
        ecritTableau(f, "int", "sinc" + s, w.sinc.data(), n);
        ecritTableau(f, "float", "fenetre" + s, w.fenetre.data(), n);
        ecritTableau(f, "int", "code" + s, w.code.data(), n);
        for (int k = 0; k < 4; ++k)
            ecritTableau(f, "float", "parametre" + std::to_string(k) + s, w.p[k].data(), n);
        std::fprintf(f, "\n");
    }
    std::fprintf(f, "}\n");
    for (int t = 0; t < 3; ++t)
    {
        const TableCorrection& fo = formes[t];
        const std::string s = noms[t];
        std::fprintf(f,
                     "\nconst TableCorrection Table%s = {\n    %d, axeF%s, %d, axeQ%s, %d,\n"
                     "    fir%s, retard%s, sinc%s, fenetre%s, code%s,\n"
                     "    {parametre0%s, parametre1%s, parametre2%s, parametre3%s},\n};\n",
                     s.c_str(), fo.nombreFrequences, s.c_str(), fo.nombreQ, s.c_str(), fo.nombreGains,
                     s.c_str(), s.c_str(), s.c_str(), s.c_str(), s.c_str(), s.c_str(), s.c_str(), s.c_str(),
                     s.c_str());
    }
    return std::fclose(f) == 0;
}

namespace
{
// Sub-steps of a cell the polish weighs, per axis (frequency, Q, gain).
constexpr int sousPasPasseBas2[2] = {4, 4};
constexpr int sousPasPlateau[3] = {4, 4, 2};
// How close to a cell's far end the polish looks.
constexpr float fractionBord = 0.02f;
// Errors are weighed steeply above this level, and points whose settings
// all stay below the second one are left alone.
constexpr double niveauAffinage = 1.5;
constexpr double seuilAffinage = 1.2;
// A move must lower the weighed error by more than this share.
constexpr double gainMinimalAffinage = 1e-7;
constexpr int balayagesMax = 200;

// Positions of one axis around point i of n: sub-steps of the cells on
// either side, from the lower cell's own point to just short of the upper
// cell's far end. A point's entries reach that far: some are combined by
// rules that ignore the weights (the longest sinc, whether every corner has
// a kernel, the design codes), so they count at a cell's ends too.
void positions(int i, int n, int sousPas, std::vector<std::pair<int, float>>& r)
{
    r.clear();
    const float presque = 1.0f - fractionBord;
    for (const int cellule : {i - 1, i})
    {
        if (cellule < 0 || cellule + 1 >= n)
            continue;
        for (int k = 0; k < sousPas; ++k)
            r.push_back({cellule, static_cast<float>(k) / static_cast<float>(sousPas)});
        r.push_back({cellule, presque});
    }
    // The last point of an axis is reached only at itself.
    if (i == n - 1)
        r.push_back({i, 0.0f});
}

float surAxe(const float* axe, const std::pair<int, float>& p)
{
    if (p.second == 0.0f)
        return axe[p.first];
    return axe[p.first] + p.second * (axe[p.first + 1] - axe[p.first]);
}

double poids(double e)
{
    const double r = e / niveauAffinage;
    const double r2 = r * r, r4 = r2 * r2;
    return r4 * r4;
}
} // namespace

void AjusteurTablesFiltre::reglagesAutour(Table t, int index, std::vector<float>& r) const
{
    r.clear();
    int fi, qi, gi;
    coordonnees(t, index, fi, qi, gi);
    const TableCorrection& fo = formes[t];
    const int* sous = t == PasseBas2 ? sousPasPasseBas2 : sousPasPlateau;
    std::vector<std::pair<int, float>> pf, pq, pg;
    positions(fi, fo.nombreFrequences, sous[0], pf);
    positions(qi, fo.nombreQ, sous[1], pq);
    if (t == PasseBas2)
        pg.assign(1, {0, 0.0f});
    else
        positions(gi, fo.nombreGains, sous[2], pg);
    for (const auto& a : pf)
        for (const auto& b : pq)
            for (const auto& c : pg)
            {
                const float f = surAxe(fo.axeFrequences, a);
                const float q = surAxe(fo.axeQ, b);
                // Low-pass Qs below the lowest a control gives are not
                // weighed.
                if (t == PasseBas2 && q < qMinimalPasseBas2)
                    continue;
                const float g = t == PasseBas2 ? 0.0f : -30.0f + 2.0f * (c.first + c.second);
                // A shelf of 0 dB is no filter.
                if (t != PasseBas2 && g == 0.0f)
                    continue;
                r.push_back(f);
                r.push_back(q);
                r.push_back(g);
            }
}

std::pair<double, double> AjusteurTablesFiltre::erreursAutour(Table t, int index)
{
    std::vector<float> r;
    reglagesAutour(t, index, r);
    const TypeFiltre type = t == PasseBas2 ? TypeFiltre::PasseBas2 : TypeFiltre::PlateauAigu;
    double somme = 0.0, maximum = 0.0;
    for (size_t k = 0; k + 2 < r.size(); k += 3)
    {
        const double e = erreur(type, r[k], r[k + 1], r[k + 2]).maximum;
        somme += poids(e);
        maximum = std::max(maximum, e);
    }
    return {somme, maximum};
}

double AjusteurTablesFiltre::potentiel(Table t, int index)
{
    return erreursAutour(t, index).first;
}

AjusteurTablesFiltre::Point AjusteurTablesFiltre::affine(Table t, int index)
{
    Point p = point(t, index);
    if (t == Cloche)
        return p;
    int fi, qi, gi;
    coordonnees(t, index, fi, qi, gi);
    Point produit;
    if (donne(t, index, produit) || (t == PasseBas2 && fi == indiceF1000 && qi < 4))
        return p;
    if (erreursAutour(t, index).second < seuilAffinage)
        return p;

    // A move takes the point and gives the candidate, or false when it does
    // not apply.
    using Mouvement = bool (*)(Point&, double);
    struct Essai
    {
        Mouvement m;
        double pas;
    };
    std::vector<Essai> essais;
    if (t == PasseBas2)
    {
        const bool ligne9000 = fi == indiceF9000;
        const bool ligne1000 = fi == indiceF1000;
        if (ligne1000)
        {
            // The product's row leaves only the second Q, 0.40 or 0.41.
            essais.push_back({[](Point& c, double)
                              {
                                  c.parametres[2] = c.parametres[2] == 0.40f ? 0.41f : 0.40f;
                                  return true;
                              },
                              0.0});
        }
        else
        {
            const Mouvement gain = [](Point& c, double d)
            {
                const double v = std::min(std::max(c.parametres[1] + d, double(gainMinPasseBas2)),
                                          double(gainMaxPasseBas2));
                c.parametres[1] = quantifie(v, 0.01);
                return true;
            };
            const Mouvement q2 = [](Point& c, double d)
            {
                const double v =
                    std::min(std::max(c.parametres[2] + d, double(q2MinPasseBas2)), double(q2MaxPasseBas2));
                c.parametres[2] = quantifie(v, 0.001);
                return true;
            };
            const Mouvement coin = [](Point& c, double d)
            {
                if (c.parametres[0] <= 0.0f)
                    return false;
                const double v =
                    std::min(std::max(c.parametres[0] * (1.0 + d), 1.0), double(frequenceMaxPasseBas2));
                c.parametres[0] = quantifie(v, 1.0);
                return true;
            };
            const Mouvement q = [](Point& c, double d)
            {
                if (c.parametres[3] <= 0.0f)
                    return false;
                const double v = std::min(std::max(c.parametres[3] * (1.0 + d), 0.01), double(qMaxPasseBas2));
                c.parametres[3] = quantifieRelatif(v);
                return true;
            };
            const bool libres = !ligne9000 && !gardeCoinPasseBas2(fi, qi);
            for (const double echelle : {1.0, 0.25, 0.05})
            {
                if (!ligne9000)
                {
                    essais.push_back({gain, 2.0 * echelle});
                    essais.push_back({gain, -2.0 * echelle});
                }
                essais.push_back({q2, 0.02 * echelle});
                essais.push_back({q2, -0.02 * echelle});
                if (libres)
                {
                    essais.push_back({coin, 0.04 * echelle});
                    essais.push_back({coin, -0.04 * echelle});
                    essais.push_back({q, 0.04 * echelle});
                    essais.push_back({q, -0.04 * echelle});
                }
            }
        }
    }
    else
    {
        const Mouvement longueur = [](Point& c, double d)
        {
            if (c.longueurFir <= 0)
                return false;
            c.longueurFir = std::min(std::max(c.longueurFir + static_cast<int>(d), 1), firMax);
            return true;
        };
        const Mouvement retard = [](Point& c, double d)
        {
            if (c.longueurFir <= 0)
                return false;
            c.retardSinc =
                quantifie(std::min(std::max(c.retardSinc + d, double(retardMin)), double(retardMax)), 0.001);
            return true;
        };
        const Mouvement fenetre = [](Point& c, double d)
        {
            if (c.longueurFir <= 0)
                return false;
            c.largeurFenetre = static_cast<float>(d);
            return true;
        };
        const Mouvement coin = [](Point& c, double d)
        {
            c.parametres[0] = quantifie(c.parametres[0] * (1.0 + d), 1.0);
            return true;
        };
        for (const double n : {4.0, -4.0, 1.0, -1.0})
            essais.push_back({longueur, n});
        for (const double w : {0.5, 0.65, 0.8})
            essais.push_back({fenetre, w});
        for (const double echelle : {1.0, 0.2, 0.04})
        {
            essais.push_back({retard, 0.025 * echelle});
            essais.push_back({retard, -0.025 * echelle});
            essais.push_back({coin, 0.02 * echelle});
            essais.push_back({coin, -0.02 * echelle});
        }
    }

    double v = potentiel(t, index);
    // Keeps a candidate when it lowers the weighted error enough.
    auto retient = [&](const Point& c)
    {
        setPoint(t, index, c);
        const double vc = potentiel(t, index);
        if (vc < v * (1.0 - gainMinimalAffinage))
        {
            p = c;
            v = vc;
            return true;
        }
        setPoint(t, index, p);
        return false;
    };
    if (t == Plateau)
    {
        // A neighbour's entries, its corner moved to this point: kernels
        // that differ a lot between neighbours interpolate badly, and these
        // moves let a point follow the settled ones around it.
        const bool exige = firExigePlateau(fi, qi, gi);
        const int code = codePlateau(fi, qi, gi);
        for (const int axe : {0, 1, 2})
            for (const int d : {-1, 1})
            {
                int f = fi, q = qi, g = gi;
                (axe == 0 ? f : axe == 1 ? q : g) += d;
                if (f < 0 || f >= 21 || q < 0 || q >= 6 || g < 0 || g >= gainsPlateau)
                    continue;
                Point c = point(t, indice(t, f, q, g));
                c.codeConception = code;
                c.parametres[0] = quantifie(c.parametres[0] * axeFPlateau[fi] / axeFPlateau[f], 1.0);
                if (!(exige && c.longueurFir <= 0) && !(c == p) && !refuse(t, c))
                    retient(c);
            }
    }
    for (const Essai& e : essais)
    {
        // Each move repeats while it helps.
        for (int fois = 0; fois < 64; ++fois)
        {
            Point c = p;
            if (!e.m(c, e.pas) || c == p || refuse(t, c) || !retient(c))
                break;
        }
    }
    setPoint(t, index, p);
    return p;
}

int AjusteurTablesFiltre::affineTout(Table t, bool journal)
{
    const int n = nombrePoints(t);
    for (int balayage = 1; balayage <= balayagesMax; ++balayage)
    {
        int bouges = 0;
        for (int i = 0; i < n; ++i)
        {
            const Point avant = point(t, i);
            if (!(affine(t, i) == avant))
                ++bouges;
        }
        if (journal)
            std::fprintf(stderr, "table %d: sweep %d moved %d points\n", static_cast<int>(t), balayage,
                         bouges);
        if (bouges == 0)
            return balayage;
    }
    std::fprintf(stderr, "table %d: the polish did not settle\n", static_cast<int>(t));
    std::abort();
}
