// The yardstick of keyword_lexer_bench: a plain getline loop over the same
// file that counts its lines and bytes, and nothing else. Prints the counts
// and, on the last line, the processor seconds the loop took (from opening
// the file).
#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    std::clock_t start = std::clock();
    FILE* f = std::fopen(argv[1], "rb");
    if (!f) return 1;
    char* line = nullptr;
    size_t cap = 0;
    long lines = 0, bytes = 0;
    ssize_t n;
    while ((n = getline(&line, &cap, f)) > 0)
        ++lines, bytes += n;
    std::free(line);
    std::fclose(f);
    double s = (double)(std::clock() - start) / CLOCKS_PER_SEC;
    std::printf("%ld lines, %ld bytes\n%.6f\n", lines, bytes, s);
    return 0;
}
