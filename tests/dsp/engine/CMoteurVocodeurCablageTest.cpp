/*
 * Checks how the vocoder engine's modules are linked together, by reading their input lists and
 * holder counts through the accessor classes; no audio is rendered. One test compares links with
 * the outputs they should point to, another checks how many holders those outputs have. The last
 * flattens the engine into a list of named integers, turns routing setters on and off, and
 * requires the same integers afterwards. That test relies on a baseline taken before any setter
 * runs, and on each case undoing itself, since one engine serves all of them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "AccesCablage.h"
#include "AccesMoteur.h"

namespace
{
using Liste = AccesCablage::Liste;

// One expected connection of an input list: its source number, the output
// it reads and its amount.
struct Lien
{
    int sourceId;
    // Compared by address: the link must point at this very descriptor, so another output holding
    // equal values does not pass.
    const SortieDescripteur* source;
    // An amount of 0 still describes a link that exists; an input with no link is written as an
    // empty list of these.
    float quantite;
};

// Compares by position, so the order in which links were added counts as well as their content. An
// empty expected list requires a count of 0 and skips the loop.
void verifieListe(const Liste& l, const std::vector<Lien>& attendus, const std::string& nom)
{
    SCOPED_TRACE(nom);
    // A wrong length returns from this helper before the loop can index past the valid entries.
    // Only the helper is left: the calling test goes on to its next input, so one run can report
    // several wrong lists.
    ASSERT_EQ(l.nombre, static_cast<int>(attendus.size()));
    for (size_t i = 0; i < attendus.size(); ++i)
    {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(l.entrees[i].sourceId, attendus[i].sourceId);
        EXPECT_EQ(l.entrees[i].source, attendus[i].source);
        // Amounts are floats and get a tolerance of a few units in the last place, while the
        // source number and the address above must match exactly.
        EXPECT_FLOAT_EQ(l.entrees[i].amount, attendus[i].quantite);
    }
}

// Gives the failure trace in the wiring tests and the name prefix in the readings, so both point
// at a voice in the same words, for example "channel 1 voice 3".
std::string nomVoix(int c, int v)
{
    return "channel " + std::to_string(c) + " voice " + std::to_string(v);
}
} // namespace

// Every input of every module as prepare leaves it, read from the modules
// themselves and compared with the outputs they should read: the voices'
// gain groups, envelope and LFO gates, the oscillators' pitch, the noise
// colour modules, the pitch tracker and the keyboard-follow gate; every
// other input is empty.
TEST(MoteurCablage, DefaultWiringReadFromTheLists)
{
    MoteurEssai m = moteurPret();
    CGestionVoix& g = AccesMoteur::gestion(*m);
    const SortieDescripteur* voise = AccesMoteur::portVoise(*m);
    const SortieDescripteur* nonVoise = AccesMoteur::portNonVoise(*m);
    // The bend comes from output 1 of part 0's allocator. It is fetched once, outside the loops,
    // because the oscillators of both channels are expected to read this one descriptor.
    const SortieDescripteur* bend = AccesCAllocateurNotes::descripteur(AccesCGestionVoix::partie(g, 0), 1);

    for (int c = 0; c < 2; ++c)
        for (int v = 0; v < CMoteurVocodeur::kNombreVoix; ++v)
        {
            const std::string nom = nomVoix(c, v);
            SCOPED_TRACE(nom);
            // The voice is looked up by channel and index, but the manager outputs below by index
            // alone: voice v of channel 0 and voice v of channel 1 must share the same gate,
            // trigger and pitch.
            CVoix& x = AccesMoteur::voix(*m, c, v);
            const SortieDescripteur* porte = AccesCGestionVoix::sortie(g, SortieGestion::Porte, v);
            const SortieDescripteur* declenchement =
                AccesCGestionVoix::sortie(g, SortieGestion::Declenchement, v);
            const SortieDescripteur* hauteur = AccesCGestionVoix::sortie(g, SortieGestion::Hauteur, v);

            // Mixer: the VCA envelope on the master group, the voiced and
            // unvoiced envelopes at 0 on the three carriers' groups, no bus.
            const CMixeurVca& mix = x.mixeur();
            verifieListe(AccesCablage::liste(mix, CMixeurVca::listeGroupeMaitre),
                         {{6, AccesCablage::descripteur(x.enveloppe(0)), 1.0f}}, "master group");
            // The amount is 0, yet the link has to be present: the list length must be 1, and an
            // empty list would fail. The same holds for the VCO2 and noise groups.
            verifieListe(AccesCablage::liste(mix, 0), {{26, voise, 0.0f}}, "VCO1 group");
            verifieListe(AccesCablage::liste(mix, 1), {{26, voise, 0.0f}}, "VCO2 group");
            verifieListe(AccesCablage::liste(mix, 2), {{27, nonVoise, 0.0f}}, "noise group");
            for (int b = 0; b < 3; ++b)
                verifieListe(AccesCablage::liste(mix, CMixeurVca::premiereListeBus + b), {},
                             "bus " + std::to_string(b));

            // VCA envelope: the voice's gate and trigger, no hold; the second
            // envelope unwired.
            EXPECT_EQ(AccesCablage::porte(x.enveloppe(0)), porte);
            EXPECT_EQ(AccesCablage::declenchement(x.enveloppe(0)), declenchement);
            // A null pointer is how a single-source input such as gate, trigger, hold or sync
            // shows that it is unwired; the list inputs show it by a count of 0.
            EXPECT_EQ(AccesCablage::maintien(x.enveloppe(0)), nullptr);
            EXPECT_EQ(AccesCablage::porte(x.enveloppe(1)), nullptr);
            EXPECT_EQ(AccesCablage::declenchement(x.enveloppe(1)), nullptr);
            EXPECT_EQ(AccesCablage::maintien(x.enveloppe(1)), nullptr);

            // Both LFOs gated by the voice's gate, nothing else.
            for (int l = 0; l < 2; ++l)
            {
                SCOPED_TRACE("LFO " + std::to_string(l));
                EXPECT_EQ(AccesCablage::porte(x.lfo(l)), porte);
                EXPECT_EQ(AccesCablage::redeclenchement(x.lfo(l)), nullptr);
                for (int i = 0; i < 3; ++i)
                    verifieListe(AccesCablage::liste(x.lfo(l), i), {}, "LFO list");
            }

            // Both oscillators: keyboard pitch and pitch bend at 48, no
            // width modulation, no sync.
            for (int o = 0; o < 2; ++o)
            {
                SCOPED_TRACE("VCO " + std::to_string(o));
                // Two links in this order, keyboard first and bend second, both at 48. Swapping
                // them would fail at entry 0 although the sum of the two would be the same.
                verifieListe(AccesCablage::hauteur(x.vco(o)), {{19, hauteur, 48.0f}, {8, bend, 48.0f}},
                             "pitch");
                verifieListe(AccesCablage::largeur(x.vco(o)), {}, "width");
                EXPECT_EQ(AccesCablage::synchro(x.vco(o)), nullptr);
            }

            // The voice's modulation node and filter modules are not wired.
            for (int i = 0; i < 2; ++i)
                verifieListe(AccesCablage::liste(x.noeud(), i), {}, "node");
            for (int f = 0; f < 3; ++f)
                verifieListe(AccesCablage::liste(x.moduleFiltre(f)), {},
                             "filter module " + std::to_string(f));
        }

    // Each channel's colour module keeps one link to its noise generator's
    // output 2; the generators' colour inputs are empty.
    for (int c = 0; c < 2; ++c)
    {
        CGenerateurBruit& b = AccesMoteur::bruit(*m, c);
        // The expected source is output 2 of the generator of the same channel, so a module linked
        // to the other channel's noise fails on the address.
        verifieListe(AccesCablage::liste(AccesMoteur::couleur(*m, c)),
                     {{42, AccesCablage::descripteur(b, CGenerateurBruit::sortieBlancBis), 1.0f}},
                     "colour module " + std::to_string(c));
        verifieListe(AccesCablage::couleur(b), {}, "noise colour " + std::to_string(c));
    }

    // The tracker reads the gated-input history, gated by the voiced
    // envelope; the shifter's pitch input is empty.
    CExtracteurPitch& e = AccesMoteur::extracteur(*m);
    // Unlike the mixer groups, where the voiced envelope is linked at 0, both tracker links carry
    // their full amount of 1.
    verifieListe(AccesCablage::analyse(e), {{38, AccesMoteur::portHistorique(*m), 1.0f}}, "tracker signal");
    verifieListe(AccesCablage::porte(e), {{26, voise, 1.0f}}, "tracker gate");
    verifieListe(AccesCablage::pitch(AccesMoteur::decaleur(*m)), {}, "shifter pitch");

    // The keyboard-follow gate is the manager's global gate; no freeze
    // trigger.
    EXPECT_EQ(AccesMoteur::entreeClavier(*m), AccesCGestionVoix::sortie(g, SortieGestion::PorteGlobale, 0));
    EXPECT_EQ(AccesMoteur::entreeGel1(*m), nullptr);
    EXPECT_EQ(AccesMoteur::entreeGel2(*m), nullptr);
}

// The holders prepare leaves on the counted outputs: each voice's mixer
// (the engine's own hold on the voice's audio) and VCA envelope once, the
// history once per voice of both channels, each noise generator's output 2
// once per voice of its channel, the allocator's pitch bend twice per voice
// of both channels.
TEST(MoteurCablage, HoldersAfterPrepare)
{
    MoteurEssai m = moteurPret();
    CGestionVoix& g = AccesMoteur::gestion(*m);
    for (int c = 0; c < 2; ++c)
        for (int v = 0; v < CMoteurVocodeur::kNombreVoix; ++v)
        {
            SCOPED_TRACE(nomVoix(c, v));
            CVoix& x = AccesMoteur::voix(*m, c, v);
            // Counts are compared exactly: a hold taken twice by prepare fails here just as a
            // missing one does.
            EXPECT_EQ(AccesCablage::usagers(x.mixeur()), 1);
            EXPECT_EQ(AccesCablage::usagers(x.enveloppe(0)), 1);
            // The second envelope, the oscillators and the LFOs have no holder at this point; a
            // routing that needs one of them has to acquire it and give it back later.
            EXPECT_EQ(AccesCablage::usagers(x.enveloppe(1)), 0);
            for (int o = 0; o < 2; ++o)
                EXPECT_EQ(AccesCablage::usagers(x.vco(o)), 0);
            for (int l = 0; l < 2; ++l)
                EXPECT_EQ(AccesCablage::usagers(x.lfo(l)), 0);
        }
    // The history has a single count for the whole engine, hence one hold for each voice of each
    // of the two channels.
    EXPECT_EQ(AccesMoteur::usagersHistorique(*m), 2 * CMoteurVocodeur::kNombreVoix);
    for (int c = 0; c < 2; ++c)
    {
        const CGenerateurBruit& b = AccesMoteur::bruit(*m, c);
        // The count is per output: the voices hold output 2 only, and the two other outputs of the
        // same generator must stay at 0.
        EXPECT_EQ(AccesCablage::usagers(b, CGenerateurBruit::sortieBlancBis), CMoteurVocodeur::kNombreVoix);
        EXPECT_EQ(AccesCablage::usagers(b, CGenerateurBruit::sortieBlanc), 0);
        EXPECT_EQ(AccesCablage::usagers(b, CGenerateurBruit::sortieRose), 0);
    }
    // The factor 4 is two channels times two oscillators, each oscillator having one bend link in
    // its pitch list. With V voices in a channel that makes 2 * 2 * V holds on the one output.
    EXPECT_EQ(AccesCAllocateurNotes::usagers(AccesCGestionVoix::partie(g, 0), 1),
              4 * CMoteurVocodeur::kNombreVoix);
}

namespace
{
// Every holder count and list length of the engine's modules, named.
using Releve = std::vector<std::pair<std::string, int>>;

// Walks the modules in a fixed order, with loop bounds that do not depend on the wiring. Two
// readings therefore have the same length and the same name at each index, which is what lets them
// be compared by position. A new entry must be added unconditionally to keep this true. Which
// output a link reads and its amount are not recorded, only how many links there are.
Releve releve(CMoteurVocodeur& m)
{
    Releve r;
    auto note = [&r](const std::string& nom, int n) { r.emplace_back(nom, n); };
    for (int c = 0; c < 2; ++c)
        for (int v = 0; v < CMoteurVocodeur::kNombreVoix; ++v)
        {
            CVoix& x = AccesMoteur::voix(m, c, v);
            const std::string p = nomVoix(c, v) + " ";
            for (int i = 0; i < CMixeurVca::nombreListes; ++i)
                note(p + "mixer list " + std::to_string(i), AccesCablage::liste(x.mixeur(), i).nombre);
            note(p + "mixer users", AccesCablage::usagers(x.mixeur()));
            for (int i = 0; i < 2; ++i)
                note(p + "node list " + std::to_string(i), AccesCablage::liste(x.noeud(), i).nombre);
            note(p + "node users", AccesCablage::usagers(x.noeud()));
            for (int k = 0; k < 2; ++k)
            {
                const std::string e = p + "envelope " + std::to_string(k) + " ";
                note(e + "users", AccesCablage::usagers(x.enveloppe(k)));
                // Single-source inputs enter the reading as 1 when linked and 0 when null, so
                // moving such an input from one source to another leaves this entry unchanged.
                note(e + "gate", AccesCablage::porte(x.enveloppe(k)) != nullptr);
                note(e + "trigger", AccesCablage::declenchement(x.enveloppe(k)) != nullptr);
                note(e + "hold", AccesCablage::maintien(x.enveloppe(k)) != nullptr);

                const std::string o = p + "VCO " + std::to_string(k) + " ";
                note(o + "pitch list", AccesCablage::hauteur(x.vco(k)).nombre);
                note(o + "width list", AccesCablage::largeur(x.vco(k)).nombre);
                note(o + "sync", AccesCablage::synchro(x.vco(k)) != nullptr);
                note(o + "users", AccesCablage::usagers(x.vco(k)));
                // Holders are also read output by output, so a hold moved from one output to
                // another is seen even if the module's own count stays the same.
                for (int s = 0; s < 2; ++s)
                    note(o + "output users " + std::to_string(s), AccesCablage::usagers(x.vco(k), s));

                const std::string l = p + "LFO " + std::to_string(k) + " ";
                for (int i = 0; i < 3; ++i)
                    note(l + "list " + std::to_string(i), AccesCablage::liste(x.lfo(k), i).nombre);
                note(l + "gate", AccesCablage::porte(x.lfo(k)) != nullptr);
                note(l + "retrigger", AccesCablage::redeclenchement(x.lfo(k)) != nullptr);
                note(l + "users", AccesCablage::usagers(x.lfo(k)));
                for (int s = 0; s < 5; ++s)
                    note(l + "output users " + std::to_string(s), AccesCablage::usagers(x.lfo(k), s));
            }
            for (int f = 0; f < 3; ++f)
            {
                const std::string o = p + "filter module " + std::to_string(f) + " ";
                note(o + "list", AccesCablage::liste(x.moduleFiltre(f)).nombre);
                note(o + "users", AccesCablage::usagers(x.moduleFiltre(f)));
            }
        }
    CGestionVoix& g = AccesMoteur::gestion(m);
    // The manager and its allocators are included because voice modules read their outputs: a link
    // removed without releasing its hold would show here while the module's list looks right.
    for (int v = 0; v < CGestionVoix::nombreVoix; ++v)
        note("manager value users " + std::to_string(v), AccesCGestionVoix::usagersValeur(g, v));
    for (int p = 0; p < CGestionVoix::nombreParties; ++p)
        for (int s = 0; s < CAllocateurNotes::nombreSorties; ++s)
            note("allocator " + std::to_string(p) + " output users " + std::to_string(s),
                 AccesCAllocateurNotes::usagers(AccesCGestionVoix::partie(g, p), s));
    for (int c = 0; c < 2; ++c)
    {
        const std::string p = "channel " + std::to_string(c) + " ";
        CGenerateurBruit& b = AccesMoteur::bruit(m, c);
        note(p + "noise colour list", AccesCablage::couleur(b).nombre);
        note(p + "noise users", AccesCablage::usagers(b));
        for (int s = 0; s < CGenerateurBruit::nombreSorties; ++s)
            note(p + "noise output users " + std::to_string(s), AccesCablage::usagers(b, s));
        note(p + "colour module list", AccesCablage::liste(AccesMoteur::couleur(m, c)).nombre);
        note(p + "colour module users", AccesCablage::usagers(AccesMoteur::couleur(m, c)));
    }
    CExtracteurPitch& e = AccesMoteur::extracteur(m);
    note("tracker signal list", AccesCablage::analyse(e).nombre);
    note("tracker gate list", AccesCablage::porte(e).nombre);
    note("tracker users", AccesCablage::usagers(e));
    note("shifter pitch list", AccesCablage::pitch(AccesMoteur::decaleur(m)).nombre);
    note("history users", AccesMoteur::usagersHistorique(m));
    note("keyboard gate", AccesMoteur::entreeClavier(m) != nullptr);
    note("freeze trigger 1", AccesMoteur::entreeGel1(m) != nullptr);
    note("freeze trigger 2", AccesMoteur::entreeGel2(m) != nullptr);
    return r;
}

// The size check protects the indexing below. The entries use a non-fatal check, so each changed
// count is reported by name, not just the first.
void compare(const Releve& avant, const Releve& apres)
{
    ASSERT_EQ(avant.size(), apres.size());
    for (size_t i = 0; i < avant.size(); ++i)
        EXPECT_EQ(avant[i].second, apres[i].second) << avant[i].first;
}

// Counts that differ between two readings, to show that a setter's "on"
// really reached the modules.
int differences(const Releve& a, const Releve& b)
{
    int n = 0;
    // Each differing position adds 1, whatever the size or sign of the change: a count going from
    // 0 to 1 and another from 1 to 0 give 2 and do not cancel out.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i].second != b[i].second;
    return n;
}

// A routing with its way back. The off step must restore what prepare left, not merely silence the
// routing, because the next case starts from the same engine.
struct Cas
{
    const char* nom;
    // The actions run long after the loops that build them have ended, so the lambdas capture vco,
    // mono and lfo by value; references would dangle.
    std::function<void(CMoteurVocodeur&)> allume;
    std::function<void(CMoteurVocodeur&)> eteint;
};
} // namespace

// Each routing setter turned on (and, where it has several roads, moved from
// one to another) and then back to what prepare left: every holder count and
// every list length comes back, and the "on" step changed some of them.
TEST(MoteurCablage, EveryRoutingSwitchedOnAndOffLeavesNothing)
{
    std::vector<Cas> cas;
    for (int vco = 0; vco < 2; ++vco)
    {
        for (int mono = 0; mono < 2; ++mono)
        {
            cas.push_back({"width modulation, every source then another",
                           [vco, mono](CMoteurVocodeur& m)
                           {
                               // Six sources in a row on one input with no off step between them:
                               // each call has to drop the link and hold of the one before, or the
                               // leftovers remain in the final reading.
                               for (int code = 15; code <= 20; ++code)
                                   m.setModulationLargeur(vco, code, 0.5f, mono);
                               // Goes back to source 15 with the other value of mono, so the
                               // replacement is also tried across that switch.
                               m.setModulationLargeur(vco, 15, 0.5f, 1 - mono);
                           },
                           [vco](CMoteurVocodeur& m) { m.setModulationLargeur(vco, 15, 0.0f, 0); }});
            cas.push_back({"frequency modulation, every source then another",
                           [vco, mono](CMoteurVocodeur& m)
                           {
                               // The last argument alternates with the source: 1 for codes 15, 17
                               // and 19, 0 for 16, 18 and 20.
                               for (int code = 15; code <= 20; ++code)
                                   m.setModulationFrequence(vco, code, 0.5f, mono, code & 1);
                               m.setModulationFrequence(vco, 16, 0.5f, 1 - mono, 0);
                           },
                           [vco](CMoteurVocodeur& m)
                           {
                               // Two ways of asking for nothing: a code outside the 15 to 20 used
                               // above with a non-zero amount, then code 16 with a zero amount.
                               // The second call also has to cope with an input that is already
                               // off.
                               m.setModulationFrequence(vco, 0, 0.5f, 0, 0);
                               m.setModulationFrequence(vco, 16, 0.0f, 0, 0);
                           }});
        }
        cas.push_back({"tracker on the oscillator",
                       [vco](CMoteurVocodeur& m)
                       {
                           m.setSuiviVco(vco, 0, 0.0f);
                           m.setSuiviVco(vco, 2, 0.3f);
                           m.setModeClavierVco(vco, 2);
                       },
                       [vco](CMoteurVocodeur& m)
                       {
                           // Undone in the opposite order to the on step: the keyboard mode goes
                           // first, then the tracker amount.
                           m.setModeClavierVco(vco, 0);
                           m.setSuiviVco(vco, 1, 0.0f);
                       }});
        cas.push_back({"oscillator level, direct then filtered then direct",
                       [vco](CMoteurVocodeur& m)
                       {
                           // The filter is toggled while the level is on, so the carrier's link
                           // must move between the direct and filtered roads each time. The last
                           // level call then arrives with the filter on.
                           m.setNiveauVco(vco, -6.0f, 0);
                           m.setFiltreVco(vco, 1, 0, 1000.0f, 1.0f, 0.0f);
                           m.setFiltreVco(vco, 0, 0, 1000.0f, 1.0f, 0.0f);
                           m.setFiltreVco(vco, 1, 0, 1000.0f, 1.0f, 0.0f);
                           m.setNiveauVco(vco, -3.0f, 2);
                       },
                       [vco](CMoteurVocodeur& m)
                       {
                           // The level is turned off by its last argument, 1, while the filter is
                           // still on; the link to remove is the filtered one, and switching the
                           // filter off afterwards must not bring a direct one back.
                           m.setNiveauVco(vco, -3.0f, 1);
                           m.setFiltreVco(vco, 0, 0, 1000.0f, 1.0f, 0.0f);
                       }});
    }
    for (int lfo = 0; lfo < 2; ++lfo)
        cas.push_back({"LFO retrigger per voice, then global, and tracker on its rate",
                       [lfo](CMoteurVocodeur& m)
                       {
                           // Between these two calls only the fourth argument (0.5, then 0.25) and
                           // the seventh (1, then 2) change; the off step sets both to 0.
                           m.setLfo(lfo, 2.0f, 1.0f, 0.5f, 0, 0, 1, 120.0f, 0.0f, 1.0f, 0.5f);
                           m.setLfo(lfo, 2.0f, 1.0f, 0.25f, 0, 0, 2, 120.0f, 0.0f, 1.0f, 0.5f);
                       },
                       [lfo](CMoteurVocodeur& m)
                       { m.setLfo(lfo, 2.0f, 1.0f, 0.0f, 0, 0, 0, 120.0f, 0.0f, 1.0f, 0.5f); }});
    cas.push_back({"noise level, filtered then direct",
                   [](CMoteurVocodeur& m)
                   {
                       // The filter comes on before the level, so the first link made is already a
                       // filtered one. It then moves to the direct road, which leaves the off step
                       // only the level to remove.
                       m.setFiltreBruit(1, 1, 2000.0f, 0.7f, 3.0f);
                       m.setNiveauBruit(-6.0f, 2);
                       m.setFiltreBruit(0, 1, 2000.0f, 0.7f, 3.0f);
                   },
                   [](CMoteurVocodeur& m) { m.setNiveauBruit(-6.0f, 1); }});
    cas.push_back({"noise level, turned off while filtered",
                   [](CMoteurVocodeur& m)
                   {
                       m.setNiveauBruit(-6.0f, 0);
                       m.setFiltreBruit(1, 1, 2000.0f, 0.7f, 3.0f);
                   },
                   [](CMoteurVocodeur& m)
                   {
                       m.setNiveauBruit(-6.0f, 1);
                       m.setFiltreBruit(0, 1, 2000.0f, 0.7f, 3.0f);
                   }});
    cas.push_back({"sustain pedal on the envelope hold",
                   [](CMoteurVocodeur& m)
                   {
                       // The same setting is applied twice and undone once: the repeat must not
                       // take a second hold, since one off step could not release both.
                       m.setAffectationPedale(1);
                       m.setAffectationPedale(1);
                   },
                   [](CMoteurVocodeur& m) { m.setAffectationPedale(0); }});
    cas.push_back({"velocity on the master gain",
                   [](CMoteurVocodeur& m)
                   {
                       // Repeated for the same reason as the pedal. The values run the other way
                       // here: 0 makes the link and 1 removes it.
                       m.setAffectationVelocite(0);
                       m.setAffectationVelocite(0);
                   },
                   [](CMoteurVocodeur& m) { m.setAffectationVelocite(1); }});
    cas.push_back({"freeze triggers, one source then the other",
                   [](CMoteurVocodeur& m)
                   {
                       // Only the fifth argument differs between the two calls, so the second
                       // moves the triggers to another source without passing through off.
                       m.setGel(0, 1, 1, 1, 1, 1);
                       m.setGel(0, 1, 1, 1, 2, 1);
                   },
                   [](CMoteurVocodeur& m) { m.setGel(0, 0, 0, 0, 0, 0); }});
    cas.push_back({"shifter pitch from the tracker, then the keyboard",
                   [](CMoteurVocodeur& m)
                   {
                       m.setDecalage(1, 0, 0, 1.0f);
                       m.setDecalage(1, 2, 1, 0.5f);
                       m.setDecalage(1, 3, 2, 0.5f);
                   },
                   [](CMoteurVocodeur& m) { m.setDecalage(0, 1, 0, 0.0f); }});

    MoteurEssai m = moteurPret();
    // Taken once, before any setter. Each case is compared with this reading and not with the one
    // just before it, so a leak from one case keeps failing in those that follow.
    const Releve depart = releve(*m);
    for (const Cas& k : cas)
    {
        SCOPED_TRACE(k.nom);
        k.allume(*m);
        // Without this check a setter that did nothing would pass, as its counts would trivially
        // come back.
        EXPECT_GT(differences(depart, releve(*m)), 0);
        k.eteint(*m);
        compare(depart, releve(*m));
    }

    // All of them on at once, then all off, in the reverse order.
    for (const Cas& k : cas)
        k.allume(*m);
    // Several cases drive the same setter, such as the two values of mono or the two noise levels,
    // so some off steps run on a routing already removed and must not release a hold twice.
    for (auto it = cas.rbegin(); it != cas.rend(); ++it)
        it->eteint(*m);
    compare(depart, releve(*m));
}
