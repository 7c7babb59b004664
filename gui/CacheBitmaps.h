// The skin's bitmaps, shared by every editor of the process: one CBitmap per
// resource id, built on first use and kept while any editor object lives, so
// that a window closed and opened again decodes nothing. Editors of several
// plug-in instances may be built and destroyed on different threads; the
// cache is never touched from the audio thread.
#pragma once

#include <cstdint>

class CBitmap;

// The bitmap of this resource id, built on first use. A resource the plug-in
// does not hold gives an empty (0 x 0) bitmap, cached like the others. The
// cache holds one reference; a user that keeps the bitmap beyond the editor's
// life takes its own (remember).
CBitmap* getBitmap(int idRessource);

// Gives a cached bitmap the skin's transparent colour (0, 255, 0) unless it
// has it already: the first window to need it sets it, the others only find
// it set, so no window's drawing meets another's change.
void definirCouleurTransparente(CBitmap* bitmap);

// One more, one fewer live editor object; when the last one goes, the cache
// lets go of every bitmap.
void ajouterEditeur();
void retirerEditeur();

// Lets go of every cached bitmap and empties the cache.
void viderCacheBitmaps();

// The number of live editor objects.
int getNombreEditeurs();

// Wall-clock milliseconds (seconds since the epoch x 1000 + milliseconds),
// read from the same clock as the effect's.
int64_t getTempsMs();
