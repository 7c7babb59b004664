// The parameter texts the editor shows: names, units and the display text of
// every parameter's value and of a few GUI-only tags, all written into the
// shared text buffer; and the converters that read the effect's own state.
#include <cmath>
#include <cstdio>

#include "effect/CNorva.h"
#include "effect/Convertisseurs.h"
#include "model/TableParametres.h"
#include "effect/TablesConversion.h"

namespace
{

constexpr double kTiers = 1.0 / 3.0;
constexpr double kDeuxTiers = 2.0 / 3.0;

constexpr double kVersion = 1.1;
constexpr const char* kDateVersion = "May 31 2007";

// The text of a three-state selector: bounds 1/3 and 2/3, each belonging to
// the state above it.
const char* troisEtats(float w, const char* a, const char* b, const char* c)
{
    if (w < kTiers)
        return a;
    return w < kDeuxTiers ? b : c;
}

const char* quatreEtats(float w, const char* a, const char* b, const char* c, const char* d)
{
    if (w < 0.25f)
        return a;
    if (w < 0.5f)
        return b;
    return w < 0.75f ? c : d;
}

// A table read at the word, printed with two decimals.
template <int N>
void texteTable(char* sortie, size_t taille, float w, const float (&table)[N], const char* format = "%.2f")
{
    std::snprintf(sortie, taille, format, static_cast<double>(interpoleTable(w, table, N)));
}

} // namespace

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
    if (d && index <= 177)
    {
        unite = d->unite;
        // An LFO rate is a frequency only while it is not synced to the tempo.
        if (etat && ((index == 76 && etat->reel(125) < 0.5f) || (index == 81 && etat->reel(133) < 0.5f)))
            unite = "";
    }
    std::snprintf(texte, sizeof texte, "%s", unite);
    return texte;
}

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

    const int mot = motParametre(tag);
    if (mot < 0)
        return s;
    const float w = etat->reel(mot);
    const char* etatTexte = nullptr;

    switch (tag)
    {
    case 0:
    case 2:
    case 11:
    case 20:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
    case 65:
    case 67:
    case 69:
        texteDecibels(w, s, n);
        break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 12:
    case 13:
    case 14:
    case 15:
    case 62:
    case 63:
    case 64:
    case 71:
    case 77:
    case 80:
    case 82:
    case 85:
    case 88:
    case 98:
    case 99:
        std::snprintf(s, n, "%.2f", static_cast<double>(w) * 100.0);
        break;
    case 19:
        std::snprintf(s, n, "%.2f", static_cast<double>(w) * 200.0 - 100.0);
        break;
    case 7:
    case 16:
    case 21:
        texteTable(s, n, w, tableFrequenceFiltre);
        break;
    case 9:
    case 18:
    case 23:
        texteTable(s, n, w, tableGainFiltre);
        break;
    case 51:
    case 52:
    case 92:
        texteTable(s, n, w, tableSeuils);
        break;
    case 53:
        texteTable(s, n, w, tableAttaqueGate);
        break;
    case 54:
        texteTable(s, n, w, tableRelachementGate);
        break;
    case 55:
    case 90:
    case 91:
        texteTable(s, n, w, tableSlew);
        break;
    case 56:
        texteTable(s, n, w, tablePenteSlew, "%.2f mS");
        break;
    case 57:
        texteTable(s, n, w, tableQualitePitch);
        break;
    case 61:
        texteTable(s, n, w, tableFrequencesBasses);
        break;
    case 74:
        texteTable(s, n, w, tablePenteQualite);
        break;
    case 75:
        texteTable(s, n, w, tableQualite);
        break;
    case 78:
    case 79:
    case 83:
    case 84:
        texteTable(s, n, w, tableDelaiLfo);
        break;
    case 86:
    case 87:
    case 89:
    case 97:
        texteTable(s, n, w, tableEnveloppe);
        break;
    case 93:
        texteTable(s, n, w, tableSeuilNiveau);
        break;
    case 94:
        texteTable(s, n, w, tableFrequencesHautes);
        break;
    case 95:
    case 96:
        texteTable(s, n, w, tableOuvertureFermeture);
        break;
    case 100:
        texteTable(s, n, w, tableFrequencesHautes, "%.2f Hz");
        break;
    case 101:
        texteTable(s, n, w, tableFrequencesBasses, "%.2f Hz");
        break;
    case 59:
        texteFrequence(interpoleTable(w, tableFrequencesBasses, tailleTable(tableFrequencesBasses)), 1, s, n);
        break;
    case 60:
        texteFrequence(interpoleTable(w, tableFrequencesHautes, tailleTable(tableFrequencesHautes)), 1, s, n);
        break;
    case 8:
    case 17:
    case 22:
    {
        // The resonance scale follows the filter's type (words of 111, 120, 122).
        const int motType = tag == 8 ? 24 : (tag == 17 ? 46 : 53);
        const int autreType = etat->reel(motType) >= kTiers ? 1 : 0;
        std::snprintf(s, n, "%.2f", static_cast<double>(valeurResonance(w, autreType)));
        break;
    }
    case 1:
    case 10:
    case 58:
        demiTons(w, s, n, 0);
        break;
    case 176:
    case 177:
        textePourcent(w, s, n);
        break;
    case 110:
    case 119:
    case 137:
        texteGammeVco(w, s, n);
        break;
    case 66:
    case 68:
    case 70:
    case 72:
    case 73:
        texteBalance(w, s, n);
        break;
    case 76:
    case 81:
    {
        const float synchro = etat->reel(tag == 76 ? 125 : 133);
        if (synchro >= 0.5f)
        {
            texteTable(s, n, w, tableFrequenceLfo);
        }
        else
        {
            const int r = rapportTempo(w);
            if (r > 0)
                std::snprintf(s, n, "tempo * %.2d ", r);
            else
                std::snprintf(s, n, "tempo / %.2d ", -r);
        }
        break;
    }
    case 102:
        etatTexte = w < 0.5f ? "Off" : "On";
        break;
    case 103:
    case 112:
    case 121:
        etatTexte = troisEtats(w, "On", "Off", "Gate");
        break;
    case 104:
    case 113:
        etatTexte = troisEtats(w, "Cal", "Off", "Var");
        break;
    case 105:
    case 114:
        etatTexte = troisEtats(w, "trans", "Off", "keyb");
        break;
    case 108:
    case 117:
        etatTexte = troisEtats(w, "On", "Low", "Off");
        break;
    case 111:
    case 120:
    case 122:
        etatTexte = troisEtats(w, "LowPass", "Off", "HighShelf");
        break;
    case 106:
    case 115:
    case 123:
    case 124:
    case 125:
    case 126:
    case 128:
    case 132:
    case 133:
    case 134:
    case 135:
    case 136:
    case 138:
    case 139:
    case 140:
    case 141:
    case 142:
    case 166:
        etatTexte = w < 0.5f ? "On" : "Off";
        break;
    case 107:
    case 109:
    case 116:
    case 118:
        etatTexte = w < 0.5f ? "Poly" : "Mono";
        break;
    case 130:
    case 131:
        etatTexte = w < 0.5f ? "Stereo" : "Mono";
        break;
    case 127:
        etatTexte = quatreEtats(w, "Cal", "Off", "Var", "Keyb");
        break;
    case 129:
        etatTexte = quatreEtats(w, "Mix Output", "Vocoder", "Excitation", "Speech");
        break;
    default:
        break;
    }
    if (etatTexte)
        std::snprintf(s, n, "%s", etatTexte);
    return s;
}

void CNorva::texteInfoPreset(int tag, char* sortie, size_t taille)
{
    // The selected entry of the working list: its group's label, its name
    // (marked while the preset is modified) and its fields.
    char nom[CInfoPreset::kTailleNom];
    switch (tag)
    {
    case 184:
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
    double s = 24.0 * x - 12.0;
    // Whole semitones unless in fine mode; + 0.0 keeps -0.4 from reading "-0.00".
    if (modeFin == 0 && externe == 0)
        s = std::trunc(s) + 0.0;
    if (sortie && taille > 0)
        std::snprintf(sortie, taille, "%.2f", s);
    return static_cast<float>(std::pow(rapportDemiTon, s));
}

float CNorva::textePourcent(float x, char* sortie, size_t taille) const
{
    if (sortie && taille > 0)
    {
        double p = static_cast<double>(x) * 200.0 - 100.0;
        // Clamped before it becomes an int; a stored value may lie outside 0..1.
        if (!(p > -1.0e6))
            p = -1.0e6;
        if (p > 1.0e6)
            p = 1.0e6;
        std::snprintf(sortie, taille, "%+d %%", static_cast<int>(p));
    }
    const double r = rapportDemiTon;
    if (x < 0.5f)
    {
        const float b = static_cast<float>(1.0 / r);
        return static_cast<float>(b + 2.0 * x * (1.0 - b));
    }
    return static_cast<float>(2.0 - r + 2.0 * x * (r - 1.0));
}

float CNorva::valeurQualite(float x) const
{
    int disposition = 0;
    int filtrage = 3;
    if (etat)
    {
        disposition = etat->reel(CEtatPreset::kMotNombreBandes) == 1.0f ? 1 : 0;
        const float f = etat->reel(CEtatPreset::kMotChoixFiltrage);
        if (f == 0.0f)
            filtrage = 0;
        else if (f == 1.0f)
            filtrage = 1;
        else if (f == 2.0f)
            filtrage = 2;
    }
    return interpoleTable(x, tablesQualiteBandes[disposition][filtrage], 11);
}
