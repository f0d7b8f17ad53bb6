/*
 * Keeps the process's one parts record in a function-local static, empty until installed; the
 * scoped holder copies the old record first and moves it back at its end.
 */
#include "feedreader/plugin/tidewell_parts.h"

namespace
{
CTidewellParts& Parts()
{
    static CTidewellParts parts;
    return parts;
}
} // namespace

void InstallTidewellParts(CTidewellParts parts)
{
    Parts() = std::move(parts);
}

const CTidewellParts& TidewellParts()
{
    return Parts();
}

CScopedTidewellParts::CScopedTidewellParts(CTidewellParts parts) : m_previous(Parts())
{
    Parts() = std::move(parts);
}

CScopedTidewellParts::~CScopedTidewellParts()
{
    Parts() = std::move(m_previous);
}
