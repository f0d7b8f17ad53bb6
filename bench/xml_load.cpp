// The plain parse that feed ingest is measured against: reads an XML file and
// loads it with pugixml, nothing more. Prints the seconds the load took;
// exit status 0 when the file is well-formed.
#include <pugixml.hpp>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    pugi::xml_document doc;
    const bool ok = doc.load_file(argv[1]);
    std::printf("%.4f\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return ok ? 0 : 1;
}
