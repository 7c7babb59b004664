#pragma once

// One second-order section. As an analog prototype D(s) = a0 + a1 s + a2 s^2
// and N(s) = b0 + b1 s + b2 s^2; as a digital section, normalised so that
// a0 = 1: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct SectionBiquad
{
    double a0;
    double a1;
    double a2;
    double b0;
    double b1;
    double b2;
};

inline SectionBiquad sectionIdentite()
{
    return SectionBiquad{1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
}
