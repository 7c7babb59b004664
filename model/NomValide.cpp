/*
 * Checks a name character by character against a fixed set of ASCII characters and a length limit.
 */
#include "model/NomValide.h"

namespace
{

bool caractereValide(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c)
    {
    case ' ':
    case '&':
    case '(':
    case ')':
    case '+':
    case '-':
    case '.':
    case '/':
    case '_':
        return true;
    default:
        return false;
    }
}

} // namespace

bool nomValide(const char* texte, int longueurMax)
{
    if (!texte || texte[0] == 0)
        return false;
    int n = 0;
    for (const char* p = texte; *p; ++p)
    {
        // Counting comes first, so a limit of 32 accepts 31 characters and refuses the 32nd,
        // whatever it is.
        if (++n >= longueurMax || !caractereValide(static_cast<unsigned char>(*p)))
            return false;
    }
    return true;
}
