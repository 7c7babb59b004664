// One group of the working preset list: a run of consecutive entries that
// share a bank, an author or a project, depending on the sort mode.
#pragma once

struct CGroupePresets
{
    int premier = 0; // first position in the working list
    int dernier = 0; // last position
    int taille = 0;  // number of entries
};
