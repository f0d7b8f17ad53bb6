/*
 * Keeps the single settings record, built with its defaults on first use.
 */
#include "editor/model/common/zarn_settings.h"

CZarnSettings& ZarnSettings()
{
    static CZarnSettings settings;
    return settings;
}
