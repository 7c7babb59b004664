// Puts the process under a locale whose decimal separator is a comma for the
// life of the object, and back to "C" afterwards, even when a test fails.
// Tests skip when no such locale is installed (on Debian: the package
// `locales`, with de_DE.UTF-8 enabled in /etc/locale.gen and `locale-gen`).
#pragma once

#include <clocale>
#include <cstring>

class LocaleVirgule
{
public:
    LocaleVirgule()
    {
        static const char* const noms[] = {"de_DE.UTF-8", "de_DE.utf8",  "de_DE",     "German_Germany.1252",
                                           "German",      "fr_FR.UTF-8", "fr_FR.utf8"};
        for (const char* nom : noms)
        {
            if (std::setlocale(LC_ALL, nom) && std::strcmp(std::localeconv()->decimal_point, ",") == 0)
            {
                active = true;
                return;
            }
        }
        std::setlocale(LC_ALL, "C");
    }
    ~LocaleVirgule() { std::setlocale(LC_ALL, "C"); }
    LocaleVirgule(const LocaleVirgule&) = delete;
    LocaleVirgule& operator=(const LocaleVirgule&) = delete;

    bool active = false;
};
