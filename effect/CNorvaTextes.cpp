// The parameter texts the editor shows: names, units and the display text of
// every parameter's value and of a few GUI-only tags, all written into the
// shared text buffer; and the converters that read the effect's own state.
#include <cmath>
#include <cstdio>

#include "effect/CNorva.h"
#include "model/Convertisseurs.h"
#include "model/TableParametres.h"
#include "model/TablesConversion.h"

namespace
{

// Compared as a double with the float word linked to a resonance. The float nearest to one third
// is slightly above this value, so a word stored at one third already selects the second scale.
constexpr double kTiers = 1.0 / 3.0;

constexpr double kVersion = 1.1;
constexpr const char* kDateVersion = "May 31 2007";

// The text of a switch's state: the states split 0..1 into equal parts,
// each bound belonging to the state above it.
const char* texteEtat(float w, const LectureParametre& lecture)
{
    // With three states, 0.5 is not below 1/3 but is below 2/3, so the second text is returned.
    // 1.0 passes every bound and gets the last text, as does a NaN, while a negative value gets
    // the first. The entry must have at least one state.
    const int n = lecture.nombreEtats;
    for (int etat = 1; etat < n; ++etat)
        if (static_cast<double>(w) < static_cast<double>(etat) / n)
            return lecture.etats[etat - 1];
    return lecture.etats[n - 1];
}

} // namespace

// The pointer returned is the shared buffer: the next call for a name, a unit or a value
// overwrites it, so a caller that needs two texts at once must copy the first.
const char* CNorva::getNomParametre(int index)
{
    const DescriptionParametre* d = descriptionParametre(index);
    std::snprintf(texte, sizeof texte, "%s", d ? d->nom : "");
    return texte;
}

const char* CNorva::getUniteParametre(int index)
{
    const DescriptionParametre* d = descriptionParametre(index);
    const char* unite = "";
    // Indices above 177 get an empty unit, even if the table describes them.
    if (d && index <= 177)
    {
        unite = d->unite;
        // An LFO rate is a frequency only while it is not synced to the tempo.
        if (etat && d->lecture.type == Lecture::frequenceLfo && etat->reel(d->lecture.motLie) < 0.5f)
            unite = "";
    }
    std::snprintf(texte, sizeof texte, "%s", unite);
    return texte;
}

// Tags 0 to 183 are read through the parameter table, 184 to 191 describe the selected preset and
// 206 is the version line. Tags 192 to 205, and those out of range, give an empty text.
const char* CNorva::getTexteParametre(int tag)
{
    char* const s = texte;
    const size_t n = sizeof texte;
    s[0] = 0;
    if (!etat || tag < 0 || tag > 206)
        return s;

    if (tag >= 184)
    {
        if (tag == 206)
            std::snprintf(s, n, "V%.2f (%s) Generic", kVersion, kDateVersion);
        else if (tag <= 191)
            texteInfoPreset(tag, s, n);
        return s;
    }

    const DescriptionParametre* d = descriptionParametre(tag);
    // A negative word means that the parameter has no value in the state record to show.
    if (!d || d->mot < 0)
        return s;
    const float w = etat->reel(d->mot);
    const LectureParametre& lecture = d->lecture;

    switch (lecture.type)
    {
    case Lecture::aucune:
        break;
    case Lecture::decibels:
        texteDecibels(w, s, n);
        break;
    case Lecture::pourcent:
        std::snprintf(s, n, "%.2f", static_cast<double>(w) * 100.0);
        break;
    case Lecture::bipolaire:
        // The centre reads 0.00: a word of 0.25 shows -50.00 here, where the percent reading shows
        // 25.00.
        std::snprintf(s, n, "%.2f", static_cast<double>(w) * 200.0 - 100.0);
        break;
    case Lecture::table:
        // The format comes from the table entry and receives one double, so it must hold exactly
        // one floating-point conversion.
        std::snprintf(s, n, lecture.format,
                      static_cast<double>(interpoleTable(w, lecture.table, lecture.taille)));
        break;
    case Lecture::frequence:
        texteFrequence(interpoleTable(w, lecture.table, lecture.taille), 1, s, n);
        break;
    case Lecture::gamme:
        texteGammeVco(w, s, n);
        break;
    case Lecture::balance:
        texteBalance(w, s, n);
        break;
    case Lecture::etats:
        std::snprintf(s, n, "%s", texteEtat(w, lecture));
        break;
    case Lecture::resonance:
    {
        // The resonance scale follows the filter's type.
        const int autreType = etat->reel(lecture.motLie) >= kTiers ? 1 : 0;
        std::snprintf(s, n, "%.2f", static_cast<double>(valeurResonance(w, autreType)));
        break;
    }
    case Lecture::demiTons:
        // Only the text is wanted here; the ratio returned is dropped. The final 0 lets the fine
        // mode decide on the rounding.
        demiTons(w, s, n, 0);
        break;
    case Lecture::accordFin:
        textePourcent(w, s, n);
        break;
    case Lecture::frequenceLfo:
    {
        // The same 0.5 bound as in getUniteParametre, so a frequency has its unit and a tempo
        // ratio has none.
        if (etat->reel(lecture.motLie) >= 0.5f)
        {
            std::snprintf(s, n, lecture.format,
                          static_cast<double>(interpoleTable(w, lecture.table, lecture.taille)));
        }
        else
        {
            // The sign chooses the operation and %.2d pads to two digits: 4 reads "tempo * 04" and
            // -4 reads "tempo / 04".
            const int r = rapportTempo(w);
            if (r > 0)
                std::snprintf(s, n, "tempo * %.2d ", r);
            else
                std::snprintf(s, n, "tempo / %.2d ", -r);
        }
        break;
    }
    }
    return s;
}

// Needs a state record, which getTexteParametre has checked before calling: the preset name reads
// the modified word without a test of its own.
void CNorva::texteInfoPreset(int tag, char* sortie, size_t taille)
{
    // The selected entry of the working list: its group's label, its name
    // (marked while the preset is modified) and its fields.
    char nom[CInfoPreset::kTailleNom];
    switch (tag)
    {
    case 184:
        // getNomBanque is given no size, so it writes into a buffer of the full name length; the
        // copy that follows cuts the text to the caller's size.
        getNomBanque(nom, bibliotheque.getGroupeCourant());
        std::snprintf(sortie, taille, "%s", nom);
        break;
    case 185:
        getNomPreset(nullptr, nom, bibliotheque.getGroupeCourant(), bibliotheque.getIndexCourant());
        std::snprintf(sortie, taille, "%s%s", nom, etat->entier(CEtatPreset::kMotModifie) != 0 ? "*" : "");
        break;
    case 186:
        bibliotheque.texteChampPreset(CBibliothequePresets::ChampPreset::banque, sortie, taille,
                                      bibliotheque.getGroupeCourant(), bibliotheque.getIndexCourant());
        break;
    case 187:
        bibliotheque.texteChampPreset(CBibliothequePresets::ChampPreset::auteur, sortie, taille,
                                      bibliotheque.getGroupeCourant(), bibliotheque.getIndexCourant());
        break;
    case 188:
        bibliotheque.texteChampPreset(CBibliothequePresets::ChampPreset::usine, sortie, taille,
                                      bibliotheque.getGroupeCourant(), bibliotheque.getIndexCourant());
        break;
    case 189:
        bibliotheque.texteChampPreset(CBibliothequePresets::ChampPreset::projet, sortie, taille,
                                      bibliotheque.getGroupeCourant(), bibliotheque.getIndexCourant());
        break;
    case 190:
        bibliotheque.texteChampPreset(CBibliothequePresets::ChampPreset::dateCreation, sortie, taille,
                                      bibliotheque.getGroupeCourant(), bibliotheque.getIndexCourant());
        break;
    case 191:
        bibliotheque.texteChampPreset(CBibliothequePresets::ChampPreset::dateModification, sortie, taille,
                                      bibliotheque.getGroupeCourant(), bibliotheque.getIndexCourant());
        break;
    default:
        sortie[0] = 0;
        break;
    }
}

// ---------------------------------------------------------------------------
// Converters that read the effect's state

float CNorva::demiTons(float x, char* sortie, size_t taille, int externe) const
{
    // 0..1 covers -12 to +12 semitones. At 0.98 the value is 11.52, which is cut to 11.00 unless
    // modeFin or externe is nonzero. The cut is toward zero, so -0.48 becomes 0 and not -1.
    double s = 24.0 * x - 12.0;
    // Whole semitones unless in fine mode; + 0.0 keeps -0.4 from reading "-0.00".
    if (modeFin == 0 && externe == 0)
        s = std::trunc(s) + 0.0;
    if (sortie && taille > 0)
        std::snprintf(sortie, taille, "%.2f", s);
    // Computed from the rounded s, so the ratio matches the text: 0 gives 1.0, and each whole step
    // multiplies it by rapportDemiTon.
    return static_cast<float>(std::pow(rapportDemiTon, s));
}

float CNorva::textePourcent(float x, char* sortie, size_t taille) const
{
    if (sortie && taille > 0)
    {
        // 0.25 gives -50 and 0.5 gives 0, printed with its sign. The lower test is written as a
        // negation so that a NaN, which fails every comparison, is also replaced before the cast.
        double p = static_cast<double>(x) * 200.0 - 100.0;
        // Clamped before it becomes an int; a stored value may lie outside 0..1.
        if (!(p > -1.0e6))
            p = -1.0e6;
        if (p > 1.0e6)
            p = 1.0e6;
        std::snprintf(sortie, taille, "%+d %%", static_cast<int>(p));
    }
    const double r = rapportDemiTon;
    // Two straight lines that meet at 1.0 for x = 0.5: the lower one starts from 1/r at 0, the
    // upper one ends at r for 1. The range is thus one step of rapportDemiTon either way, and a
    // change to one half must keep the meeting point.
    if (x < 0.5f)
    {
        const float b = static_cast<float>(1.0 / r);
        return static_cast<float>(b + 2.0 * x * (1.0 - b));
    }
    return static_cast<float>(2.0 - r + 2.0 * x * (r - 1.0));
}

float CNorva::valeurQualite(float x) const
{
    // Without a state record the table used is that of the 22-band layout with the last filtering
    // row.
    int disposition = 0;
    int filtrage = 3;
    if (etat)
    {
        disposition = etat->reel(CEtatPreset::kMotNombreBandes) == 1.0f ? 1 : 0;
        // Only the exact values 0, 1 and 2 choose their own row; anything else keeps row 3. In the
        // 20-band layout with filtering 2, the table is tablesQualiteBandes[1][2].
        const float f = etat->reel(CEtatPreset::kMotChoixFiltrage);
        if (f == 0.0f)
            filtrage = 0;
        else if (f == 1.0f)
            filtrage = 1;
        else if (f == 2.0f)
            filtrage = 2;
    }
    // Each table must hold the 11 points announced here.
    return interpoleTable(x, tablesQualiteBandes[disposition][filtrage], 11);
}
