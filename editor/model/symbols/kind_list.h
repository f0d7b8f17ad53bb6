// Lists of shape kinds written the way the shape tables read: "1-5, 73,
// 86-89". The per-kind tables of the reshape code name their kinds so, and
// build per-kind lookups from them at compile time; the same test serves at
// run time without allocating.
#pragma once

// Calls f(kind) for every kind the list names.
template <class F> constexpr void ForEachListedKind(const char* spec, F f)
{
    const char* s = spec;
    auto number = [&s]()
    {
        int v = 0;
        while (*s >= '0' && *s <= '9')
            v = v * 10 + (*s++ - '0');
        return v;
    };
    while (*s)
    {
        if (*s < '0' || *s > '9')
        {
            ++s;
            continue;
        }
        const int lo = number();
        int hi = lo;
        if (*s == '-')
        {
            ++s;
            hi = number();
        }
        for (int k = lo; k <= hi; ++k)
            f(k);
    }
}

constexpr bool IsListedKind(const char* spec, int kind)
{
    bool found = false;
    ForEachListedKind(spec, [&](int k) { found = found || k == kind; });
    return found;
}
