// The documents' titles ("DocumentsBrowser/Documents/Documents.xml"), read
// when the documents page loads: any bytes give a page that answers every
// title lookup, and a document list that failed to read holds nothing.
#include <cstdlib>
#include <string>

#include "KaFuzz.h"
#include "KaFuzzJournal.h"
#include "base/RecordingContext.h"
#include "foundation/KaObject.h"
#include "journal/DocumentsBrowser.h"

KA_FUZZ_TARGET(data, size)
{
    kafuzz::enterJournalFolder("documentlist");
    static katest::RecordingContext* context = new katest::RecordingContext;
    kafuzz::writeFile("DocumentsBrowser/Documents/Documents.xml", data, size);
    DocumentsBrowser page(*context);
    page.Load();
    if (page.documentList.Error() && page.documentList.FirstChild())
        std::abort(); // a failed read leaves nothing behind
    for (const char* id : {"memo", "", "map", "x"})
        page.documentName(id);
    page.addDocument("memo");
    page.unload();
    KaObject::deletePendingObjects();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("titles.xml", std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                        "<Document id=\"memo\" name=\"The memo\"/>\n<Document id=\"memo\" name=\"B\"/>\n"
                                        "<Document id=\"map\"/><Other id=\"x\" name=\"no\"/><!-- c -->text\n"));
    seeds.add("broken.xml", std::string("<Document id=\"memo\" name=\"unclosed"));
    seeds.add("empty.xml", std::string());
}
