// Linked only into the Instant Client look-alike: makes its libclntsh.so need the sibling
// libclntshcore.so.19.1 from its own folder.
extern "C" int OciDoubleCoreRelease(void);

namespace {
const int kCoreRelease = OciDoubleCoreRelease();
}  // namespace
