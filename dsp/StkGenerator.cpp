/*
 * Holds the out-of-line virtual destructor of the abstract generator.
 */
#include "dsp/StkGenerator.h"

namespace stk
{
    Generator::~Generator() = default;
}
