/*
 * The virtual destructor is defined out of line, so deleting a derived object through a VPrintable
 * pointer runs the derived destructor.
 */
#include "support/VPrintable.h"

VPrintable::~VPrintable() = default;
