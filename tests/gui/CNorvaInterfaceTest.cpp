// The effect adapter: every forwarded operation reaches the service of the
// same name with the same arguments and hands back its answer; the
// adapter's own operations; and an adapter without an effect.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "effect/CNorva.h"
#include "effect/DossierInstallation.h"
#include "gui/CInterfaceComposantGraphique.h"
#include "gui/CNorvaInterface.h"
#include "gui/NorvaEdit.h"

namespace
{

// Writes each call as its name and arguments, and answers with values a
// test can recognise: numbers derived from the first argument, texts naming
// the call.
class ServicesEnregistreurs : public CNorvaFonctions
{
public:
    // One entry per call, in call order: the name, then each argument after a single space. A
    // row's expected call must be spelled the same way, such as "setParametre 7 0.25".
    std::vector<std::string> appels;
    // Owns the characters behind the pointers the text getters return. The next text getter
    // overwrites it, so such a pointer is good only until then.
    std::string texte;

    // Streams the arguments rather than using std::to_string, so 1.0f is logged as "1" and 0.25f
    // as "0.25", and C strings appear as their characters. With no arguments the fold adds nothing
    // and the entry is the bare name.
    template <typename... Args>
    void noter(const char* nom, Args... args)
    {
        std::ostringstream o;
        o << nom;
        ((o << ' ' << args), ...);
        appels.push_back(o.str());
    }
    // Builds the answer from the call's name and number, so getNomParametre(3) gives "name 3" and
    // a mix-up between the name, text and unit getters shows in the answer as well as in the log.
    const char* texteDe(const char* nom, int n)
    {
        texte = std::string(nom) + " " + std::to_string(n);
        return texte.c_str();
    }

    void setParametre(int i, float v) override { noter("setParametre", i, v); }
    void setParametreAutomatise(int i, float v) override { noter("setParametreAutomatise", i, v); }
    float getParametre(int i) override
    {
        noter("getParametre", i);
        // Dividing by 1000 turns an integer argument into a recognisable fraction: 250 answers
        // 0.25.
        return i / 1000.0f;
    }
    void etatSouris(int b, int t) override { noter("etatSouris", b, t); }
    float getPasMolette() override
    {
        noter("getPasMolette");
        return 0.05f;
    }
    float getEtatLed(int t) override
    {
        noter("getEtatLed", t);
        return t / 1000.0f;
    }
    void clicLed(int t, float v) override { noter("clicLed", t, v); }
    int getNombreCanaux(int s) override
    {
        noter("getNombreCanaux", s);
        // One more than the argument, so an adapter that merely echoed what it was given would
        // fail.
        return s + 1;
    }
    void setValeursMatrice(int t, const float* v, int n) override { noter("setValeursMatrice", t, v[0], n); }
    void getValeursMatrice(int t, float* s, int n) override
    {
        noter("getValeursMatrice", t, n);
        // Only the first cell is written, whatever the count, so a caller's buffer needs room for
        // at least one float.
        s[0] = 0.5f;
    }
    int jouerNote(int n, int v) override
    {
        noter("jouerNote", n, v);
        return n + 1;
    }
    void initSettingsDepuisCourant() override { noter("initSettingsDepuisCourant"); }
    void setValeurDefaut(int i, float v) override { noter("setValeurDefaut", i, v); }
    float getValeurDefaut(int i) override
    {
        noter("getValeurDefaut", i);
        return i / 1000.0f;
    }
    int getApparence(int t) override
    {
        noter("getApparence", t);
        return t + 1;
    }
    int getUtiliseFactory() override
    {
        noter("getUtiliseFactory");
        // The getters without arguments answer different constants, 11 to 15 here and in the four
        // that follow, so one forwarded to a neighbour's service is caught by its answer too.
        return 11;
    }
    int getModeTri() override
    {
        noter("getModeTri");
        return 12;
    }
    int getBanqueCourante() override
    {
        noter("getBanqueCourante");
        return 13;
    }
    int getPresetCourant() override
    {
        noter("getPresetCourant");
        return 14;
    }
    int getNombreBanques() override
    {
        noter("getNombreBanques");
        return 15;
    }
    int getNombrePresets(int g) override
    {
        noter("getNombrePresets", g);
        return g + 1;
    }
    void getNomPreset(char* e, char* n, int g, int i) override
    {
        noter("getNomPreset", g, i);
        // Two different words, so label and name buffers passed on in the wrong order would give
        // "name/label".
        std::strcpy(e, "label");
        std::strcpy(n, "name");
    }
    void getNomBanque(char* s, int g) override
    {
        noter("getNomBanque", g);
        std::strcpy(s, "bank");
    }
    void setModeTri(int m) override { noter("setModeTri", m); }
    void basculerFactory() override { noter("basculerFactory"); }
    int banqueExiste(const char* n) override
    {
        noter("banqueExiste", n);
        return 16;
    }
    void setBanque(const char* b) override { noter("setBanque", b); }
    void renommerPreset(const char* n) override { noter("renommerPreset", n); }
    void chargerPreset(int i) override { noter("chargerPreset", i); }
    void chargerPresetBanque(int g, int i) override { noter("chargerPresetBanque", g, i); }
    void setAuteur(const char* a) override { noter("setAuteur", a); }
    void setProjet(const char* p) override { noter("setProjet", p); }
    const char* getTexteParametre(int t) override
    {
        noter("getTexteParametre", t);
        return texteDe("text", t);
    }
    const char* getNomParametre(int i) override
    {
        noter("getNomParametre", i);
        return texteDe("name", i);
    }
    const char* getUniteParametre(int i) override
    {
        noter("getUniteParametre", i);
        return texteDe("unit", i);
    }
    int estParametre(int i) override
    {
        noter("estParametre", i);
        // Answers the index itself rather than 1, so the adapter has to turn any non-zero answer
        // into true: 4 must come back as 1, while 3 answers 0.
        return i % 3 == 0 ? 0 : i;
    }
    void debutEdition(int t) override { noter("debutEdition", t); }
    void finEdition(int t) override { noter("finEdition", t); }
    void redimensionnerFenetre(int l, int h) override { noter("redimensionnerFenetre", l, h); }
    void getNomFabricant(char* s) override
    {
        noter("getNomFabricant");
        // Writes seven bytes including the terminator, so the adapter must pass a real buffer even
        // though its own getNomFabricant takes no argument and hands back only 0.
        std::strcpy(s, "Quenor");
    }
    int sauverOptions() override
    {
        noter("sauverOptions");
        return 1;
    }
    void lireOptions() override { noter("lireOptions"); }
    int getNombreBandes() override
    {
        noter("getNombreBandes");
        return 20;
    }
    void lireValeurTexte(int t, const char* s) override { noter("lireValeurTexte", t, s); }
    void lireInitSettings() override { noter("lireInitSettings"); }
    void sauverInitSettings() override { noter("sauverInitSettings"); }
    void livrerEchos() override { noter("livrerEchos"); }
    void oublierEchos() override { noter("oublierEchos"); }
    void rafraichirInterface() override { noter("rafraichirInterface"); }
    void appliquerCanaux() override { noter("appliquerCanaux"); }
};

// One call through the adapter: what the service must see, and what the
// adapter answers (with what it wrote into the caller's buffers).
struct Cas
{
    // Serves both as the exact log entry expected from the service and as the label shown when the
    // row fails.
    const char* appel;
    // Takes the adapter as an argument and captures nothing, so the same row can run on an adapter
    // with a service and on one without.
    std::function<std::string(CNorvaInterface&)> faire;
    // Numbers are compared as text. A call that returns nothing and fills no buffer has the empty
    // string here.
    std::string reponse;
};

// Default stream formatting keeps six significant digits and drops trailing zeros, so 0.248f reads
// "0.248" despite its binary rounding, where std::to_string would give "0.248000".
std::string texte(float v)
{
    std::ostringstream o;
    o << v;
    return o.str();
}

// The table is built on the first call and then shared by the tests with and without a service. A
// forwarded operation added to the adapter needs a row here to be covered by both.
const std::vector<Cas>& cas()
{
    using A = CNorvaInterface;
    // Lambdas for void calls return the literal "", which std::function converts to the
    // std::string it declares.
    static const std::vector<Cas> c = {
        {"setParametre 7 0.25",
         [](A& a)
         {
             a.setParametre(7, 0.25f);
             return "";
         },
         ""},
        {"setParametreAutomatise 8 0.5",
         [](A& a)
         {
             a.setParametreAutomatise(8, 0.5f);
             return "";
         },
         ""},
        {"getParametre 250", [](A& a) { return texte(a.getParametre(250)); }, "0.25"},
        {"getEtatLed 248", [](A& a) { return texte(a.getEtatLed(248)); }, "0.248"},
        {"clicLed 249 1",
         [](A& a)
         {
             a.clicLed(249, 1.0f);
             return "";
         },
         ""},
        {"getNombreCanaux 1", [](A& a) { return std::to_string(a.getNombreCanaux(1)); }, "2"},
        {"etatSouris 9 150",
         [](A& a)
         {
             a.etatSouris(9, 150);
             return "";
         },
         ""},
        {"getPasMolette", [](A& a) { return texte(a.getPasMolette()); }, "0.05"},
        {"jouerNote 60 100", [](A& a) { return std::to_string(a.jouerNote(60, 100)); }, "61"},
        {"setValeursMatrice 173 0.75 484",
         [](A& a)
         {
             // One element is enough although the count says 484: the recording service reads only
             // the first value, and the count is there to be checked in the log.
             const float v[1] = {0.75f};
             a.setValeursMatrice(173, v, 484);
             return "";
         },
         ""},
        {"getValeursMatrice 173 1",
         [](A& a)
         {
             // Starts at zero so that the row reads "0" when there is no effect to fill it.
             float v[1] = {0};
             a.getValeursMatrice(173, v, 1);
             return texte(v[0]);
         },
         "0.5"},
        {"getNomParametre 3", [](A& a) { return std::string(a.getNomParametre(3)); }, "name 3"},
        {"getTexteParametre 4", [](A& a) { return std::string(a.getTexteParametre(4)); }, "text 4"},
        {"getUniteParametre 5", [](A& a) { return std::string(a.getUniteParametre(5)); }, "unit 5"},
        {"initSettingsDepuisCourant",
         [](A& a)
         {
             a.initSettingsDepuisCourant();
             return "";
         },
         ""},
        {"setValeurDefaut 6 0.125",
         [](A& a)
         {
             a.setValeurDefaut(6, 0.125f);
             return "";
         },
         ""},
        {"getValeurDefaut 500", [](A& a) { return texte(a.getValeurDefaut(500)); }, "0.5"},
        {"getApparence 183", [](A& a) { return std::to_string(a.getApparence(183)); }, "184"},
        {"getUtiliseFactory", [](A& a) { return std::to_string(a.getUtiliseFactory()); }, "11"},
        {"getModeTri", [](A& a) { return std::to_string(a.getModeTri()); }, "12"},
        {"getBanqueCourante", [](A& a) { return std::to_string(a.getBanqueCourante()); }, "13"},
        {"getPresetCourant", [](A& a) { return std::to_string(a.getPresetCourant()); }, "14"},
        {"getNombreBanques", [](A& a) { return std::to_string(a.getNombreBanques()); }, "15"},
        {"getNombrePresets 2", [](A& a) { return std::to_string(a.getNombrePresets(2)); }, "3"},
        {"getNomPreset 1 9",
         [](A& a)
         {
             // Both buffers start non-empty. Without an effect the row can give "/" only if the
             // adapter empties each of them itself.
             char e[32] = "x", n[32] = "x";
             a.getNomPreset(e, n, 1, 9);
             return std::string(e) + "/" + n;
         },
         "label/name"},
        {"getNomBanque 4",
         [](A& a)
         {
             // Same precaution as for the preset names: a buffer left untouched would answer "x",
             // which the test without an effect rejects.
             char s[32] = "x";
             a.getNomBanque(s, 4);
             return std::string(s);
         },
         "bank"},
        {"setModeTri 1",
         [](A& a)
         {
             a.setModeTri(1);
             return "";
         },
         ""},
        {"basculerFactory",
         [](A& a)
         {
             a.basculerFactory();
             return "";
         },
         ""},
        {"banqueExiste Pads", [](A& a) { return std::to_string(a.banqueExiste("Pads")); }, "16"},
        {"setBanque Leads",
         [](A& a)
         {
             a.setBanque("Leads");
             return "";
         },
         ""},
        {"renommerPreset Choir",
         [](A& a)
         {
             a.renommerPreset("Choir");
             return "";
         },
         ""},
        {"chargerPreset 12",
         [](A& a)
         {
             a.chargerPreset(12);
             return "";
         },
         ""},
        {"chargerPresetBanque 2 3",
         [](A& a)
         {
             a.chargerPresetBanque(2, 3);
             return "";
         },
         ""},
        {"setAuteur Ana",
         [](A& a)
         {
             a.setAuteur("Ana");
             return "";
         },
         ""},
        {"setProjet Demo",
         [](A& a)
         {
             a.setProjet("Demo");
             return "";
         },
         ""},
        {"redimensionnerFenetre 599 791",
         [](A& a)
         {
             a.redimensionnerFenetre(599, 791);
             return "";
         },
         ""},
        {"estParametre 4", [](A& a) { return std::to_string(a.estParametre(4)); }, "1"},
        {"getNomFabricant", [](A& a) { return std::to_string(a.getNomFabricant()); }, "0"},
        {"debutEdition 27",
         [](A& a)
         {
             a.debutEdition(27);
             return "";
         },
         ""},
        {"finEdition 27",
         [](A& a)
         {
             a.finEdition(27);
             return "";
         },
         ""},
        {"sauverOptions", [](A& a) { return std::to_string(a.sauverOptions()); }, "1"},
        {"lireOptions",
         [](A& a)
         {
             a.lireOptions();
             return "";
         },
         ""},
        {"getNombreBandes", [](A& a) { return std::to_string(a.getNombreBandes()); }, "20"},
        {"lireValeurTexte 185 abc",
         [](A& a)
         {
             a.lireValeurTexte(185, "abc");
             return "";
         },
         ""},
        {"lireInitSettings",
         [](A& a)
         {
             a.lireInitSettings();
             return "";
         },
         ""},
        {"sauverInitSettings",
         [](A& a)
         {
             a.sauverInitSettings();
             return "";
         },
         ""},
        {"livrerEchos",
         [](A& a)
         {
             a.livrerEchos();
             return "";
         },
         ""},
        {"oublierEchos",
         [](A& a)
         {
             a.oublierEchos();
             return "";
         },
         ""},
        {"rafraichirInterface",
         [](A& a)
         {
             a.rafraichirInterface();
             return "";
         },
         ""},
        {"appliquerCanaux",
         [](A& a)
         {
             a.appliquerCanaux();
             return "";
         },
         ""},
    };
    return c;
}

// Runs each row against the recording service and compares the answer, then the whole log. Since
// the log must equal a single entry, a missing call, a second call or a wrong argument all fail.
TEST(CNorvaInterface, EveryForwardedCallReachesTheServiceOfTheSameNameWithItsArgumentsAndAnswer)
{
    for (const Cas& c : cas())
    {
        SCOPED_TRACE(c.appel);
        // A new service for each row keeps the calls of earlier rows out of the log.
        ServicesEnregistreurs services;
        CNorvaInterface adaptateur(&services);
        EXPECT_EQ(c.faire(adaptateur), c.reponse);
        EXPECT_EQ(services.appels, std::vector<std::string>{c.appel});
    }
}

// Both operands are const char*, so EXPECT_EQ compares addresses, not characters. The adapter must
// return the service's own pointer; a copy with the same text would fail.
TEST(CNorvaInterface, ATextTheServiceGivesIsHandedOnAsItIs)
{
    ServicesEnregistreurs services;
    CNorvaInterface adaptateur(&services);
    EXPECT_EQ(adaptateur.getNomParametre(3), services.texte.c_str());
}

// The value must come from getParametre and the text must be cleared without asking the service
// for one, which the single log entry confirms.
TEST(CNorvaInterface, TheParametersTextIsEmptyAndItsValueTheCurrentOne)
{
    ServicesEnregistreurs services;
    CNorvaInterface adaptateur(&services);
    // Neither starting value is an acceptable result, so the checks prove that both outputs were
    // written.
    float valeur = -1.0f;
    char t[32] = "left over";
    adaptateur.getParametreTexte(250, &valeur, t);
    EXPECT_STREQ(t, "");
    EXPECT_FLOAT_EQ(valeur, 0.25f);
    EXPECT_EQ(services.appels, std::vector<std::string>{"getParametre 250"});
}

TEST(CNorvaInterface, ItIsAParameterWhenTheServiceAnswersNonZero)
{
    ServicesEnregistreurs services;
    CNorvaInterface adaptateur(&services);
    // Covers 0, 3, 6 and 9 as non-parameters. In C++ -2 % 3 is -2, so the service answers negative
    // numbers for -2 and -1, and those must count as true as well.
    for (int i = -2; i < 10; ++i)
        EXPECT_EQ(adaptateur.estParametre(i), i % 3 != 0) << i;
}

// The adapter starts with no composition object and then returns the very address it was given.
// The empty log shows that neither setting nor reading it involves the effect.
TEST(CNorvaInterface, TheCompositionObjectIsKeptNotOwned)
{
    ServicesEnregistreurs services;
    CNorvaInterface adaptateur(&services);
    EXPECT_EQ(adaptateur.getInterfaceGraphique(), nullptr);
    // Lives on the stack and is declared after the adapter, so it is destroyed first. The
    // adapter's destructor must neither delete it nor use it.
    CInterfaceComposantGraphique composition(nullptr);
    adaptateur.setInterfaceGraphique(&composition);
    EXPECT_EQ(adaptateur.getInterfaceGraphique(), &composition);
    EXPECT_TRUE(services.appels.empty());
}

// Runs every row on a null effect. The text getters must return an empty string rather than null,
// because their rows build a std::string from the pointer.
TEST(CNorvaInterface, WithoutAnEffectEveryCallDoesNothingAndAnswersZeroOrTheEmptyText)
{
    CNorvaInterface adaptateur(nullptr);
    for (const Cas& c : cas())
    {
        const std::string r = c.faire(adaptateur);
        // Void calls and texts give the empty string, numbers and flags give "0", and the preset
        // row gives "/" from its two emptied buffers.
        EXPECT_TRUE(r.empty() || r == "0" || r == "/") << c.appel << " answered " << r;
    }
}

// Adds nothing to its base; it gives the tests on a real effect their own suite name. GoogleTest
// does not allow TEST and TEST_F to share one suite, so CNorvaInterface could not be reused.
class CNorvaInterfaceEffet : public DossierInstallation
{
};

// The knob mode outlives the editor that set it and is visible through an adapter with no effect,
// so it is state shared between objects. The order matters: circular is set and confirmed first,
// otherwise a final linear could be a leftover.
TEST_F(CNorvaInterfaceEffet, TheKnobModeIsLinearOnceTheEffectSetIt)
{
    {
        // The inner scope destroys this editor before the mode is read, so the value cannot depend
        // on it still existing.
        NorvaEdit autre(nullptr);
        autre.setKnobMode(kCircularMode);
    }
    CNorvaInterface sansEffet(nullptr);
    EXPECT_EQ(sansEffet.getKnobMode(), kCircularMode);
    // Between the two reads of the mode, only this effect and an adapter on it are created, which
    // ties the change to linear to them.
    CNorva effet(&HoteFactice::rappel);
    CNorvaInterface adaptateur(&effet);
    EXPECT_EQ(adaptateur.getKnobMode(), kLinearMode);
}

// Uses the real effect instead of the recording service, so the answers come from its own
// parameter table rather than from the multiples-of-three rule.
TEST_F(CNorvaInterfaceEffet, TheEffectsPresetParametersAreParameters)
{
    CNorva effet(&HoteFactice::rappel);
    CNorvaInterface adaptateur(&effet);
    // 142 and 143 are the two sides of the boundary: the last index accepted here and the first
    // one refused.
    for (int i : {0, 1, 142})
        EXPECT_TRUE(adaptateur.estParametre(i)) << i;
    for (int i : {143, 159, 178})
        EXPECT_FALSE(adaptateur.estParametre(i)) << i;
    // The answer stays 0 with the real effect too, as it does with the recording service.
    EXPECT_EQ(adaptateur.getNomFabricant(), 0);
}

} // namespace
