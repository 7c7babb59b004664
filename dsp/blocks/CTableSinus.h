#pragma once

// Where the shared sine table lives and how a reader indexes it.
struct DescripteurTableSinus
{
    int size;
    int mask;
    const float* table;
    float a;
    float b;
};

// Handle on the process-wide sine table of 8192 points plus a guard point
// equal to the first. The table is built by the first holder and freed when
// the last one lets go; the library itself holds it from load to unload, so
// engines come and go without rebuilding it.
class CTableSinus
{
public:
    static constexpr int taille = 8192;

    // One more holder; builds the table when there was none.
    CTableSinus* acquiert();
    // One holder fewer; frees the table when none is left. Without any
    // holder it does nothing.
    void relache();
    // Valid while at least one holder exists.
    static const DescripteurTableSinus* getDescripteur();
    static int nombreReferences();
};
