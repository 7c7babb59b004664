// The interposed functions live in the test program, so the dynamic linker
// binds the plug-in library's calls (and the system libraries' own, such as
// operator new's call to malloc) to them. The real functions are the C
// library's exported allocator entries and, for the rest, the next
// definition after ours.
#include "PiegeAudio.h"

#include <dirent.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Records heap calls, lock waits and file calls made on a marked thread. An interposed function
// hands its name to signaler, then forwards to the real one, so the call still takes effect.
// signaler takes a backtrace, lets frameAppelante pick the frame to blame, and files the call in a
// fixed table of sites, which rapport later turns into text. The table and its counters are shared
// by all threads, while the audio mark and the reentry flag belong to each thread. The heap
// functions forward straight to the allocator entries declared here, because dlsym may itself
// allocate.
extern "C"
{
    void* __libc_malloc(size_t);
    void* __libc_calloc(size_t, size_t);
    void* __libc_realloc(void*, size_t);
    void __libc_free(void*);
    void* __libc_memalign(size_t, size_t);
}

#define PIEGE_EXPORTE extern "C" __attribute__((visibility("default")))

namespace
{

// A deeper stack loses its outermost frames, since backtrace fills from the innermost one.
constexpr int kProfondeur = 40;
// The trap's own frames on top of every stack: signaler and the interposer.
constexpr int kPropresFrames = 2;
// The table is fixed so that recording never allocates. A new site met when it is full is still
// counted in captures and printed, but not kept for the report.
constexpr int kSitesMax = 64;

// One distinct pair of called function and return address in the caller. Only the first stack is
// kept; later calls from the same address just raise the count, even when they came by another
// outer path.
struct Site
{
    const char* appel = nullptr;
    int profondeur = 0;
    int premier = 0; // the frame that made the call
    void* pile[kProfondeur] = {};
    std::atomic<size_t> fois{0};
};

thread_local bool filAudio = false;
// Set while the trap itself runs, so that its own work is never trapped.
thread_local bool dansPiege = false;

Site sites[kSitesMax];
// Hands out slot numbers and may pass kSitesMax; rapport reads the excess as a sign that sites
// were dropped.
std::atomic<int> sitesReserves{0};
// Raised only after a slot has been filled, unlike sitesReserves, which is raised before.
std::atomic<int> sitesPrets{0};
std::atomic<size_t> captures{0};
// Load address of the watched library, or null when calls are kept whatever library made them.
std::atomic<const void*> moduleSurveille{nullptr};
const void* moduleProgramme = nullptr;

// Two addresses belong to the same loaded module exactly when their bases are equal. Null stands
// for a null address or one that no loaded module holds.
const void* baseModule(const void* adresse)
{
    Dl_info info;
    if (!adresse || !dladdr(adresse, &info))
        return nullptr;
    return info.dli_fbase;
}

// The frame that made the call, or -1 when the call is not to be kept.
int frameAppelante(void* const* pile, int n)
{
    const void* surveille = moduleSurveille.load(std::memory_order_acquire);
    // Walks outwards, and the first frame in the watched library or the test program decides. With
    // signaler, malloc, operator new, plug-in, the result is 3. With signaler, malloc, host
    // callback, plug-in, the callback is met first and the call is dropped.
    for (int i = kPropresFrames; i < n; ++i)
    {
        const void* base = baseModule(pile[i]);
        if (surveille && base == surveille)
            return i;
        if (base == moduleProgramme)
            return surveille ? -1 : i;
    }
    // No frame matched. With a watched library the call is not its own; without one, the first
    // frame past the trap's own is blamed, if the stack has one.
    return surveille ? -1 : (n > kPropresFrames ? kPropresFrames : -1);
}

// Uses the bare system call, so no stdio buffer or stream lock is involved on the audio thread.
void ecrireErreur(const char* texte)
{
    ssize_t r = ::write(2, texte, std::strlen(texte));
    (void)r;
}

// Must stay a frame of its own: kPropresFrames counts it, and inlining would shift every index by
// one.
__attribute__((noinline)) void signaler(const char* appel)
{
    if (!filAudio || dansPiege)
        return;
    // From here on, an interposed function reached by the trap's own work on this thread returns
    // at the test above and goes straight to the real function, instead of recursing.
    dansPiege = true;
    void* pile[kProfondeur];
    const int n = backtrace(pile, kProfondeur);
    const int premier = frameAppelante(pile, n);
    if (premier >= 0)
    {
        captures.fetch_add(1, std::memory_order_relaxed);
        bool connu = false;
        const int prets = sitesPrets.load(std::memory_order_acquire);
        for (int s = 0; s < prets && s < kSitesMax; ++s)
        {
            // The names are compared as pointers, which works because each interposer passes its
            // own single string literal.
            if (sites[s].appel == appel && sites[s].pile[sites[s].premier] == pile[premier])
            {
                sites[s].fois.fetch_add(1, std::memory_order_relaxed);
                connu = true;
                break;
            }
        }
        if (!connu)
        {
            // The atomic increment gives each thread a slot of its own, so two new sites are never
            // written into one entry.
            const int s = sitesReserves.fetch_add(1, std::memory_order_relaxed);
            if (s < kSitesMax)
            {
                Site& site = sites[s];
                site.appel = appel;
                site.profondeur = n;
                site.premier = premier;
                std::memcpy(site.pile, pile, sizeof(void*) * static_cast<size_t>(n));
                site.fois.store(1, std::memory_order_relaxed);
                // The release pairs with the acquire loads of sitesPrets, making the fields
                // written above visible to the reader.
                sitesPrets.fetch_add(1, std::memory_order_release);
            }
            // Printed when the site is first met, so a trace is left even if the test never asks
            // for the report.
            ecrireErreur("audio thread made a forbidden call: ");
            ecrireErreur(appel);
            ecrireErreur("\n");
            // Writes straight to the descriptor; backtrace_symbols would allocate its result.
            backtrace_symbols_fd(pile + premier, n - premier, 2);
        }
    }
    dansPiege = false;
}

// RTLD_NEXT skips this program's own definition; a default lookup would find the interposer again
// and recurse without end. Threads that race here find the same address, so the double store does
// no harm.
template <typename F>
F reel(std::atomic<F>& cache, const char* nom)
{
    F f = cache.load(std::memory_order_acquire);
    if (!f)
    {
        f = reinterpret_cast<F>(dlsym(RTLD_NEXT, nom));
        cache.store(f, std::memory_order_release);
    }
    return f;
}

// Pastes the name into both the cache variable and the looked-up string, so a newly wrapped
// function needs a reel_ variable of exactly that name.
#define PIEGE_REEL(nom) reel(reel_##nom, #nom)

// These are constant-initialized, so an interposer called before this program's constructors run
// sees null and looks its function up then.
std::atomic<int (*)(pthread_mutex_t*)> reel_pthread_mutex_lock{nullptr};
std::atomic<int (*)(pthread_mutex_t*, const struct timespec*)> reel_pthread_mutex_timedlock{nullptr};
std::atomic<int (*)(pthread_rwlock_t*)> reel_pthread_rwlock_rdlock{nullptr};
std::atomic<int (*)(pthread_rwlock_t*)> reel_pthread_rwlock_wrlock{nullptr};
std::atomic<int (*)(pthread_spinlock_t*)> reel_pthread_spin_lock{nullptr};
std::atomic<int (*)(pthread_cond_t*, pthread_mutex_t*)> reel_pthread_cond_wait{nullptr};
std::atomic<int (*)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*)> reel_pthread_cond_timedwait{
    nullptr};
std::atomic<int (*)(sem_t*)> reel_sem_wait{nullptr};
std::atomic<FILE* (*)(const char*, const char*)> reel_fopen{nullptr};
std::atomic<FILE* (*)(const char*, const char*)> reel_fopen64{nullptr};
std::atomic<FILE* (*)(const char*, const char*, FILE*)> reel_freopen{nullptr};
std::atomic<int (*)(const char*, int, ...)> reel_open{nullptr};
std::atomic<int (*)(const char*, int, ...)> reel_open64{nullptr};
std::atomic<int (*)(int, const char*, int, ...)> reel_openat{nullptr};
std::atomic<int (*)(int, const char*, int, ...)> reel_openat64{nullptr};
std::atomic<DIR* (*)(const char*)> reel_opendir{nullptr};
std::atomic<int (*)(const char*)> reel_remove{nullptr};
std::atomic<int (*)(const char*)> reel_unlink{nullptr};
std::atomic<int (*)(const char*, const char*)> reel_rename{nullptr};

// Tells whether the caller passed a mode. O_TMPFILE contains the O_DIRECTORY bit, so the whole
// mask is compared; a plain bit test would also match an ordinary directory open.
bool avecMode(int drapeaux)
{
    return (drapeaux & O_CREAT) != 0 || (drapeaux & O_TMPFILE) == O_TMPFILE;
}

// Everything the trap needs that could allocate on first use is done before
// any test runs: the unwinder is loaded, the real functions are found.
__attribute__((constructor)) void preparer()
{
    void* pile[4];
    backtrace(pile, 4);
    // This function is linked into the test program, so its own address identifies that module for
    // frameAppelante.
    moduleProgramme = baseModule(reinterpret_cast<const void*>(&preparer));
    PIEGE_REEL(pthread_mutex_lock);
    PIEGE_REEL(pthread_mutex_timedlock);
    PIEGE_REEL(pthread_rwlock_rdlock);
    PIEGE_REEL(pthread_rwlock_wrlock);
    PIEGE_REEL(pthread_spin_lock);
    PIEGE_REEL(pthread_cond_wait);
    PIEGE_REEL(pthread_cond_timedwait);
    PIEGE_REEL(sem_wait);
    PIEGE_REEL(fopen);
    PIEGE_REEL(fopen64);
    PIEGE_REEL(freopen);
    PIEGE_REEL(open);
    PIEGE_REEL(open64);
    PIEGE_REEL(openat);
    PIEGE_REEL(openat64);
    PIEGE_REEL(opendir);
    PIEGE_REEL(remove);
    PIEGE_REEL(unlink);
    PIEGE_REEL(rename);
}

// Returns the command's standard output, empty when it cannot be started. Lines longer than the
// buffer arrive in pieces and are joined again.
std::string commande(const std::string& ligne)
{
    std::string sortie;
    if (FILE* f = ::popen(ligne.c_str(), "r"))
    {
        char tampon[512];
        while (std::fgets(tampon, sizeof tampon, f))
            sortie += tampon;
        ::pclose(f);
    }
    return sortie;
}

// "function at file:line" for a return address, by the module's debug
// information; the module and offset when there is none.
std::string decrireFrame(void* adresse)
{
    Dl_info info;
    if (!dladdr(adresse, &info) || !info.dli_fname)
        return "?";
    // A return address points after the call and may already belong to the next source line, so
    // one is taken off. With base 0x7f0000000000 and address 0x7f0000001235 the offset is 0x1234.
    const uintptr_t decalage =
        reinterpret_cast<uintptr_t>(adresse) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1;
    char hexa[32];
    std::snprintf(hexa, sizeof hexa, "0x%lx", static_cast<unsigned long>(decalage));
    std::string module = info.dli_fname;
    if (module.empty() || module.find('/') == std::string::npos)
    {
        // The main program may be named as it was typed, without a directory, which addr2line
        // could not find. readlink adds no terminator, hence the explicit length.
        char chemin[4096];
        const ssize_t n = ::readlink("/proc/self/exe", chemin, sizeof chemin - 1);
        if (n > 0)
            module.assign(chemin, static_cast<size_t>(n));
    }
    std::string lignes = commande("addr2line -f -C -i -e '" + module + "' " + hexa + " 2>/dev/null");
    std::string texte;
    size_t debut = 0;
    bool fonction = true;
    // addr2line answers in pairs of lines, function then position, innermost inlined function
    // first. The lines f, a.cpp:3, g, b.cpp:9 become "f at a.cpp:3", then "inlined in g at
    // b.cpp:9".
    while (debut < lignes.size())
    {
        size_t fin = lignes.find('\n', debut);
        if (fin == std::string::npos)
            fin = lignes.size();
        const std::string ligne = lignes.substr(debut, fin - debut);
        if (fonction)
            texte += (texte.empty() ? "" : "\n      inlined in ") + ligne;
        else
            texte += " at " + ligne;
        fonction = !fonction;
        debut = fin + 1;
    }
    const size_t barre = module.rfind('/');
    const std::string nomModule = barre == std::string::npos ? module : module.substr(barre + 1);
    // Without debug information, or without addr2line, the nearest exported symbol is given; the
    // number after it is the offset in the module, not in that symbol.
    if (texte.empty() || texte.find("??") == 0)
        texte = (info.dli_sname ? std::string(info.dli_sname) : std::string("?")) + " " + hexa;
    return texte + " [" + nomModule + "]";
}

} // namespace

namespace piege
{

void marquerFilAudio(bool actif)
{
    filAudio = actif;
}

bool filAudioMarque()
{
    return filAudio;
}

// Any address inside the library will do, such as that of an exported function, but the library
// must already be loaded. An address in no module gives null, and so keeps every call.
void surveillerModule(const void* adresse)
{
    moduleSurveille.store(adresse ? baseModule(adresse) : nullptr, std::memory_order_release);
}

size_t nombreCaptures()
{
    return captures.load(std::memory_order_acquire);
}

size_t nombreSites()
{
    const int n = sitesPrets.load(std::memory_order_acquire);
    return static_cast<size_t>(n < kSitesMax ? n : kSitesMax);
}

std::string rapport()
{
    // The report allocates and starts processes, so the trap is disarmed meanwhile; the earlier
    // value is put back rather than plain false.
    const bool avant = dansPiege;
    dansPiege = true;
    std::string texte;
    const size_t n = nombreSites();
    for (size_t s = 0; s < n; ++s)
    {
        const Site& site = sites[s];
        char entete[160];
        std::snprintf(entete, sizeof entete, "%s on the audio thread, %zu time(s), from:\n", site.appel,
                      site.fois.load());
        texte += entete;
        // The system frames between the trapped call and its maker show
        // how it came about (operator new, the loader, the C library).
        for (int i = kPropresFrames; i < site.premier; ++i)
            texte += "  via " + decrireFrame(site.pile[i]) + "\n";
        // At most twelve frames from the caller on: with premier 4 and profondeur 30, frames 4 to
        // 15 are shown.
        const int fin = site.profondeur < site.premier + 12 ? site.profondeur : site.premier + 12;
        for (int i = site.premier; i < fin; ++i)
        {
            const std::string frame = decrireFrame(site.pile[i]);
            texte += "  #" + std::to_string(i - site.premier) + " " + frame + "\n";
            // Past the test body nothing more is ours.
            if (frame.find("testing::") != std::string::npos)
                break;
        }
    }
    if (sitesReserves.load() > kSitesMax)
        texte += "(more sites than were kept)\n";
    dansPiege = avant;
    return texte;
}

// Only the counters return to zero; old slots stay as they are until reserved again. Call it while
// no marked thread is recording.
void effacer()
{
    captures.store(0);
    sitesPrets.store(0);
    sitesReserves.store(0);
}

} // namespace piege

// ---------------------------------------------------------------------------
// Heap

PIEGE_EXPORTE void* malloc(size_t taille)
{
    signaler("malloc");
    return __libc_malloc(taille);
}

PIEGE_EXPORTE void* calloc(size_t nombre, size_t taille)
{
    signaler("calloc");
    return __libc_calloc(nombre, taille);
}

PIEGE_EXPORTE void* realloc(void* p, size_t taille)
{
    signaler("realloc");
    return __libc_realloc(p, taille);
}

PIEGE_EXPORTE void* reallocarray(void* p, size_t nombre, size_t taille)
{
    signaler("reallocarray");
    // Dividing avoids the overflow being tested for: with 64-bit sizes, 2^62 items of 8 bytes
    // exceed SIZE_MAX / 8 and fail, leaving the old block untouched.
    if (taille && nombre > SIZE_MAX / taille)
    {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(p, nombre * taille);
}

PIEGE_EXPORTE void free(void* p)
{
    // Freeing null does no heap work, so it is not held against the audio thread.
    if (p)
        signaler("free");
    __libc_free(p);
}

PIEGE_EXPORTE void* memalign(size_t alignement, size_t taille)
{
    signaler("memalign");
    return __libc_memalign(alignement, taille);
}

PIEGE_EXPORTE void* aligned_alloc(size_t alignement, size_t taille)
{
    signaler("aligned_alloc");
    return __libc_memalign(alignement, taille);
}

PIEGE_EXPORTE int posix_memalign(void** p, size_t alignement, size_t taille)
{
    signaler("posix_memalign");
    // Clearing the lowest set bit leaves zero only for a power of two: 16 & 15 is 0, but 24 & 23
    // is 16 and is refused. Errors are returned, and *p is left alone.
    if (alignement < sizeof(void*) || (alignement & (alignement - 1)) != 0)
        return EINVAL;
    void* r = __libc_memalign(alignement, taille);
    if (!r)
        return ENOMEM;
    *p = r;
    return 0;
}

PIEGE_EXPORTE void* valloc(size_t taille)
{
    signaler("valloc");
    return __libc_memalign(static_cast<size_t>(::sysconf(_SC_PAGESIZE)), taille);
}

// ---------------------------------------------------------------------------
// Locks and waits

PIEGE_EXPORTE int pthread_mutex_lock(pthread_mutex_t* m)
{
    // Recorded even when the mutex is free, since the call could have blocked.
    signaler("pthread_mutex_lock");
    return PIEGE_REEL(pthread_mutex_lock)(m);
}

PIEGE_EXPORTE int pthread_mutex_timedlock(pthread_mutex_t* m, const struct timespec* t)
{
    signaler("pthread_mutex_timedlock");
    return PIEGE_REEL(pthread_mutex_timedlock)(m, t);
}

PIEGE_EXPORTE int pthread_rwlock_rdlock(pthread_rwlock_t* v)
{
    signaler("pthread_rwlock_rdlock");
    return PIEGE_REEL(pthread_rwlock_rdlock)(v);
}

PIEGE_EXPORTE int pthread_rwlock_wrlock(pthread_rwlock_t* v)
{
    signaler("pthread_rwlock_wrlock");
    return PIEGE_REEL(pthread_rwlock_wrlock)(v);
}

PIEGE_EXPORTE int pthread_spin_lock(pthread_spinlock_t* v)
{
    signaler("pthread_spin_lock");
    return PIEGE_REEL(pthread_spin_lock)(v);
}

PIEGE_EXPORTE int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m)
{
    signaler("pthread_cond_wait");
    return PIEGE_REEL(pthread_cond_wait)(c, m);
}

PIEGE_EXPORTE int pthread_cond_timedwait(pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t)
{
    signaler("pthread_cond_timedwait");
    return PIEGE_REEL(pthread_cond_timedwait)(c, m, t);
}

PIEGE_EXPORTE int sem_wait(sem_t* s)
{
    signaler("sem_wait");
    return PIEGE_REEL(sem_wait)(s);
}

// ---------------------------------------------------------------------------
// Files

PIEGE_EXPORTE FILE* fopen(const char* chemin, const char* mode)
{
    signaler("fopen");
    return PIEGE_REEL(fopen)(chemin, mode);
}

PIEGE_EXPORTE FILE* fopen64(const char* chemin, const char* mode)
{
    signaler("fopen64");
    return PIEGE_REEL(fopen64)(chemin, mode);
}

PIEGE_EXPORTE FILE* freopen(const char* chemin, const char* mode, FILE* flux)
{
    signaler("freopen");
    return PIEGE_REEL(freopen)(chemin, mode, flux);
}

PIEGE_EXPORTE int open(const char* chemin, int drapeaux, ...)
{
    mode_t mode = 0;
    // Reading an argument the caller did not pass is undefined, so the mode is fetched only when
    // the flags call for one. Otherwise 0 is forwarded, which the real function ignores.
    if (avecMode(drapeaux))
    {
        va_list a;
        va_start(a, drapeaux);
        mode = va_arg(a, mode_t);
        va_end(a);
    }
    signaler("open");
    return PIEGE_REEL(open)(chemin, drapeaux, mode);
}

PIEGE_EXPORTE int open64(const char* chemin, int drapeaux, ...)
{
    mode_t mode = 0;
    if (avecMode(drapeaux))
    {
        va_list a;
        va_start(a, drapeaux);
        mode = va_arg(a, mode_t);
        va_end(a);
    }
    signaler("open64");
    return PIEGE_REEL(open64)(chemin, drapeaux, mode);
}

PIEGE_EXPORTE int openat(int dossier, const char* chemin, int drapeaux, ...)
{
    mode_t mode = 0;
    if (avecMode(drapeaux))
    {
        va_list a;
        va_start(a, drapeaux);
        mode = va_arg(a, mode_t);
        va_end(a);
    }
    signaler("openat");
    return PIEGE_REEL(openat)(dossier, chemin, drapeaux, mode);
}

PIEGE_EXPORTE int openat64(int dossier, const char* chemin, int drapeaux, ...)
{
    mode_t mode = 0;
    if (avecMode(drapeaux))
    {
        va_list a;
        va_start(a, drapeaux);
        mode = va_arg(a, mode_t);
        va_end(a);
    }
    signaler("openat64");
    return PIEGE_REEL(openat64)(dossier, chemin, drapeaux, mode);
}

PIEGE_EXPORTE DIR* opendir(const char* chemin)
{
    signaler("opendir");
    return PIEGE_REEL(opendir)(chemin);
}

PIEGE_EXPORTE int remove(const char* chemin)
{
    signaler("remove");
    return PIEGE_REEL(remove)(chemin);
}

PIEGE_EXPORTE int unlink(const char* chemin)
{
    signaler("unlink");
    return PIEGE_REEL(unlink)(chemin);
}

PIEGE_EXPORTE int rename(const char* ancien, const char* nouveau)
{
    signaler("rename");
    return PIEGE_REEL(rename)(ancien, nouveau);
}
