// The Win32 window of the window test plug-in's editor, as a host sees it:
// a child window of the host's, of a class the library registers once and
// takes away when it is unloaded; parents that are no windows refused.
// The system's own answers (the window tree, the class table) are the
// oracle. Skipped where no window can be made (Wine without a display).
#include "platform/vst/VstAbi.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace
{

intptr_t VST_APPEL hote(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

LRESULT CALLBACK procedureHote(HWND h, UINT m, WPARAM w, LPARAM l)
{
    return DefWindowProcW(h, m, w, l);
}

class FenetreWin32Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WNDCLASSW c{};
        c.lpfnWndProc = &procedureHote;
        c.hInstance = GetModuleHandleW(nullptr);
        c.lpszClassName = L"TarvoEssaiHote";
        RegisterClassW(&c);
        parent = CreateWindowExW(0, L"TarvoEssaiHote", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                                 300, nullptr, nullptr, c.hInstance, nullptr);
        // Wine without a display makes no window: scripts/test-fenetres
        // runs these tests again on one.
        if (!parent)
            GTEST_SKIP() << "no window system";
        module = LoadLibraryA(PLUGIN_FENETRE);
        ASSERT_NE(module, nullptr) << PLUGIN_FENETRE;
        auto entree = reinterpret_cast<AEffect* (*)(audioMasterCallback)>(
            reinterpret_cast<void*>(GetProcAddress(module, "VSTPluginMain")));
        ASSERT_NE(entree, nullptr);
        effet = entree(&hote);
        ASSERT_NE(effet, nullptr);
        appeler(effOpen);
    }
    void TearDown() override
    {
        if (effet)
            appeler(effClose);
        if (module)
            FreeLibrary(module);
        if (parent)
            DestroyWindow(parent);
        UnregisterClassW(L"TarvoEssaiHote", GetModuleHandleW(nullptr));
    }
    intptr_t appeler(int32_t opcode, void* ptr = nullptr)
    {
        return effet->dispatcher(effet, opcode, 0, 0, ptr, 0.0f);
    }
    std::wstring classeEnfant() const
    {
        HWND enfant = GetWindow(parent, GW_CHILD);
        if (!enfant)
            return L"";
        wchar_t nom[128] = {};
        GetClassNameW(enfant, nom, 128);
        return nom;
    }

    HWND parent = nullptr;
    HMODULE module = nullptr;
    AEffect* effet = nullptr;
};

} // namespace

TEST_F(FenetreWin32Test, TheClassIsRegisteredOnceAndGoesWithTheLibrary)
{
    ASSERT_EQ(appeler(effEditOpen, parent), 1);
    const std::wstring classe = classeEnfant();
    ASSERT_FALSE(classe.empty());
    appeler(effEditClose);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
    ASSERT_EQ(appeler(effEditOpen, parent), 1);
    EXPECT_EQ(classeEnfant(), classe);
    appeler(effEditClose);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);

    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    EXPECT_TRUE(GetClassInfoExW(module, classe.c_str(), &info));
    appeler(effClose);
    effet = nullptr;
    const HMODULE ancien = module;
    FreeLibrary(module);
    module = nullptr;
    EXPECT_FALSE(GetClassInfoExW(ancien, classe.c_str(), &info));
}

TEST_F(FenetreWin32Test, AParentThatIsNoWindowIsRefused)
{
    const uintptr_t mauvais[] = {0, 1, 0x1234, 0xFFFFFFFFu};
    for (uintptr_t p : mauvais)
        EXPECT_EQ(appeler(effEditOpen, reinterpret_cast<void*>(p)), 0) << p;
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
    // The editor is still there for a real window.
    EXPECT_EQ(appeler(effEditOpen, parent), 1);
    appeler(effEditClose);
}
