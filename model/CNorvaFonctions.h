// The effect's own services beyond the common ones: the options and user
// defaults files, the band count, the typed-value hook, the hand-over of
// the echoes the audio thread left for the editor, and the window's tick.
#pragma once

#include "model/CFonctionsVST.h"

class CNorvaFonctions : public CFonctionsVST
{
public:
    ~CNorvaFonctions() override = default;

    // The options file: written from the seven option words (1 when the
    // whole file was written, 0 when it could not be), read back into them.
    virtual int sauverOptions() = 0;
    virtual void lireOptions() = 0;
    // 20 or 22 bands, by the band layout word.
    virtual int getNombreBandes() = 0;
    // A value typed for a tag; takes no effect.
    virtual void lireValeurTexte(int tag, const char* texte) = 0;
    // The user defaults file: read into the default block, written from it.
    virtual void lireInitSettings() = 0;
    virtual void sauverInitSettings() = 0;
    // Delivers to the editor, on the interface thread, the echoes that the
    // audio thread raised; the editor's idle calls it.
    virtual void livrerEchos() = 0;
    // Drops, undelivered, the echoes waiting for the window: a window that
    // opens reads fresh values instead.
    virtual void oublierEchos() = 0;
    // The window's timed tick: the bend's spring return, the value pop-up,
    // the meters and, now and then, the channel-dependent controls.
    virtual void rafraichirInterface() = 0;
    // Shows and hides the controls that depend on the host's channel counts
    // now, whatever the window showed before.
    virtual void appliquerCanaux() = 0;
};
