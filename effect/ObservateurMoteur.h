// What the parameter model hands the engine, as seen from outside: every
// setter call and note that a parameter change sends goes past an observer
// that tests place on the effect, with its converted arguments. Nothing is
// placed in a running plug-in.
#pragma once

struct AppelMoteur
{
    static constexpr int kArgumentsMax = 11;
    const char* operation; // the engine operation's name, e.g. "setNiveauSortie"
    int nombre;            // how many arguments follow
    double arguments[kArgumentsMax];
};

class ObservateurMoteur
{
public:
    virtual ~ObservateurMoteur() = default;
    // Called on the thread that calls the engine, just before the call.
    virtual void appel(const AppelMoteur& appel) = 0;
};
