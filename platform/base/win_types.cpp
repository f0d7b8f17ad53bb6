/*
 * Scales an int by a ratio, working on unsigned magnitudes and putting the sign back last.
 */
#include "platform/base/win_types.h"

#include <climits>

int MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0) return -1;
    int64_t product = (int64_t)nNumber * (int64_t)nNumerator;
    bool negative = (product < 0) != (nDenominator < 0);
    uint64_t p = product < 0 ? (uint64_t)(-product) : (uint64_t)product;
    uint64_t d = nDenominator < 0 ? (uint64_t)(-(int64_t)nDenominator) : (uint64_t)nDenominator;
    // Adding half the divisor first does the rounding: 5 * 3 / 2 gives (15 + 1) / 2 = 8, and -5
    // gives -8.
    uint64_t q = (p + d / 2) / d;
    if (!negative && q > (uint64_t)INT_MAX) return -1;
    // The negative side reaches one further, to INT_MIN.
    if (negative && q > (uint64_t)INT_MAX + 1) return -1;
    return negative ? (int)(-(int64_t)q) : (int)q;
}
