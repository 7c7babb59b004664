// The composition layer on its own: updates fanned out by tag in
// registration order, receivers taken out of the registry, and style lists
// filled once, on the first request, with every out-of-list request answered
// by null.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/CInterfaceComposantGraphique.h"
#include "gui/CReceptionMiseAJourComposant.h"

namespace
{

// A control as the composition layer sees it: every update it gets is
// written into the shared journal under the control's name.
class Recepteur : public CReceptionMiseAJourComposant
{
public:
    // The journal is held by reference so that several receivers write into one list, which is
    // what makes their order visible; it must outlive them.
    Recepteur(const char* nomDonne, std::vector<std::string>& journalDonne)
        : nom(nomDonne)
        , journal(journalDonne)
    {
    }
    void recevoirValeur(int tag, float valeur) override
    {
        // std::to_string prints a float with six decimals, so 0.25 is expected as "0.250000" in
        // the journals.
        noter("valeur " + std::to_string(tag) + " " + std::to_string(valeur));
    }
    void recevoirApparence(int tag, int variante) override
    {
        noter("apparence " + std::to_string(tag) + " " + std::to_string(variante));
    }
    void recevoirVisibilite(int tag, bool visible) override
    {
        // The bool is promoted to int, so the journal reads 0 or 1 rather than true or false.
        noter("visibilite " + std::to_string(tag) + " " + std::to_string(visible));
    }
    void recevoirNote(int tag, int note, int etat) override
    {
        noter("note " + std::to_string(tag) + " " + std::to_string(note) + " " + std::to_string(etat));
    }

private:
    // An entry looks like "facade: valeur 185 0.250000"; the expected lists depend on this exact
    // spacing.
    void noter(const std::string& quoi) { journal.push_back(nom + ": " + quoi); }
    std::string nom;
    std::vector<std::string>& journal;
};

// A receiver that takes only values: the other updates reach the defaults.
class RecepteurDeValeurs : public CReceptionMiseAJourComposant
{
public:
    // Compiles with this single override because the base class gives the other three updates a
    // body.
    void recevoirValeur(int, float) override { ++valeurs; }
    int valeurs = 0;
};

class CInterfaceComposantGraphiqueRegistre : public ::testing::Test
{
protected:
    // Built with a null pointer, since sending updates needs nothing but the registry. Receivers
    // are locals of each test and die before this member, so nothing may be sent once the test
    // body has ended.
    CInterfaceComposantGraphique composition{nullptr};
    std::vector<std::string> journal;
};

TEST_F(CInterfaceComposantGraphiqueRegistre, AnUpdateForATagNobodyRegisteredChangesNothing)
{
    Recepteur a("a", journal);
    // Registered under 10 while each update goes to 11: a registry that ignored the tag would fill
    // the journal.
    composition.enregistrer(10, &a);
    composition.envoyerValeur(11, 0.5f);
    composition.envoyerApparence(11, 1);
    composition.envoyerVisibilite(11, false);
    composition.envoyerNote(11, 60, 1);
    // A registry that never had a receiver must accept an update as well.
    CInterfaceComposantGraphique vide(nullptr);
    vide.envoyerValeur(10, 0.5f);
    EXPECT_TRUE(journal.empty());
}

TEST_F(CInterfaceComposantGraphiqueRegistre, EveryKindOfUpdateReachesEveryReceiverOfTheTagInCreationOrder)
{
    // The name field of the front panel, then the one of the information
    // panel, both showing tag 185; a third control elsewhere.
    Recepteur facade("facade", journal), panneau("panneau", journal), autre("autre", journal);
    composition.enregistrer(185, &facade);
    // Registered between the two receivers of 185, so the test also shows that another tag neither
    // receives their updates nor disturbs their order.
    composition.enregistrer(186, &autre);
    composition.enregistrer(185, &panneau);

    composition.envoyerValeur(185, 0.25f);
    composition.envoyerApparence(185, 1);
    composition.envoyerVisibilite(185, false);
    composition.envoyerNote(185, 61, 2);
    // The entries alternate between the two receivers: one update reaches both of them before the
    // next is sent.
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "facade: valeur 185 0.250000", "panneau: valeur 185 0.250000",
                           "facade: apparence 185 1", "panneau: apparence 185 1", "facade: visibilite 185 0",
                           "panneau: visibilite 185 0", "facade: note 185 61 2", "panneau: note 185 61 2"}));
}

TEST_F(CInterfaceComposantGraphiqueRegistre, BothTagsOfATwoRingKnobReachTheSameControlWhichLearnsTheRing)
{
    Recepteur bouton("bouton", journal);
    // One object may be registered under several tags. It gets one call per update, and the tag
    // passed along is its only way to know which ring is meant.
    composition.enregistrer(110, &bouton);
    composition.enregistrer(1, &bouton);
    composition.envoyerValeur(110, 0.5f);
    composition.envoyerValeur(1, 0.75f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"bouton: valeur 110 0.500000", "bouton: valeur 1 0.750000"}));
}

TEST_F(CInterfaceComposantGraphiqueRegistre, AReceiverThatTakesOnlyValuesIgnoresTheOtherUpdates)
{
    RecepteurDeValeurs r;
    composition.enregistrer(5, &r);
    composition.envoyerApparence(5, 1);
    composition.envoyerVisibilite(5, true);
    composition.envoyerNote(5, 60, 1);
    // Sent last, after the three ignored kinds, so a count of 1 means that none of them was taken
    // for a value.
    composition.envoyerValeur(5, 1.0f);
    EXPECT_EQ(r.valeurs, 1);
}

TEST_F(CInterfaceComposantGraphiqueRegistre, AReceiverTakenOutGetsNothingMoreUnderAnyTagWhileTheOthersStillDo)
{
    Recepteur sousMenu("sousMenu", journal), menu("menu", journal), voisin("voisin", journal);
    // Under 180 the order is menu, sousMenu, voisin, and under 181 sousMenu, voisin. The receiver
    // to be removed is thus in the middle of one list and at the head of the other.
    composition.enregistrer(180, &menu);
    composition.enregistrer(180, &sousMenu);
    composition.enregistrer(181, &sousMenu);
    composition.enregistrer(181, &voisin);
    composition.enregistrer(180, &voisin);

    // Takes only the receiver, not a tag: a single call has to clear it from both lists without
    // changing the order of those that remain.
    composition.retirer(&sousMenu);
    composition.envoyerValeur(180, 1.0f);
    composition.envoyerValeur(181, 0.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"menu: valeur 180 1.000000", "voisin: valeur 180 1.000000",
                                                 "voisin: valeur 181 0.000000"}));

    // Registered again, it comes after those already there.
    journal.clear();
    // It was second under 180 before its removal; its old place is not kept, so it now comes after
    // voisin.
    composition.enregistrer(180, &sousMenu);
    composition.envoyerValeur(180, 0.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"menu: valeur 180 0.500000", "voisin: valeur 180 0.500000",
                                                 "sousMenu: valeur 180 0.500000"}));
}

// A skin whose fillers count their calls and append two records to their
// list (none to list 7, which has no kind of record).
class PeauComptee : public CInterfaceComposantGraphique
{
public:
    PeauComptee()
        : CInterfaceComposantGraphique(nullptr)
    {
    }
    // One counter per list, starting at zero, so a filler run twice or for the wrong list shows
    // up.
    int appels[kNombreListes] = {};

protected:
    // The arguments are taken by value and passed on without being moved, because they build two
    // records and the second must get the same values as the first. Null pointers have to be
    // written nullptr: a 0 would arrive as an int and no longer convert to a pointer. With two
    // records the valid indexes are 0 and 1, which the tests below rely on.
    template <typename Style, typename... Args>
    void remplir(Liste liste, std::vector<Style>& styles, Args... args)
    {
        ++appels[liste];
        styles.emplace_back(args...);
        styles.emplace_back(args...);
    }
    // The base class calls these fillers on the first request for their list. The tests look only
    // at whether a record exists and at its address, so the arguments merely have to satisfy each
    // constructor.
    void initStylesBoutonLineaire() override
    {
        remplir(kListeBoutonLineaire, stylesBoutonLineaire, nullptr, nullptr, true, 0, 0, 0, 1.0f);
    }
    void initStylesBoutonRotatif() override
    {
        remplir(kListeBoutonRotatif, stylesBoutonRotatif, nullptr, 1, true, 0, 0, 0, 0, 1.0f);
    }
    void initStylesBoutonRotatifDouble() override
    {
        remplir(kListeBoutonRotatifDouble, stylesBoutonRotatifDouble, nullptr, nullptr, 1, 1, true, 0, 0, 0,
                0, 0, 1.0f);
    }
    void initStylesSwitch() override
    {
        remplir(kListeSwitch, stylesSwitch, nullptr, nullptr, nullptr, nullptr, 1, false);
    }
    void initStylesSwitchXPos() override
    {
        remplir(kListeSwitchXPos, stylesSwitchXPos, nullptr, nullptr, 1, false, 0, 0);
    }
    void initStylesLed() override { remplir(kListeLed, stylesLed, nullptr, nullptr, 1, false); }
    void initStylesKick() override
    {
        remplir(kListeKick, stylesKick, nullptr, nullptr, nullptr, nullptr, 1, false);
    }
    // Only counts. The list stays empty, so its getter answers null even after the filler has run.
    void initStyles7() override { ++appels[kListe7]; }
    void initStylesChoix() override { remplir(kListeChoix, stylesChoix, 0, nullptr, nullptr, nullptr); }
    void initStylesTexte() override
    {
        remplir(kListeTexte, stylesTexte, nullptr, 4, 1, kWhiteCColor, kBlackCColor, "");
    }
    void initStylesPopUp() override { remplir(kListePopUp, stylesPopUp, nullptr, nullptr, nullptr, nullptr); }
    // Does by hand what remplir does elsewhere, one count and two records. Passed through
    // remplir's by-value parameters, the two arrays would decay to pointers.
    void initStylesClavier() override
    {
        ++appels[kListeClavier];
        CBitmap* const touches[CStyleClavier::kNombreImagesTouches] = {};
        const FormeToucheBlanche formes[CStyleClavier::kNombreFormes] = {};
        for (int i = 0; i < 2; ++i)
            stylesClavier.emplace_back(nullptr, touches, 0, 0, 0, 0, 0, 0, formes, 4, 7, 0, 0);
    }
    void initStylesMatrice() override
    {
        remplir(kListeMatrice, stylesMatrice, nullptr, nullptr, 1, 1, 0, 0, 1, 1, false);
    }
    void initStylesVuMetre() override
    {
        remplir(kListeVuMetre, stylesVuMetre, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, false);
    }
    // Takes the same arguments as the previous list, so only the separate counter and vector
    // reveal a getter that mixes the two up.
    void initStylesVuMetre2() override
    {
        remplir(kListeVuMetre2, stylesVuMetre2, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1, false);
    }
    void initStylesVuMetreAiguille() override
    {
        remplir(kListeVuMetreAiguille, stylesVuMetreAiguille, nullptr, nullptr, 1, false);
    }
};

// Each list's getter, as "is there a record at this index".
struct Getter
{
    CInterfaceComposantGraphique::Liste liste;
    // Returning const void* hides the different record types, so one loop can test every getter
    // for null and compare addresses.
    std::function<const void*(CInterfaceComposantGraphique&, int)> demander;
};

const std::vector<Getter>& getters()
{
    using C = CInterfaceComposantGraphique;
    // Built once, on the first call. Each row names its own list, so the order of the rows is
    // free; a new list needs a row here as well as a filler in PeauComptee.
    static const std::vector<Getter> g = {
        {C::kListeBoutonLineaire, [](C& c, int i) -> const void* { return c.getStyleBoutonLineaire(i); }},
        {C::kListeBoutonRotatifDouble,
         [](C& c, int i) -> const void* { return c.getStyleBoutonRotatifDouble(i); }},
        {C::kListeBoutonRotatif, [](C& c, int i) -> const void* { return c.getStyleBoutonRotatif(i); }},
        {C::kListeSwitch, [](C& c, int i) -> const void* { return c.getStyleSwitch(i); }},
        {C::kListeSwitchXPos, [](C& c, int i) -> const void* { return c.getStyleSwitchXPos(i); }},
        {C::kListeLed, [](C& c, int i) -> const void* { return c.getStyleLed(i); }},
        {C::kListeKick, [](C& c, int i) -> const void* { return c.getStyleKick(i); }},
        {C::kListe7, [](C& c, int i) -> const void* { return c.getStyle7(i); }},
        {C::kListeChoix, [](C& c, int i) -> const void* { return c.getStyleChoix(i); }},
        {C::kListeTexte, [](C& c, int i) -> const void* { return c.getStyleTexte(i); }},
        {C::kListePopUp, [](C& c, int i) -> const void* { return c.getStylePopUp(i); }},
        {C::kListeClavier, [](C& c, int i) -> const void* { return c.getStyleClavier(i); }},
        {C::kListeMatrice, [](C& c, int i) -> const void* { return c.getStyleMatrice(i); }},
        {C::kListeVuMetre, [](C& c, int i) -> const void* { return c.getStyleVuMetre(i); }},
        {C::kListeVuMetre2, [](C& c, int i) -> const void* { return c.getStyleVuMetre2(i); }},
        {C::kListeVuMetreAiguille, [](C& c, int i) -> const void* { return c.getStyleVuMetreAiguille(i); }},
    };
    return g;
}

TEST(CInterfaceComposantGraphiqueStyles, EachGetterFillsItsOwnListOnceOnItsFirstRequestWhateverTheIndex)
{
    // Fails when a list has been added without a row in the table, which the loop below would
    // otherwise pass over in silence.
    ASSERT_EQ(getters().size(), static_cast<size_t>(CInterfaceComposantGraphique::kNombreListes));
    for (const Getter& g : getters())
    {
        SCOPED_TRACE("list " + std::to_string(g.liste));
        // A fresh skin for each getter: the counters start at zero and no list has been filled by
        // an earlier turn.
        PeauComptee peau;
        const bool avecRecords = g.liste != CInterfaceComposantGraphique::kListe7;
        // The second record first: the whole list is there at once.
        EXPECT_EQ(g.demander(peau, 1) != nullptr, avecRecords);
        EXPECT_EQ(g.demander(peau, 0) != nullptr, avecRecords);
        // The address must be the same on both requests, as controls may keep the pointer; for
        // list 7 both sides are null.
        EXPECT_EQ(g.demander(peau, 1), g.demander(peau, 1));
        // After four requests the getter's own list has been filled once and the other lists not
        // at all, so reading one list must not trigger another's filler.
        for (int k = 0; k < CInterfaceComposantGraphique::kNombreListes; ++k)
            EXPECT_EQ(peau.appels[k], k == g.liste ? 1 : 0) << "filler of list " << k;
    }
}

TEST(CInterfaceComposantGraphiqueStyles, AnIndexOutsideItsListIsAnsweredByNullWithoutRefilling)
{
    for (const Getter& g : getters())
    {
        SCOPED_TRACE("list " + std::to_string(g.liste));
        PeauComptee peau;
        // 2 is the first index past the two records. Negative and very large values must be
        // refused as well, not used to reach into the vector.
        for (int index : {2, 3, 1000000, -1, -1000000})
            EXPECT_EQ(g.demander(peau, index), nullptr) << "index " << index;
        // The first request fills the list even though its index is invalid, and the four that
        // follow must not fill it again. This holds for list 7 too, so an empty list cannot serve
        // as the sign that filling is still to be done.
        EXPECT_EQ(peau.appels[g.liste], 1);
    }
}

TEST(CInterfaceComposantGraphiqueStyles, TheBaseFillsNothingAndAnswersNullForEveryList)
{
    CInterfaceComposantGraphique base(nullptr);
    // The base class's own fillers add no record, so even index 0 is out of range for each list,
    // and a skin that leaves a filler out gets null rather than an error.
    for (const Getter& g : getters())
        EXPECT_EQ(g.demander(base, 0), nullptr) << "list " << g.liste;
}

} // namespace
