// What the style records read from their bitmaps. Every record accepts an
// absent bitmap (null) and an empty one (a missing image): both measure 0, so
// that a record built from them derives sizes of 0 instead of failing.
#pragma once

#include "gui/CacheBitmaps.h"
#include "platform/gui/CBitmap.h"

inline int largeurBitmap(const CBitmap* bitmap)
{
    return bitmap ? bitmap->getWidth() : 0;
}

inline int hauteurBitmap(const CBitmap* bitmap)
{
    return bitmap ? bitmap->getHeight() : 0;
}

// The height of one frame of a vertical strip of `nombreImages` equal frames.
inline int hauteurImageBande(const CBitmap* bitmap, int nombreImages)
{
    return nombreImages > 0 ? hauteurBitmap(bitmap) / nombreImages : 0;
}

// A default taken from the frame where the skin gives -1.
inline int valeurOuDefaut(int valeur, int defaut)
{
    return valeur == -1 ? defaut : valeur;
}

// The skin paints pure green where a bitmap drawn transparently must not
// show. The bitmaps are shared by every window of the process: the colour is
// set once, under the cache's lock (CacheBitmaps.h).
inline void rendreTransparent(CBitmap* bitmap)
{
    if (bitmap)
        definirCouleurTransparente(bitmap);
}
