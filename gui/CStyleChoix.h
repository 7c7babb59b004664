// A menu's look: the kit's menu style bits and its optional bitmaps. Without
// a background the menu has no size, so nothing of it is drawn or clicked,
// and its entries serve only as a submenu source.
#pragma once

class CBitmap;

class CStyleChoix
{
public:
    CStyleChoix(int style, CBitmap* fond, CBitmap* bitmapOuvert, CBitmap* bitmapEnfonce);

    int style;
    CBitmap* fond;
    CBitmap* bitmapOuvert;  // behind the text while a click holds the menu open
    CBitmap* bitmapEnfonce; // the kit menu's bitmap for the clicked state
    int largeurFond;        // 0 without a background
    int hauteurFond;
};
