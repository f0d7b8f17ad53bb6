// Font caches that fontconfig, Pango and Cairo keep for the life of the
// program are not leaks; the leak checker is told to skip them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libharfbuzz\nleak:libglib\nleak:"
           "libgobject\n"
           "leak:libfreetype\n";
}
