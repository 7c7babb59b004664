// The look of a switch or a kick button: a strip per appearance (the first
// always there, the others optional) and the sense in which its frames run.
#pragma once

class CBitmap;

class CStyleSwitch
{
public:
    CStyleSwitch(CBitmap* bande, CBitmap* apparence1, CBitmap* apparence2, CBitmap* apparence3,
                 int nombreImages, bool inverse);

    CBitmap* bande; // appearance 0
    CBitmap* apparence1;
    CBitmap* apparence2;
    CBitmap* apparence3;
    int largeurImage;
    int hauteurImage;
    int nombreImages;
    bool inverse; // the frame index runs against the value
};
