// The plug-in's built-in texts (its string table). The language document
// answers from them when the language file has no text of a number.
// Registration is done once; later calls do nothing.
#pragma once

void RegisterPluginStrings();
