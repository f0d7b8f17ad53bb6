#include "editor/model/zarn_settings.h"

CZarnSettings& ZarnSettings()
{
    static CZarnSettings settings;
    return settings;
}
