// Preloaded into the program under the sanitizers: a library it loads stays
// loaded to its end, so that LeakSanitizer, which names the library of each
// frame of a leak as the process ends, can name one that was unloaded (a
// graphics driver's, unloaded with the display's GL). Built without the
// sanitizers.
extern "C" int dlclose(void * /*handle*/)
{
    return 0;
}
