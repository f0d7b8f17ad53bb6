// The plain parse that feed ingest is measured against: reads an XML file and
// loads it with pugixml, nothing more. Exit status 0 when it is well-formed.
#include <pugixml.hpp>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    pugi::xml_document doc;
    return doc.load_file(argv[1]) ? 0 : 1;
}
