// A suffix that keeps a test's scratch folders apart from those of another
// run of the same suite on the same machine (two build folders tested at
// once would otherwise remove each other's files).
#pragma once

#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

inline std::string suffixeProcessus()
{
#ifdef _WIN32
    return "-" + std::to_string(_getpid());
#else
    return "-" + std::to_string(::getpid());
#endif
}
