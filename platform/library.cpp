// Anchor of the aggregate `vorlane` library target; the code lives in the
// per-unit libraries it links.
namespace vorlane {
extern const char kLibraryName[] = "vorlane";
}
