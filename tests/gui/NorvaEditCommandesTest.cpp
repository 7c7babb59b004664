// The editor's menus and its dispatch, in an opened window over a recording
// effect: the bank, preset, options and sort menus as the user sees them
// (texts in order, check marks), what each control's change makes the
// effect do and which panels it shows or hides, and the release of the
// submenus a rebuild replaces.
#include "EffetFactice.h"
#include "EssaiPeau.h"

#include "gui/CChoix.h"
#include "gui/CNorvaInterfaceGUI.h"
#include "gui/NorvaEdit.h"
#include "platform/gui/CControl.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CTextEdit.h"
#include "platform/gui/EntreeScriptee.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// What the tests reach inside the editor: the panels' pending flags, which
// nothing in the plug-in sets, and the panels' showing.
struct AccesNorvaEdit
{
    // Shows a panel without going through a command, which the tests need for the panels that no
    // menu item or switch opens.
    static void montrer(NorvaEdit& e, NorvaEdit::Panneau p) { e.montrerPanneau(p); }
    // Gives the panel's own pair of flags, indexes 0 and 1, not a copy: writing through the
    // pointer changes the editor's state.
    static int* attente(NorvaEdit& e, NorvaEdit::Panneau p) { return e.panneaux[p].enAttente; }
};

namespace
{

using P = NorvaEdit::Panneau;

// A control of any tag with the value the user left it at.
struct ControleEssai : CControl
{
    ControleEssai(int t, float v)
        : CControl(CRect(0, 0, 1, 1), nullptr, t)
    {
        // Written straight into the field, so that item numbers such as 13, or the invalid -1,
        // reach the editor as given.
        value = v;
    }
};

// The entries of a menu, as texts ("[sub] title" for a submenu).
std::vector<std::string> entrees(const COptionMenu* menu)
{
    std::vector<std::string> r;
    // Group labels bring their own leading space, which is why they read "[sub] Label0" while the
    // sort entry reads "[sub]Sort By ...".
    for (int i = 0; i < menu->getNbEntries(); ++i)
        r.push_back(std::string(menu->getSubMenuAt(i) ? "[sub]" : "") + menu->getEntryText(i));
    return r;
}

// The items of a menu that carry a check mark.
std::vector<int> coches(const COptionMenu* menu)
{
    // Filled in ascending order, so an expected list has to be sorted too.
    std::vector<int> r;
    for (int i = 0; i < menu->getNbEntries(); ++i)
        if (menu->isCheckEntry(i))
            r.push_back(i);
    return r;
}

// Plants stale marks, separators included, so that a test sees which ones a refresh really clears.
void cocherTout(COptionMenu* menu)
{
    for (int i = 0; i < menu->getNbEntries(); ++i)
        menu->checkEntry(i, true);
}

// The panels shown, as a mask of 1 << panel.
int panneauxAffiches(const NorvaEdit& e)
{
    // With panels 0 and 2 shown the mask is 1 + 4 = 5.
    int m = 0;
    for (int p = 0; p < NorvaEdit::kNombrePanneaux; ++p)
        if (e.getPanneau(static_cast<P>(p)).affiche)
            m |= 1 << p;
    return m;
}

// constexpr so that the expected masks further down can be constants.
constexpr int bit(P p)
{
    return 1 << p;
}

// The controls of a tag attached straight to the frame.
std::vector<CControl*> controlesDuTag(CFrame* frame, int tag)
{
    // Looks at the frame's direct children and goes into no panel, so a control inside a panel is
    // not found. The cast skips the views that are not controls.
    std::vector<CControl*> r;
    for (int i = 0; i < frame->getNbViews(); ++i)
        if (auto* c = dynamic_cast<CControl*>(frame->getView(i)))
            if (c->getTag() == tag)
                r.push_back(c);
    return r;
}

// The bank menu's submenus hanging on the frame: the groups' and the sort
// one.
int sousMenusBanquesAttaches(CFrame* frame)
{
    int n = static_cast<int>(controlesDuTag(frame, 194).size());
    // Covers sixteen group tags, 254 to 269, well beyond the three groups used here, so that a
    // leftover submenu is still counted. Three groups and the sort submenu give 4.
    for (int tag = 254; tag < 254 + 16; ++tag)
        n += static_cast<int>(controlesDuTag(frame, tag).size());
    return n;
}

// An opened window over the fake effect: 3 groups of 4, 2 and 3 presets,
// group 1 preset 1 current, sort mode 0; the menus filled by the first
// idle.
struct FenetreEssai
{
    FenetreEssai()
    {
        // The count and the library are set separately and must agree here, since filling the
        // library leaves the count alone.
        effet.nombreBanques = 3;
        effet.remplirBibliotheque({4, 2, 3});
        effet.banqueCourante = 1;
        effet.presetCourant = 1;
        // Option word 163 starts on, so choosing "PopUp On" in the dispatch table is expected to
        // send 0.
        effet.parametres[163] = 1.0f;
        // Created after the effect's fields are filled, so that whatever the editor asks for from
        // here on finds the library in place.
        editeur = new NorvaEdit(&effet);
    }
    // The effect deletes the editor.
    ~FenetreEssai()
    {
        // The window is closed while the effect is whole; the effect's own destructor then deletes
        // the editor. The test may have closed the window itself, or may have failed to open it,
        // hence the check.
        if (editeur->estOuvert())
            editeur->close();
    }

    bool ouvrir()
    {
        // Also usable after a close: the reopening test calls it twice on one editor.
        if (!editeur->open(nullptr) || !editeur->estOuvert() || !editeur->getFrame())
            return false;
        // The menus are empty until this first idle fills them. The calls logged while opening are
        // then dropped, so a test starts with an empty list.
        editeur->idle();
        effet.oublierAppels();
        return true;
    }
    // What the effect reports changed: the menus are rebuilt at the next
    // idle.
    void reconstruire()
    {
        // The request only marks the menus as out of date; the rebuild happens in idle, so both
        // calls are needed.
        editeur->demanderMajMenus();
        editeur->idle();
        effet.oublierAppels();
    }
    void changer(int tag, float v)
    {
        // A throwaway control carries the tag and the value. The real control of that tag in the
        // window is not touched, so a test that looks at it must set it itself.
        ControleEssai c(tag, v);
        editeur->valueChanged(nullptr, &c);
    }
    void taper(int tag, const char* texte)
    {
        // A real text field, because for these tags the editor needs the typed text and not a
        // number.
        CTextEdit champ(CRect(0, 0, 10, 10), nullptr, tag);
        champ.setText(texte);
        editeur->valueChanged(nullptr, &champ);
    }
    // A choice in a menu or submenu, as the kit delivers it: the item becomes
    // the menu's value and the listener hears of the menu.
    void choisir(COptionMenu* menu, int item)
    {
        // In a helper this leaves the helper and not the test: the failure is recorded and the
        // caller goes on.
        ASSERT_NE(menu, nullptr);
        // The value has to be set first, since the editor learns the chosen item from the menu it
        // is handed.
        menu->setValue(static_cast<float>(item));
        editeur->valueChanged(nullptr, menu);
    }

    EffetFactice effet;
    // Not deleted by the fixture: it belongs to the effect above.
    NorvaEdit* editeur = nullptr;
};

// A macro and not a function, so that a failed assertion ends the test itself instead of merely
// returning from a helper.
#define OUVRIR(f) ASSERT_TRUE((f).ouvrir()) << "the window opens headless"

} // namespace

// ---------------------------------------------------------------- bank menu

TEST(NorvaEditMenus, TheBankMenuOfThreeGroupsInSortModeZeroReadsAsTheUserSeesIt)
{
    FenetreEssai f;
    OUVRIR(f);
    CChoix* menu = f.editeur->getMenuBanques();
    ASSERT_NE(menu, nullptr);
    // The commands follow the group submenus, so their item is the group count plus a fixed
    // position. With 3 groups, New Bank is 3 + 1 = 4, the sort submenu 3 + 7 = 10 and Use Factory
    // 3 + 9 = 12.
    EXPECT_EQ(entrees(menu),
              (std::vector<std::string>{"[sub] Label0", "[sub] Label1", "[sub] Label2", "-", "New Bank",
                                        "Delete Bank : Bank1", "-", "Export Bank", "Import Bank", "-",
                                        "[sub]Sort By ...", "-", "Use Factory"}));
    EXPECT_EQ(entrees(menu->getSubMenu(0)),
              (std::vector<std::string>{" Preset0.0", " Preset0.1", " Preset0.2", " Preset0.3"}));
    EXPECT_EQ(entrees(menu->getSubMenu(2)),
              (std::vector<std::string>{" Preset2.0", " Preset2.1", " Preset2.2"}));
    // getSubMenu counts submenus and not entries: the sort submenu is the fourth, index 3,
    // although its entry is item 10.
    EXPECT_EQ(entrees(menu->getSubMenu(3)),
              (std::vector<std::string>{"Bank Name", "Author Name", "Project Name", "All Presets"}));
    EXPECT_EQ(menu->getSubMenu(3)->getTag(), 194);
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(menu->getSubMenu(g)->getTag(), 254 + g);

    // Item 12 is Use Factory, 3 groups plus position 9.
    f.choisir(menu, 12);
    EXPECT_EQ(f.effet.appels, (std::vector<std::string>{"basculerFactory()"}));
}

TEST(NorvaEditMenus, InOtherSortModesTheBankMenuHasOnlyImportAndUseFactoryAtNbPlusFive)
{
    FenetreEssai f;
    // Set before the window opens, because the first idle builds the menu from it.
    f.effet.modeTri = 1;
    OUVRIR(f);
    CChoix* menu = f.editeur->getMenuBanques();
    EXPECT_EQ(entrees(menu),
              (std::vector<std::string>{"[sub] Label0", "[sub] Label1", "[sub] Label2", "-", "Import Bank",
                                        "-", "[sub]Sort By ...", "-", "Use Factory"}));
    // Without New, Delete and Export the command moves up from position 9 to position 5, which is
    // item 8.
    f.choisir(menu, 3 + 5);
    EXPECT_EQ(f.effet.appels, (std::vector<std::string>{"basculerFactory()"}));
    // The positions that would be New, Delete and Export point at the
    // separator.
    for (auto p :
         {NorvaEdit::kPosNouvelleBanque, NorvaEdit::kPosSupprimerBanque, NorvaEdit::kPosExporterBanque})
        EXPECT_TRUE(menu->isSeparator(3 + f.editeur->getPositionMenuBanques(p)));
}

TEST(NorvaEditMenus, WithoutGroupsOneSubmenuHoldsEveryPresetAndLoadsFromGroupZero)
{
    FenetreEssai f;
    f.effet.modeTri = 3;
    // No groups are reported, yet group 0 of the library holds the five presets: the menu must
    // then offer group 0 as its single submenu.
    f.effet.nombreBanques = 0;
    f.effet.remplirBibliotheque({5});
    // Must follow remplirBibliotheque, which clears the labels and would put "Label0" back.
    f.effet.etiquettes[0] = "All";
    f.effet.banqueCourante = 0;
    OUVRIR(f);
    CChoix* menu = f.editeur->getMenuBanques();
    EXPECT_EQ(entrees(menu), (std::vector<std::string>{"[sub] All", "-", "Import Bank", "-",
                                                       "[sub]Sort By ...", "-", "Use Factory"}));
    // The submenu that holds the presets and the sort one.
    EXPECT_EQ(sousMenusBanquesAttaches(f.editeur->getFrame()), 2);
    // Item 4 is the last of the five presets, so the upper bound of the load is tried as well.
    f.choisir(menu->getSubMenu(0), 4);
    EXPECT_EQ(f.effet.appels, (std::vector<std::string>{"chargerPresetBanque(0, 4)"}));
    // With a single preset submenu, the sort submenu is at index 1.
    EXPECT_EQ(coches(menu->getSubMenu(1)), (std::vector<int>{3})) << "sort mode 3 marked";
}

TEST(NorvaEditMenus, ANegativeGroupCountGivesNoSubmenusNoMarksAndUseFactoryStillToggles)
{
    FenetreEssai f;
    // A negative count is not handled like zero: here not even the submenu for group 0 is made.
    f.effet.nombreBanques = -1;
    f.effet.utiliseFactory = 1;
    OUVRIR(f);
    CChoix* menu = f.editeur->getMenuBanques();
    EXPECT_EQ(entrees(menu),
              (std::vector<std::string>{"-", "New Bank", "Delete Bank : Bank1", "-", "Export Bank",
                                        "Import Bank", "-", "[sub]Sort By ...", "-", "Use Factory"}));
    // The sort submenu, at index 0, is the only one.
    EXPECT_EQ(menu->getSubMenu(1), nullptr);
    EXPECT_TRUE(coches(menu).empty()) << "the marks are not refreshed";
    EXPECT_TRUE(coches(menu->getSubMenu(0)).empty());
    EXPECT_TRUE(coches(f.editeur->getMenuPresets()).empty());

    // For the positions the count is taken as 0, so Use Factory is item 0 + 9. Adding -1 as it
    // stands would give 8, a separator.
    f.choisir(menu, 9);
    EXPECT_EQ(f.effet.appels, (std::vector<std::string>{"basculerFactory()"}));
}

TEST(NorvaEditMenus, WithoutACurrentGroupThePresetMenuSaysSoAndTakesNoMark)
{
    FenetreEssai f;
    f.effet.banqueCourante = -1;
    f.effet.presetCourant = 0;
    // A bait: the fake library does answer for group -1, so "Ghost" would show up if the editor
    // asked for its presets instead of testing the group first.
    f.effet.presets[-1] = {"Ghost"};
    OUVRIR(f);
    CChoix* menu = f.editeur->getMenuPresets();
    EXPECT_EQ(entrees(menu), (std::vector<std::string>{"No Presets available"}));
    // Refreshing the marks later (a command that closes the panels) marks
    // nothing either.
    f.changer(185, 0.0f);
    EXPECT_TRUE(coches(menu).empty());
}

TEST(NorvaEditMenus, ThePresetMenuListsTheCurrentGroupThenItsCommands)
{
    FenetreEssai f;
    OUVRIR(f);
    // With n presets the commands sit at fixed distances: n = 2 puts the information item at n + 1
    // = 3, New Preset at n + 3 = 5 and Delete Preset at n + 4 = 6. The dispatch table counts on
    // these numbers.
    EXPECT_EQ(entrees(f.editeur->getMenuPresets()),
              (std::vector<std::string>{" Preset1.0", " Preset1.1", "-", "Open Preset Information", "-",
                                        "New Preset", "Delete Preset : Preset1.1"}));
}

// ------------------------------------------------------------- check marks

TEST(NorvaEditMenus, ThePresetAndBankMenusMarkTheCurrentGroupPresetSortModeAndFactory)
{
    struct Cas
    {
        int mode, groupe, preset, usine;
    };
    // The last two cases name group 3, past the three that exist: no group and no preset may be
    // marked then, while the sort mode still is.
    for (const Cas& c : {Cas{0, 1, 1, 0}, Cas{0, 2, 0, 1}, Cas{2, 0, 3, 1}, Cas{1, 3, 5, 0}, Cas{2, 3, 1, 0}})
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " group " + std::to_string(c.groupe));
        FenetreEssai f;
        f.effet.modeTri = c.mode;
        // Opened on the fixture's group 1; the case's own group, preset and factory flag come
        // afterwards, through a rebuild.
        OUVRIR(f);
        f.effet.banqueCourante = c.groupe;
        f.effet.presetCourant = c.preset;
        f.effet.utiliseFactory = c.usine;
        // The preset menu lists the presets of the current group, so changing the group calls for
        // a rebuild and not just new marks.
        f.reconstruire();
        CChoix* banques = f.editeur->getMenuBanques();
        CChoix* presets = f.editeur->getMenuPresets();
        // Stale marks everywhere, then a command that refreshes them.
        cocherTout(banques);
        cocherTout(presets);
        // Three group submenus and the sort one.
        for (int i = 0; i < 4; ++i)
            cocherTout(banques->getSubMenu(i));
        // With no panel open, tag 185 has nothing to close and the effect hears nothing, which
        // leaves the refresh of the marks as its visible result.
        f.changer(185, 0.0f);

        // What no rule clears stays: the separators.
        const int n = f.effet.getNombrePresets(c.groupe);
        // The separators stand at n and n + 2. For group 1, n is 2 and with preset 1 the list is
        // {1, 2, 4}; for group 3, n is 0 and the list is {0, 2}.
        std::vector<int> attenduPresets = {n, n + 2};
        // A preset index beyond the group, such as 5 in an empty one, gets no mark. A valid one is
        // below n, so putting it in front keeps the list sorted.
        if (c.preset < n)
            attenduPresets.insert(attenduPresets.begin(), c.preset);
        EXPECT_EQ(coches(presets), attenduPresets);

        std::vector<int> attenduBanques;
        if (c.groupe < 3)
            attenduBanques.push_back(c.groupe);
        // The sort entry is item 10 in mode 0 and item 6 in the other modes, with a separator on
        // each side of it.
        const int sep = 3, tri = 3 + f.editeur->getPositionMenuBanques(NorvaEdit::kPosTri);
        attenduBanques.push_back(sep);
        // The separator between Delete and Export exists in mode 0 only. For group 1 in that mode
        // the whole list is {1, 3, 6, 9, 11}, and 12 is added when the factory flag is set.
        if (c.mode == 0)
            attenduBanques.push_back(sep + 3);
        attenduBanques.push_back(tri - 1);
        attenduBanques.push_back(tri + 1);
        if (c.usine)
            attenduBanques.push_back(3 + f.editeur->getPositionMenuBanques(NorvaEdit::kPosUsine));
        EXPECT_EQ(coches(banques), attenduBanques);

        // Just the current group's submenu keeps a mark, so the marks planted in the other groups
        // must be gone.
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(coches(banques->getSubMenu(g)),
                      g == c.groupe ? std::vector<int>{c.preset} : std::vector<int>{})
                << "group " << g;
        EXPECT_EQ(coches(banques->getSubMenu(3)), (std::vector<int>{c.mode})) << "the sort submenu";
    }
}

TEST(NorvaEditMenus, TheOptionsAndMiscMarksFollowTheOptionWords)
{
    struct Cas
    {
        // The option words as the effect holds them; options and reglages below list the marks
        // expected besides those of the separators and the submenu entry.
        float dansProjet, popUp, nomPopUp, molette, vuMetres;
        std::vector<int> options, reglages;
    };
    // The rows fix how the words are read. On/off words count as on from 0.5, so 0.4 is off. The
    // three-way words compare exactly: 0 marks the first item, 1 the second and anything else the
    // third, which is why 0.5 marks item 7 and 7 marks item 11.
    const Cas cas[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, {}, {5, 9}},
        {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, {2}, {2, 6, 10}},
        {0.5f, 0.0f, 1.0f, 2.0f, 2.0f, {2}, {3, 7, 11}},
        {0.4f, 0.5f, 0.5f, 0.5f, 7.0f, {}, {2, 3, 7, 11}},
    };
    for (const Cas& c : cas)
    {
        FenetreEssai f;
        OUVRIR(f);
        CChoix* options = f.editeur->getMenuOptions();
        ASSERT_NE(options, nullptr);
        COptionMenu* reglages = options->getSubMenu(0);
        ASSERT_NE(reglages, nullptr);
        // Marks planted on all items show that the refresh clears the choices that no longer hold,
        // besides setting the right ones.
        cocherTout(options);
        cocherTout(reglages);
        f.effet.parametres[160] = c.dansProjet;
        f.effet.parametres[163] = c.popUp;
        f.effet.parametres[164] = c.nomPopUp;
        f.effet.parametres[162] = c.molette;
        f.effet.parametres[165] = c.vuMetres;
        // Item 0 of the options menu is the submenu: choosing it does
        // nothing but refresh the marks.
        f.changer(192, 0.0f);
        EXPECT_TRUE(f.effet.appels.empty());
        // The submenu entry and the separators keep their planted marks, while Read Options and
        // Save Options, items 4 and 6, lose theirs.
        std::vector<int> attenduOptions = {0, 1, 3, 5};
        attenduOptions.insert(attenduOptions.end(), c.options.begin(), c.options.end());
        // The case's items were appended at the end, and coches answers in ascending order.
        std::sort(attenduOptions.begin(), attenduOptions.end());
        EXPECT_EQ(coches(options), attenduOptions);
        // The four separators of this menu. Items 0 and 13 are commands and must come out
        // unmarked.
        std::vector<int> attenduReglages = {1, 4, 8, 12};
        attenduReglages.insert(attenduReglages.end(), c.reglages.begin(), c.reglages.end());
        std::sort(attenduReglages.begin(), attenduReglages.end());
        EXPECT_EQ(coches(reglages), attenduReglages);
    }
}

TEST(NorvaEditMenus, TheOptionsMenuAndMiscReadAsTheUserSeesThem)
{
    FenetreEssai f;
    OUVRIR(f);
    CChoix* options = f.editeur->getMenuOptions();
    EXPECT_EQ(entrees(options), (std::vector<std::string>{"[sub]Misc", "-", "Options Saved in Host project",
                                                          "-", "Read Options", "-", "Save Options"}));
    // Choices made in the submenu reach the editor under this tag, not under the options menu's
    // 192.
    EXPECT_EQ(options->getSubMenu(0)->getTag(), 193);
    EXPECT_EQ(entrees(options->getSubMenu(0)),
              (std::vector<std::string>{
                  "Init settings from current settings", "-", "PopUp On", "PopUp Name On", "-",
                  "Wheel Incr : 0.01", "Wheel Incr : 0.05", "Wheel Incr : 0.1", "-", "Vumeter update : low",
                  "Vumeter update : mid", "Vumeter update : fast", "-", "Tarvo Vocoder About"}));
}

// ---------------------------------------------------------------- dispatch

namespace
{

// One row of the dispatch table: a change of a control, the calls the effect must receive for it
// in order, and the panels that must be left showing.
struct Ligne
{
    int tag;
    float valeur;
    std::vector<std::string> appels;
    // The panels shown after the change.
    int affiches;
    // Before the change: commands that show panels, and the effect's sort
    // mode.
    std::vector<std::pair<int, float>> avant = {};
    // Mode 0 gives the full bank menu, which the items of the tag 180 rows assume.
    int mode = 0;
};

// Identifies the row in a failure message, since one test runs them all.
std::string nomLigne(const Ligne& l)
{
    return "tag " + std::to_string(l.tag) + " value " + std::to_string(l.valeur);
}

// Showing the information and about panels (181 item n + 1 with n = 2, then
// "Misc" item 13), or the shortcuts and about panels.
const std::vector<std::pair<int, float>> kInfoEtAPropos = {{181, 3.0f}, {193, 13.0f}};
// The second pair differs from the first by the shortcuts panel, so that both pairs together show
// a command acting on more than one set of open panels.
const std::vector<std::pair<int, float>> kRaccourcisEtAPropos = {{209, 1.0f}, {193, 13.0f}};
// The mask when both panels of the first pair are still open: a row that expects it says the
// command closes nothing.
constexpr int kInfoAPropos = bit(NorvaEdit::kPanneauInfoPreset) | bit(NorvaEdit::kPanneauAPropos);
constexpr int kRaccourcisAPropos = bit(NorvaEdit::kPanneauRaccourcis) | bit(NorvaEdit::kPanneauAPropos);

// Most rows start with two panels open, because with none open a command that closes them and one
// that leaves them alone would look the same. Tag 180 item 4, New Bank, expects 0: both are closed
// and the effect is asked nothing. Item 12, Use Factory, expects both still open after its one
// call. Values such as 0.625 are exact in binary, so the logged text is predictable.
std::vector<Ligne> tableDispatch()
{
    // 3 groups (4, 2 and 3 presets), group 1 current, so the preset menu
    // has n = 2; options 160 = 0, 162 = 0, 163 = 1, 164 = 0, 165 = 0.
    std::vector<Ligne> t = {
        // Bank menu (nb = 3; sort mode 0 positions 1, 2, 4, 5, 7, 9).
        {180, 12.0f, {"basculerFactory()"}, kInfoAPropos, kInfoEtAPropos},
        {180, 4.0f, {}, 0, kInfoEtAPropos},
        {180, 5.0f, {}, 0, kInfoEtAPropos},
        {180, 7.0f, {}, 0, kInfoEtAPropos},
        {180, 8.0f, {}, 0, kRaccourcisEtAPropos},
        {180, 3.0f, {}, kInfoAPropos, kInfoEtAPropos},
        {180, 10.0f, {}, kInfoAPropos, kInfoEtAPropos},
        {180, 1.0f, {}, kInfoAPropos, kInfoEtAPropos},
        // Preset menu (n = 2).
        {181, 1.0f, {"chargerPreset(1)"}, kInfoAPropos, kInfoEtAPropos},
        {181, 0.0f, {"chargerPreset(0)"}, 0},
        {181, 2.0f, {}, kRaccourcisAPropos, kRaccourcisEtAPropos},
        {181, 3.0f, {}, bit(NorvaEdit::kPanneauInfoPreset), kRaccourcisEtAPropos},
        {181, 4.0f, {}, kInfoAPropos, kInfoEtAPropos},
        {181, 5.0f, {}, 0, kInfoEtAPropos},
        {181, 6.0f, {}, 0, kRaccourcisEtAPropos},
        {181, 7.0f, {}, kInfoAPropos, kInfoEtAPropos},
        // The front panel's fields.
        {184, 0.0f, {}, 0, kInfoEtAPropos, 0},
        {184, 0.0f, {}, kInfoAPropos, kInfoEtAPropos, 1},
        {185, 0.0f, {}, 0, kRaccourcisEtAPropos},
        // Options menu and "Misc".
        {192, 2.0f, {"setParametre(160, 1)"}, 0},
        {192, 4.0f, {"lireOptions()"}, 0},
        {192, 6.0f, {"sauverOptions()"}, 0},
        {192, 1.0f, {}, 0},
        {192, 3.0f, {}, 0},
        {192, 5.0f, {}, 0},
        {193, 0.0f, {"initSettingsDepuisCourant()"}, 0},
        {193, 2.0f, {"setParametre(163, 0)"}, 0},
        {193, 3.0f, {"setParametre(164, 1)"}, 0},
        {193, 5.0f, {"setParametre(162, 0)"}, 0},
        {193, 6.0f, {"setParametre(162, 1)"}, 0},
        {193, 7.0f, {"setParametre(162, 2)"}, 0},
        {193, 9.0f, {"setParametre(165, 0)"}, 0},
        {193, 10.0f, {"setParametre(165, 1)"}, 0},
        {193, 11.0f, {"setParametre(165, 2)"}, 0},
        {193, 13.0f, {}, bit(NorvaEdit::kPanneauAPropos)},
        {193, 13.0f, {}, kInfoAPropos, {{181, 3.0f}}},
        {193, 1.0f, {}, 0},
        {193, 12.0f, {}, 0},
        // Sort submenu.
        {194, 2.0f, {"setModeTri(2)"}, 0},
        {194, 0.0f, {"setModeTri(0)"}, 0},
        // Close buttons and the "cancel" button, on release only.
        {195, 0.25f, {}, 0, kInfoEtAPropos},
        {195, 0.75f, {}, kInfoAPropos, kInfoEtAPropos},
        {198, 0.25f, {}, 0, kRaccourcisEtAPropos},
        {198, 0.75f, {}, kRaccourcisAPropos, kRaccourcisEtAPropos},
        // The buttons of panels nothing shows: with no panel pending or
        // shown they leave the open ones alone.
        {196, 0.25f, {}, kInfoAPropos, kInfoEtAPropos},
        {197, 0.25f, {}, kInfoAPropos, kInfoEtAPropos},
        {199, 0.25f, {}, kInfoAPropos, kInfoEtAPropos},
        {200, 0.25f, {}, kInfoAPropos, kInfoEtAPropos},
        {201, 0.25f, {}, kInfoAPropos, kInfoEtAPropos},
        {202, 0.25f, {}, kInfoAPropos, kInfoEtAPropos},
        {203, 0.25f, {}, kInfoAPropos, kInfoEtAPropos},
        {204, 0.25f, {}, kInfoAPropos, kInfoEtAPropos},
        // A/B switches: the panels close, the effect hears the user.
        {207, 1.0f, {"setParametreAutomatise(207, 1)"}, 0, kInfoEtAPropos},
        {208, 0.0f, {"setParametreAutomatise(208, 0)"}, 0, kRaccourcisEtAPropos},
        // Shortcuts switch.
        {209, 1.0f, {}, bit(NorvaEdit::kPanneauRaccourcis), kInfoEtAPropos},
        {209, 0.0f, {}, bit(NorvaEdit::kPanneauAPropos), kRaccourcisEtAPropos},
        {209, 0.5f, {}, kInfoAPropos, kInfoEtAPropos},
        // Matrix, kick buttons and matrix menu.
        {172, 1.0f, {}, 0, kInfoEtAPropos},
        {173, 0.3f, {}, 0, kRaccourcisEtAPropos},
        {182, 0.75f, {}, 0, kInfoEtAPropos},
        {183, 0.25f, {}, 0, kInfoEtAPropos},
        {247, 4.0f, {}, 0, kRaccourcisEtAPropos},
        // Group submenus: group g, item; only what exists loads.
        {254, 1.0f, {"chargerPresetBanque(0, 1)"}, kInfoAPropos, kInfoEtAPropos},
        {254, 3.0f, {"chargerPresetBanque(0, 3)"}, 0},
        {254, 4.0f, {}, 0},
        {255, 1.0f, {"chargerPresetBanque(1, 1)"}, 0},
        {255, 2.0f, {}, 0},
        {256, 2.0f, {"chargerPresetBanque(2, 2)"}, 0},
        {256, -1.0f, {}, 0},
        {257, 0.0f, {}, 0},
        {300, 0.0f, {}, 0},
    };
    // Corner switches: on closes the panels, off does nothing.
    for (int tag = 210; tag <= 220; ++tag)
    {
        // Two rows for each of the eleven tags, 210 to 220: the first must close the panels and
        // the second must leave them.
        t.push_back({tag, 1.0f, {}, 0, kInfoEtAPropos});
        t.push_back({tag, 0.0f, {}, kRaccourcisAPropos, kRaccourcisEtAPropos});
    }
    // Everything else reaches the effect as the user's change: parameters
    // (but the matrix's 172 and 173), and the GUI's tags without a command.
    for (int tag : {0,   1,   49,  102, 159, 160, 165, 171, 174, 178, 179, 188, 190,
                    191, 205, 206, 221, 222, 223, 224, 245, 246, 248, 252, 253})
        t.push_back({tag,
                     0.625f,
                     {"setParametreAutomatise(" + std::to_string(tag) + ", 0.625)"},
                     kInfoAPropos,
                     kInfoEtAPropos});
    return t;
}

} // namespace

TEST(NorvaEditDispatch, EveryTagMakesTheEffectDoWhatItsRowSaysAndLeavesThosePanelsShown)
{
    // Each row gets its own window, so no panel, mark or logged call of one row can reach the
    // next.
    for (const Ligne& l : tableDispatch())
    {
        SCOPED_TRACE(nomLigne(l));
        FenetreEssai f;
        // Set before opening, as the menu and its item positions are built from it.
        f.effet.modeTri = l.mode;
        OUVRIR(f);
        for (const auto& [tag, v] : l.avant)
            f.changer(tag, v);
        // Stops the test if opening the panels was logged, since those calls would be mixed with
        // the ones the row is about.
        ASSERT_EQ(f.effet.appels, std::vector<std::string>{}) << "showing the panels asks the effect nothing";

        f.changer(l.tag, l.valeur);
        EXPECT_EQ(f.effet.appels, l.appels);
        EXPECT_EQ(panneauxAffiches(*f.editeur), l.affiches);
        // The frame holds exactly the panels shown.
        for (int p = 0; p < NorvaEdit::kNombrePanneaux; ++p)
        {
            // The flag and the frame are compared both ways: a panel marked as shown but not
            // attached fails, and so does one attached but marked as hidden.
            const NorvaEdit::EtatPanneau& e = f.editeur->getPanneau(static_cast<P>(p));
            // The container exists for hidden panels as well; hiding takes it out of the frame
            // without losing it.
            ASSERT_NE(e.conteneur, nullptr);
            EXPECT_EQ(f.editeur->getFrame()->isChild(e.conteneur), e.affiche != 0) << "panel " << p;
        }
    }
}

TEST(NorvaEditDispatch, ClosingTheShortcutsPanelTurnsItsSwitchOff)
{
    FenetreEssai f;
    OUVRIR(f);
    // The real switch in the window, needed here because changer works with a control of its own.
    std::vector<CControl*> interrupteurs = controlesDuTag(f.editeur->getFrame(), 209);
    ASSERT_EQ(interrupteurs.size(), 1u);
    // A click would have set the switch before the editor heard of it; changer does not, so it is
    // done by hand.
    interrupteurs[0]->setValue(1.0f);
    f.changer(209, 1.0f);
    EXPECT_TRUE(f.editeur->getPanneau(NorvaEdit::kPanneauRaccourcis).affiche);
    // Closes the panel through a different control, a corner switch.
    f.changer(214, 1.0f);
    EXPECT_FALSE(f.editeur->getPanneau(NorvaEdit::kPanneauRaccourcis).affiche);
    // The editor has to turn the switch off itself, or it would still show on above a closed
    // panel.
    EXPECT_LT(interrupteurs[0]->getValue(), 0.5f) << "the switch shows off";
}

TEST(NorvaEditDispatch, ThePanelButtonsActOnlyOnPendingOrShownPanels)
{
    using E = NorvaEdit;
    struct Cas
    {
        const char* nom;
        // Panels to show directly before the button is used.
        std::vector<P> montres;
        std::vector<std::pair<P, int>> attentes; // panel, flag index
        int tag;
        std::vector<std::string> appels;
        int affiches;
        // Only the size of this list is compared, with the number of flags still set. Each case
        // leaves it empty, so no flag may remain.
        std::vector<std::pair<P, int>> attentesRestantes;
    };
    // Each case opens at least one panel, and several open one the button must leave alone, such
    // as panel 2004 for tag 199. For tag 200, two pending panels give two setBanque calls, while a
    // panel that is shown but not pending gives none and stays open.
    const Cas cas[] = {
        {"196 clears panel 2001's flags and hides it",
         {E::kPanneauNouveau},
         {{E::kPanneauNouveau, 0}, {E::kPanneauNouveau, 1}},
         196,
         {},
         0,
         {}},
        {"197 likewise", {E::kPanneauNouveau}, {{E::kPanneauNouveau, 1}}, 197, {}, 0, {}},
        {"199 hides 2003 and 2002",
         {E::kPanneauBanqueExiste, E::kPanneauBanque, E::kPanneauPreset},
         {},
         199,
         {},
         bit(E::kPanneauPreset),
         {}},
        {"200 names the bank once per pending panel",
         {E::kPanneauBanqueExiste, E::kPanneauBanque},
         {{E::kPanneauBanqueExiste, 0}, {E::kPanneauBanque, 0}},
         200,
         {"setBanque(Typed)", "setBanque(Typed)"},
         0,
         {}},
        {"200 leaves a panel that is not pending",
         {E::kPanneauBanqueExiste, E::kPanneauBanque},
         {{E::kPanneauBanque, 0}},
         200,
         {"setBanque(Typed)"},
         bit(E::kPanneauBanqueExiste),
         {}},
        {"201 hides 2002",
         {E::kPanneauBanque, E::kPanneauBanqueExiste},
         {},
         201,
         {},
         bit(E::kPanneauBanqueExiste),
         {}},
        {"202 renames from the shown panel 2004",
         {E::kPanneauPreset},
         {},
         202,
         {"renommerPreset(Typed)"},
         0,
         {}},
        {"203 hides 2004", {E::kPanneauPreset}, {}, 203, {}, 0, {}},
        {"204 hides the pending deletion panels",
         {E::kPanneauSupprimerPreset, E::kPanneauSupprimerBanque},
         {{E::kPanneauSupprimerBanque, 0}},
         204,
         {},
         bit(E::kPanneauSupprimerPreset),
         {}},
        {"195 closes every panel and clears every flag",
         {E::kPanneauNouveau, E::kPanneauPreset, E::kPanneauSupprimerBanque, E::kPanneauInfoPreset},
         {{E::kPanneauNouveau, 0},
          {E::kPanneauNouveau, 1},
          {E::kPanneauBanque, 0},
          {E::kPanneauSupprimerPreset, 0}},
         195,
         {},
         0,
         {}},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        FenetreEssai f;
        OUVRIR(f);
        // Leaves "Typed" as the last text, which the buttons 200 and 202 then use. The field
        // itself sends setBanque(Typed), and that call is forgotten on the next line.
        f.taper(186, "Typed");
        f.effet.oublierAppels();
        // Panels are shown first and flagged afterwards, so the flags are those of the case when
        // the button is used.
        for (P p : c.montres)
            AccesNorvaEdit::montrer(*f.editeur, p);
        for (const auto& [p, k] : c.attentes)
            AccesNorvaEdit::attente(*f.editeur, p)[k] = 1;
        // These buttons act on release: 0.75 is a held button and must do nothing, 0.25 is the
        // release.
        f.changer(c.tag, 0.75f);
        EXPECT_TRUE(f.effet.appels.empty()) << "nothing while held";
        f.changer(c.tag, 0.25f);
        EXPECT_EQ(f.effet.appels, c.appels);
        EXPECT_EQ(panneauxAffiches(*f.editeur), c.affiches);
        int restantes = 0;
        // Every panel is searched and not just the ones of the case, so a flag set on the wrong
        // panel is found too.
        for (int p = 0; p < NorvaEdit::kNombrePanneaux; ++p)
            for (int k = 0; k < 2; ++k)
                restantes += AccesNorvaEdit::attente(*f.editeur, static_cast<P>(p))[k];
        EXPECT_EQ(restantes, static_cast<int>(c.attentesRestantes.size()));
    }
}

TEST(NorvaEditDispatch, ValidNamesReachTheEffectAndRefusedOnesReachNothing)
{
    // As long as a name may be, and made of the kinds of characters that are accepted: letters,
    // digits, the space and several punctuation marks.
    const std::string trenteEtUn = "Abc 123-(x)+&./_ defghijklmnopq";
    // The cases below test the limit itself, 31 accepted and 32 refused, so the length of this
    // text must be certain.
    ASSERT_EQ(trenteEtUn.size(), 31u);
    struct Cas
    {
        std::string texte;
        bool valide;
    };
    // The refused texts each break one rule: one character too many, an empty text, bytes outside
    // ASCII, a semicolon, a tab, and a length far over the limit.
    const Cas cas[] = {{"My Bank", true},         {trenteEtUn, true},
                       {trenteEtUn + "r", false}, {"", false},
                       {"Caf\xc3\xa9", false},    {"semi;colon", false},
                       {"tab\there", false},      {std::string(255, 'a'), false}};
    for (const Cas& c : cas)
        for (int tag : {186, 187, 189})
        {
            SCOPED_TRACE(c.texte + " tag " + std::to_string(tag));
            FenetreEssai f;
            OUVRIR(f);
            f.taper(tag, c.texte.c_str());
            // The three fields share one rule for names and differ in the service they call.
            const std::string nom = tag == 186 ? "setBanque" : (tag == 187 ? "setAuteur" : "setProjet");
            EXPECT_EQ(f.effet.appels, c.valide ? std::vector<std::string>{nom + "(" + c.texte + ")"}
                                               : std::vector<std::string>{});
            // The text is kept as typed for the panels' buttons.
            EXPECT_EQ(std::string(NorvaEdit::getDernierTexte()), c.texte);
        }
}

// ------------------------------------------------------------ the rebuilds

TEST(NorvaEditMenus, ARebuildReleasesThePreviousSubmenusAtOnce)
{
    FenetreEssai f;
    OUVRIR(f);
    CFrame* frame = f.editeur->getFrame();
    CChoix* menu = f.editeur->getMenuBanques();
    // Three groups and the sort submenu.
    EXPECT_EQ(sousMenusBanquesAttaches(frame), 4);
    const int vuesAvant = frame->getNbViews();

    // Kept here only, to see what the rebuild does with it.
    COptionMenu* ancien = menu->getSubMenu(0);
    // The extra reference keeps the old submenu alive after the rebuild; without it the checks
    // below would read a freed object.
    ancien->remember();
    f.reconstruire();
    // Done twice, because a set of submenus left behind at each rebuild would pile up and show in
    // the counts.
    f.reconstruire();
    EXPECT_EQ(sousMenusBanquesAttaches(frame), 4) << "one set of submenus, the last one";
    EXPECT_EQ(frame->getNbViews(), vuesAvant);
    EXPECT_FALSE(ancien->isAttached());
    // The one reference left is the test's own.
    EXPECT_EQ(ancien->getNbReference(), 1) << "neither the frame nor the menu holds it";

    // No longer registered: an update of its tag reaches the new submenu
    // only.
    ancien->setValue(0.0f);
    // The old and the new submenu carry the same tag, 254. The old one was set to 0, so it would
    // show 2 if it were still registered.
    f.editeur->getComposition()->envoyerValeur(254, 2.0f);
    EXPECT_EQ(ancien->getValue(), 0.0f);
    EXPECT_EQ(menu->getSubMenu(0)->getValue(), 2.0f);
    // Gives back the reference taken above, the last one; the pointer must not be used after this.
    ancien->forget();

    // Fewer groups: fewer submenus, none left behind.
    f.effet.nombreBanques = 1;
    // Goes from three groups to one, so submenus 255 and 256 must disappear and not just be
    // replaced.
    f.reconstruire();
    EXPECT_EQ(sousMenusBanquesAttaches(frame), 2);
    // Group 1 has no submenu any more, so this update must find no freed control under its tag.
    f.editeur->getComposition()->envoyerValeur(255, 1.0f);
    f.editeur->getComposition()->envoyerValeur(194, 1.0f);
    // With one group the sort submenu has moved from index 3 to index 1.
    EXPECT_EQ(menu->getSubMenu(1)->getValue(), 1.0f);
}

TEST(NorvaEditMenus, ABankSubmenuLoadsOnlyPresetsThatItsGroupHolds)
{
    FenetreEssai f;
    OUVRIR(f);
    // Stays valid through the test because nothing here rebuilds the menus.
    COptionMenu* groupe2 = f.editeur->getMenuBanques()->getSubMenu(2);
    ASSERT_NE(groupe2, nullptr);
    // The group shrank since the menu was built.
    f.effet.presets[2].resize(1);
    f.choisir(groupe2, 2);
    f.choisir(groupe2, 1);
    f.choisir(groupe2, 0);
    EXPECT_EQ(f.effet.appels, (std::vector<std::string>{"chargerPresetBanque(2, 0)"}));

    // A group that no longer exists, and a negative group count.
    f.effet.oublierAppels();
    // With two groups left, only 0 and 1 are valid, although the library still holds a preset for
    // group 2.
    f.effet.nombreBanques = 2;
    f.choisir(groupe2, 0);
    // Refuses even group 0, unlike a count of exactly 0, where group 0 still loads.
    f.effet.nombreBanques = -1;
    f.choisir(f.editeur->getMenuBanques()->getSubMenu(0), 0);
    EXPECT_TRUE(f.effet.appels.empty());
}

TEST(NorvaEditMenus, ReopeningBuildsTheMenusAgainWithoutLeftovers)
{
    FenetreEssai f;
    OUVRIR(f);
    // A rebuild before closing, so that the close has to deal with replaced submenus as well as
    // first ones.
    f.reconstruire();
    f.editeur->close();
    // The same editor object opens a second window.
    OUVRIR(f);
    EXPECT_EQ(sousMenusBanquesAttaches(f.editeur->getFrame()), 4);
    // Three group submenus and ten more entries; leftovers from the first window would make it
    // longer.
    EXPECT_EQ(f.editeur->getMenuBanques()->getNbEntries(), 13);
}

// ------------------------------------------------------- through the mouse

TEST(NorvaEditMenus, ChoicesMadeWithTheMouseInTheWindowsMenusReachTheEffect)
{
    struct Cas
    {
        const char* nom;
        int tag;
        // One item for each menu level: {10, 1} opens the sort submenu at item 10 and takes its
        // item 1.
        std::vector<int> chemin;
        std::vector<std::string> appels;
        int affiches;
    };
    // The item numbers are those of the default window, with 3 groups and 2 presets in the current
    // one. The last case picks a separator, so the menu is shown but nothing may follow.
    const Cas cas[] = {
        {"a preset of group 2 from the bank menu", 180, {2, 1}, {"chargerPresetBanque(2, 1)"}, 0},
        {"a sort mode from the bank menu", 180, {10, 1}, {"setModeTri(1)"}, 0},
        {"Use Factory", 180, {12}, {"basculerFactory()"}, 0},
        {"a preset of the current group", 181, {1}, {"chargerPreset(1)"}, 0},
        {"Open Preset Information", 181, {3}, {}, bit(NorvaEdit::kPanneauInfoPreset)},
        {"the about panel from Misc", 192, {0, 13}, {}, bit(NorvaEdit::kPanneauAPropos)},
        {"the wheel step from Misc", 192, {0, 7}, {"setParametre(162, 2)"}, 0},
        {"Save Options", 192, {6}, {"sauverOptions()"}, 0},
        {"a separator chooses nothing", 192, {5}, {}, 0},
    };
    for (const Cas& c : cas)
    {
        SCOPED_TRACE(c.nom);
        FenetreEssai f;
        OUVRIR(f);
        CFrame* frame = f.editeur->getFrame();
        std::vector<CControl*> menus = controlesDuTag(frame, c.tag);
        // Exactly one menu of the tag must hang on the frame, or the press below could land on
        // another one.
        ASSERT_EQ(menus.size(), 1u);
        const CRect r = menus[0]->getViewSize();
        const CPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        EntreeScriptee souris;
        frame->setSourceEntree(&souris);
        // Queued before the press, because the frame handles the press, the menu and the choice
        // within the single call below.
        souris.ajouterChoixMenu(c.chemin);
        souris.rejouer({{centre, kLButton}, {centre, 0}});
        frame->souris(centre, kLButton);
        // The scripted input is declared after the window and so destroyed before it; the frame
        // must not keep a pointer to it.
        frame->setSourceEntree(nullptr);
        // A choice inside a submenu still counts as one menu shown.
        EXPECT_EQ(souris.menusMontres(), 1);
        EXPECT_EQ(f.effet.appels, c.appels);
        EXPECT_EQ(panneauxAffiches(*f.editeur), c.affiches);
    }
}

TEST(NorvaEditMenus, TheMenusShowTheirCurrentEntriesInTheWindow)
{
    FenetreEssai f;
    // The effect is given the same values that majValeur sends below, so the two sources agree
    // whichever one the menus read.
    f.effet.parametres[180] = 1.0f;
    f.effet.parametres[181] = 1.0f;
    OUVRIR(f);
    f.editeur->majValeur(180, 1.0f);
    f.editeur->majValeur(181, 1.0f);
    // Opens the information panel for the picture. The 3 is carried by a throwaway control, so the
    // preset menu itself keeps entry 1, as checked below.
    f.changer(181, 3.0f);
    CFrame* frame = f.editeur->getFrame();
    frame->draw();
    EXPECT_EQ(f.editeur->getMenuBanques()->getCurrent(), 1);
    EXPECT_EQ(f.editeur->getMenuPresets()->getCurrent(), 1);
    EXPECT_TRUE(essai::ecrireRendu(frame, "editeur-menus.png"));
}

TEST(NorvaEditMenus, NamesAndLabelsOfThirtyOneCharactersShowWhole)
{
    // The longest names the service hands over in its 32-byte buffers; a different letter for each
    // shows which name was cut or swapped.
    const std::string nom(31, 'n'), etiquette(31, 'e'), banque(31, 'b');
    FenetreEssai f;
    f.effet.presets[1] = {nom, "Court"};
    f.effet.etiquettes[1] = etiquette;
    f.effet.nomsBanques[1] = banque;
    OUVRIR(f);
    CChoix* banques = f.editeur->getMenuBanques();
    EXPECT_EQ(banques->getEntryText(1), " " + etiquette);
    // The entry is longer than the name: 14 characters of text and 31 of name make 45, so a buffer
    // sized for a name alone would cut it.
    EXPECT_EQ(banques->getEntryText(5), "Delete Bank : " + banque);
    EXPECT_EQ(banques->getSubMenu(1)->getEntryText(0), " " + nom);
    CChoix* presets = f.editeur->getMenuPresets();
    EXPECT_EQ(presets->getEntryText(0), " " + nom);
    // The delete entry names the current preset, which was "Court" until here. The rebuild is what
    // brings the long name into it.
    f.effet.presetCourant = 0;
    f.reconstruire();
    // Two presets put the delete entry at item 2 + 4 = 6. The menu object is the one fetched
    // before the rebuild, which replaces the entries and keeps the menu.
    EXPECT_EQ(presets->getEntryText(6), "Delete Preset : " + nom);
}
