// Told by a control after each change the user made.
#pragma once

class CControl;
class CDrawContext;

class CControlListener
{
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
};
