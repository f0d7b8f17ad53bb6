/*
 * Raises the strict holders' error, keeping the exception header out of the template.
 */
#include "platform/base/singleton_holder.h"

#include <stdexcept>

void OnDeadReference()
{
    throw std::logic_error("Dead Reference Detected");
}
