// Package files: the index, then every entry read whole, in pieces and
// after seeks, and the folder listings.
#include "KaFuzz.h"
#include "core/KaPackage.h"
#include "KaTestFiles.h"

namespace {

// Opens the bytes as a package and, if that works, checks that each indexed entry opens and yields
// as many bytes as its size says. Then it walks the folders from the empty path, trying every name
// as a folder.
void listFolder(KaPackage& package, const KaPath& folder, int depth)
{
    KaPackage::Listing* listing = package.openListing(folder);
    if (!listing)
        return;
    while (const KaString* name = package.nextEntryName(listing)) {
        // The root is depth 0, so listings go down to depth 3 and no further.
        if (depth < 3)
            listFolder(package, KaPath(folder + "/" + *name), depth + 1);
    }
    delete listing;
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    // Declared before the package, which is given its address, so it is destroyed after it.
    KaStream source;
    kafuzz::fill(source, data, size);
    KaPackage package;
    if (!package.open(&source))
        return 0;
    unsigned char buffer[256];
    for (const auto& item : package.index()) {
        KaPackage::OpenedFile* entry = package.openEntry(item.first);
        if (!entry)
            std::abort(); // every indexed name opens
        uint32_t total = 0;
        // A read of 0 ends the loop: 600 bytes come as 256, 256, 88, then 0.
        while (uint32_t got = entry->read(buffer, sizeof buffer))
            total += got;
        if (total != entry->size())
            std::abort();
        // For a 2-byte entry this seeks to 1 and asks for 7 bytes, more than remain.
        entry->seek(entry->size() / 2);
        entry->read(buffer, 7);
        delete entry;
    }
    listFolder(package, KaPath(""), 0);
    package.close();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    using katest::PackageRecord;
    seeds.add("empty", katest::packageBytes({}, 5));
    const std::vector<PackageRecord> flat{{"a.txt", 40, 10}, {"b.bin", 50, 30}};
    seeds.add("flat", katest::packageBytes(flat, 80));
    // Includes nested folders and one name listed twice with different offsets and sizes.
    const std::vector<PackageRecord> folders{
        {"anim.anim", 120, 16}, {"tiles/t0.jpg", 136, 8}, {"tiles/t1.jpg", 144, 8},
        {"tiles/deep/x.pvr", 152, 4}, {"tiles/t1.jpg", 100, 2}};
    seeds.add("folders", katest::packageBytes(folders, 160));
}
