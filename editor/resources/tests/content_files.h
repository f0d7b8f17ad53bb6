// The starter content as the tests see it: the folders of editor/resources,
// the files under them by extension and their text; the load warnings are
// recorded with the file readers' own test recorder.
#pragma once

#include "editor/files/tests/recording_ui.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string ContentFolder(const char* sub)
{
    return std::string(TT_EDITOR_CONTENT) + "/" + sub;
}

// Every file under the folder (recursively) whose extension matches without
// regard to case, sorted by path.
inline std::vector<std::string> ContentFiles(const char* sub, const char* extension)
{
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::string want = std::string(".") + extension;
    std::transform(want.begin(), want.end(), want.begin(), ::tolower);
    std::error_code ec;
    for (fs::recursive_directory_iterator it(ContentFolder(sub), ec), end; !ec && it != end;
         it.increment(ec))
    {
        if (!it->is_regular_file()) continue;
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext == want) out.push_back(it->path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
