/*
 * Looks up clock-ratio names and labels by index, giving "?" outside the table, and searches the
 * table to turn a stored name into its index.
 */
#include "engine/params/ClockRatio.h"

#include <cstring>

namespace ClockRatio
{
using detail::inRange;
using detail::table;

const char* getName(int index) { return inRange(index) ? table[index].name : "?"; }

const char* getDisplayName(int index) { return inRange(index) ? table[index].label : "?"; }

int fromName(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int i = 0; i < count; ++i)
        if (std::strcmp(name, table[i].name) == 0)
            return i;
    return -1;
}
}
