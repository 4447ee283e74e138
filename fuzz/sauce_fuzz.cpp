// Arbitrary bytes as the end of a screen file, read for a SAUCE record. What
// is read must fit the fields it came from, and writing it again and reading
// that back gives the same record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "screenfiles/sauce.h"

using namespace ruzoruda;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SauceRecord record;
    if (!ParseSauce(data, size, record)) return 0;
    if (record.Title.size() > SauceTitleSize || record.Author.size() > SauceAuthorSize ||
        record.Group.size() > SauceGroupSize || record.FontName.size() > SauceFontSize ||
        record.Comments.size() > SauceMaxComments)
        std::abort();
    std::string trailer = SauceTrailer(record);
    SauceRecord again;
    if (!ParseSauce(reinterpret_cast<const uint8_t*>(trailer.data()), trailer.size(), again)) std::abort();
    if (again.Title != record.Title || again.Author != record.Author || again.Group != record.Group ||
        again.FileSize != record.FileSize || again.Flags != record.Flags || again.Comments != record.Comments)
        std::abort();
    return 0;
}
