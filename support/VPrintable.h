// VPrintable: an object that can describe itself as text.
#pragma once

#include <QString>

class VPrintable
{
public:
    virtual QString toString() const = 0;
    virtual ~VPrintable();
};
