// Writes the starting inputs of the site-icon fuzz target: small icon files
// of bitmap pictures (made byte by byte and by the image library, at 16 and
// 48 pixels), one of a PNG picture, and a bitmap file, into
// FOLDER/feed_views_fuzz_site_icon. Usage: fuzz_site_icon_seeds FOLDER.
#include "feedreader/views/site_icon_image.h"
#include "feedreader/views/tests/icon_file_bytes.h"

#include <wx/image.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
std::string Saved(int nSize, wxBitmapType type)
{
    wxImage image(nSize, nSize);
    image.SetRGB(wxRect(0, 0, nSize, nSize), 200, 40, 40);
    wxMemoryOutputStream out;
    if (!image.SaveFile(out, type)) return std::string();
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    wxInitializer initializer;
    EnsureIconImageHandlers();
    const fs::path folder = fs::path(argv[1]) / "feed_views_fuzz_site_icon";
    fs::create_directories(folder);
    const std::pair<const char*, std::string> seeds[] = {
        {"solid16.ico", SolidIconFile(0xD02020)},
        {"saved16.ico", Saved(16, wxBITMAP_TYPE_ICO)},
        {"saved48.ico", Saved(48, wxBITMAP_TYPE_ICO)},
        {"png32.ico", IconFileOfPicture(Saved(32, wxBITMAP_TYPE_PNG), 32, 32)},
        {"core4.bmp", SolidCoreBitmap(0x2020D0)},
    };
    int written = 0;
    for (const auto& [name, bytes] : seeds)
    {
        if (bytes.empty()) continue;
        std::ofstream(folder / name, std::ios::binary) << bytes;
        ++written;
    }
    std::printf("%d seeds written\n", written);
    return written == (int)std::size(seeds) ? 0 : 1;
}
