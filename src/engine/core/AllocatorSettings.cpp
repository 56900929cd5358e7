// The allocator's settings. Built with jemalloc (see the top-level
// CMakeLists.txt), a program hands them over in this variable, which the
// allocator reads as the process starts.
//
// A battle keeps thousands of small objects (units, their parts, their
// components) spread over a hundred megabytes, and every step visits most of
// them. On 4 KB pages those visits keep missing the processor's cache of
// address translations; on transparent huge pages (2 MB) a few hundred
// entries cover the whole heap. Where the system offers no huge pages the
// setting does nothing.
#ifdef LL_JEMALLOC
extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "thp:always,metadata_thp:always";
}
#endif
