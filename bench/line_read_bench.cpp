// The yardstick of keyword_lexer_bench: a plain getline loop over the same
// file that counts its lines and bytes, and nothing else. Prints the counts
// and, on the last line, the seconds the loop took (from opening the file).
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    auto start = std::chrono::steady_clock::now();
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
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld lines, %ld bytes\n%.6f\n", lines, bytes, s);
    return 0;
}
