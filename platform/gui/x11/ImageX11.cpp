/*
 * Holds a client-side XImage and copies rectangles of a Surface through it to a drawable. The
 * constructor settles two things that later calls rely on: where the pixels live, in a segment
 * shared with the server or in ordinary memory, and whether they can be copied as they are.
 * montrer clips the zone, has convertir fill that part of the image and then sends it. When
 * construction fails, image stays null and montrer does nothing.
 */
#include "platform/gui/x11/ImageX11.h"

#include "platform/gui/x11/PiegeErreursX11.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace
{

// Reads a channel mask as a shift and a width, assuming its bits are adjacent: 0xF800 gives shift
// 11, width 5.
void decrireMasque(unsigned long masque, int& decalage, int& largeur)
{
    decalage = 0;
    largeur = 0;
    // A zero mask would never leave the first loop below.
    if (!masque)
        return;
    while (!(masque & 1ul))
    {
        masque >>= 1;
        ++decalage;
    }
    while (masque & 1ul)
    {
        masque >>= 1;
        ++largeur;
    }
}

bool ordreOctetsMachine()
{
    const uint16_t un = 1;
    uint8_t premier = 0;
    std::memcpy(&premier, &un, 1);
    return premier == 1; // LSBFirst
}

} // namespace

ImageX11::ImageX11(Display* d, Visual* visuel, int profondeur, int largeur, int hauteur)
    : affichage(d)
{
    if (largeur <= 0 || hauteur <= 0)
        return;
    // Shared memory first: the server must be on this machine and let us
    // attach the segment, which the trap tells.
    if (XShmQueryExtension(affichage))
    {
        // Only the structure is made here; its bytes_per_line then gives the size of the segment.
        image = XShmCreateImage(affichage, visuel, static_cast<unsigned>(profondeur), ZPixmap, nullptr,
                                &segment, static_cast<unsigned>(largeur), static_cast<unsigned>(hauteur));
        if (image)
        {
            segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height,
                                   IPC_CREAT | 0600);
            void* adresse =
                segment.shmid >= 0 ? shmat(segment.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
            bool attache = false;
            if (adresse != reinterpret_cast<void*>(-1))
            {
                segment.shmaddr = image->data = static_cast<char*>(adresse);
                segment.readOnly = False;
                PiegeErreursX11 piege(affichage);
                // XShmAttach only sends the request; a refusal by the server comes back as an X
                // error, so the trap is asked too.
                attache = XShmAttach(affichage, &segment) && !piege.erreur();
            }
            // Marked for removal now: the segment goes when both sides let
            // go of it, even if this process ends abruptly.
            if (segment.shmid >= 0)
                shmctl(segment.shmid, IPC_RMID, nullptr);
            if (attache)
                partagee = true;
            else
            {
                if (adresse != reinterpret_cast<void*>(-1))
                    shmdt(adresse);
                // XDestroyImage frees data as well, by Xlib's rules, but this memory came from
                // shmat.
                image->data = nullptr;
                XDestroyImage(image);
                image = nullptr;
            }
        }
    }
    if (!image)
    {
        // Four bytes a pixel, matching the 32-bit padding below; a stride of 0 lets Xlib work it
        // out.
        char* donnees = static_cast<char*>(std::calloc(static_cast<size_t>(largeur) * hauteur, 4));
        if (!donnees)
            return;
        image = XCreateImage(affichage, visuel, static_cast<unsigned>(profondeur), ZPixmap, 0, donnees,
                             static_cast<unsigned>(largeur), static_cast<unsigned>(hauteur), 32, 0);
        if (!image)
        {
            std::free(donnees);
            return;
        }
    }
    decrireMasque(image->red_mask, decalages[0], largeurs[0]);
    decrireMasque(image->green_mask, decalages[1], largeurs[1]);
    decrireMasque(image->blue_mask, decalages[2], largeurs[2]);
    // Surface pixels are 0xRRGGBB words in machine order; when the image's match, rows can be
    // copied whole. A server of the other byte order takes the slow path.
    formatDirect = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000ul &&
                   image->green_mask == 0xFF00ul && image->blue_mask == 0xFFul &&
                   (image->byte_order == LSBFirst) == ordreOctetsMachine();
}

ImageX11::~ImageX11()
{
    if (!image)
        return;
    if (partagee)
    {
        PiegeErreursX11 piege(affichage);
        XShmDetach(affichage, &segment);
        piege.erreur();
        shmdt(segment.shmaddr);
        image->data = nullptr;
    }
    // Frees the pixels made with calloc too.
    XDestroyImage(image);
}

void ImageX11::convertir(const Surface& surface, const CRect& zone)
{
    for (int y = zone.top; y < zone.bottom; ++y)
    {
        const uint32_t* source = surface.ligne(y);
        if (formatDirect)
        {
            uint32_t* dest =
                reinterpret_cast<uint32_t*>(image->data + static_cast<size_t>(y) * image->bytes_per_line);
            std::memcpy(dest + zone.left, source + zone.left, static_cast<size_t>(zone.width()) * 4);
            continue;
        }
        for (int x = zone.left; x < zone.right; ++x)
        {
            const uint32_t p = source[x];
            const unsigned canaux[3] = {(p >> 16) & 0xFFu, (p >> 8) & 0xFFu, p & 0xFFu};
            unsigned long valeur = 0;
            for (int c = 0; c < 3; ++c)
            {
                unsigned long v = canaux[c];
                // Fits 8 bits to the mask's width: with 5 bits, 255 >> 3 is 31, which a shift of
                // 11 turns into 0xF800; with 10 bits, 255 << 2 is 1020.
                v = largeurs[c] >= 8 ? v << (largeurs[c] - 8) : v >> (8 - largeurs[c]);
                valeur |= v << decalages[c];
            }
            XPutPixel(image, x, y, valeur);
        }
    }
}

void ImageX11::montrer(const Surface& surface, const CRect& zone, Drawable cible, GC contexte)
{
    if (!image || !surface.pixels)
        return;
    CRect r = zone;
    // Clipped to the smaller of the two, so convertir neither reads past the surface nor writes
    // past the image.
    r.bound(CRect(0, 0, std::min(surface.largeur, image->width), std::min(surface.hauteur, image->height)));
    if (r.isEmpty())
        return;
    convertir(surface, r);
    const unsigned l = static_cast<unsigned>(r.width());
    const unsigned h = static_cast<unsigned>(r.height());
    if (partagee)
    {
        XShmPutImage(affichage, cible, contexte, image, r.left, r.top, r.left, r.top, l, h, False);
        // The server reads the pixels from the segment: it is done with them
        // before the next conversion writes there.
        XSync(affichage, False);
    }
    else
    {
        XPutImage(affichage, cible, contexte, image, r.left, r.top, r.left, r.top, l, h);
        // XPutImage copied the pixels into the request, so the image may change at once and a
        // flush is enough.
        XFlush(affichage);
    }
}
