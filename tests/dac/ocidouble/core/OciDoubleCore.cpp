// The sibling library of the Instant Client look-alike: libclntsh.so of that folder needs it, as
// Oracle's needs libclntshcore.so, and the loader does not search the folder for it.
extern "C" int OciDoubleCoreRelease(void) {
    return 19;
}
