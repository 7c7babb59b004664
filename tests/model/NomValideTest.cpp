// The name rule of the editor's text fields and of the preset reader.
#include <gtest/gtest.h>

#include <string>

#include "model/NomValide.h"

namespace
{

TEST(NomValide, NamesAreValidByTheirLengthAndCharacters)
{
    struct Cas
    {
        std::string texte;
        bool valide;
    } cas[] = {
        {"A", true},
        {std::string(31, 'x'), true},
        {std::string(32, 'x'), false},
        {"", false},
        {"Robot (Choir) - 2/3", true},
        {"a&b+c.d_e", true},
        {"digits 0123456789", true},
        {"caf\xC3\xA9", false}, // an accented letter
        {"tab\there", false},
        {"semi;colon", false},
        {"star*", false},
        {"DEBUT_INFORMATION", true},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(nomValide(c.texte.c_str(), 32), c.valide) << c.texte;
    EXPECT_FALSE(nomValide(nullptr, 32));
    EXPECT_TRUE(nomValide("abc", 4));
    EXPECT_FALSE(nomValide("abcd", 4));
}

} // namespace
