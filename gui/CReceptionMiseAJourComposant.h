// What every custom control of the editor receives from the composition
// layer, beside what its kit base class gives it: a value, an appearance
// variant, a visibility and a note, each for one of its tags. Only the value
// must be taken; the others are ignored unless a control says otherwise. A
// control is deleted through its kit base, never through this interface.
#pragma once

class CReceptionMiseAJourComposant
{
public:
    virtual void recevoirValeur(int tag, float valeur) = 0;
    virtual void recevoirApparence(int /*tag*/, int /*variante*/) {}
    virtual void recevoirVisibilite(int /*tag*/, bool /*visible*/) {}
    virtual void recevoirNote(int /*tag*/, int /*note*/, int /*etat*/) {}

protected:
    ~CReceptionMiseAJourComposant() = default;
};
