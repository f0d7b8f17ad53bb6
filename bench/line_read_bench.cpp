// The yardstick of keyword_lexer_bench: a plain getline loop over the same
// file that counts its lines and bytes, and nothing else; with --split it
// also splits each line into words at blanks, tabs and commas and counts
// them (the least a reader of the records must do). Prints the counts and,
// on the last line, the processor seconds the loop took (from opening the
// file). Usage: line_read_bench [--split] FILE
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

int main(int argc, char** argv)
{
    const bool bSplit = argc == 3 && std::strcmp(argv[1], "--split") == 0;
    if (argc != 2 && !bSplit) return 2;
    std::clock_t start = std::clock();
    FILE* f = std::fopen(argv[argc - 1], "rb");
    if (!f) return 1;
    char* line = nullptr;
    size_t cap = 0;
    long lines = 0, bytes = 0, words = 0;
    ssize_t n;
    while ((n = getline(&line, &cap, f)) > 0)
    {
        ++lines, bytes += n;
        if (!bSplit) continue;
        for (char* p = line; *p;)
        {
            p += std::strspn(p, " \t,\r\n");
            if (!*p) break;
            ++words;
            p += std::strcspn(p, " \t,\r\n");
        }
    }
    std::free(line);
    std::fclose(f);
    double s = (double)(std::clock() - start) / CLOCKS_PER_SEC;
    std::printf("%ld lines, %ld bytes, %ld words\n%.6f\n", lines, bytes, words, s);
    return 0;
}
