// The gestures the value controls share, and what they report of them to
// the effect: the buttons held while the effect must know them, none once
// the gesture is over.
#pragma once

class CControl;
class CDrawContext;
class CInterfaceEffetVst;

namespace gestes
{

// The wheel over a control of one value: the effect's wheel step per unit
// of distance (the fine factor times smaller while Shift is held), the value
// kept in range, one edit told to the host and the listener if it moved.
// The buttons held meanwhile are reported for the control's tag, and none
// after. False when the control takes no mouse.
bool molette(CControl& controle, CInterfaceEffetVst* effet, CDrawContext* context, float distance,
             float facteurFin);

// The end of a drag: the buttons last read are reported, then none when
// some were still held.
void finirGlisser(CInterfaceEffetVst* effet, int buttons, int tag);

} // namespace gestes
