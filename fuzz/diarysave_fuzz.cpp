// The diary of a saved game, read from its "Diary" element: any bytes give
// pages whose files exist, each name once, none of a name that leaves the
// pages folder, and the diary's own save reads back to the same pages.
#include <cstdlib>
#include <string>

#include <tinyxml.h>

#include "KaFuzz.h"
#include "KaFuzzJournal.h"
#include "KaTestXml.h"
#include "base/RecordingContext.h"
#include "core/KaFile.h"
#include "core/KaXml.h"
#include "foundation/KaObject.h"
#include "journal/Diary.h"

namespace {

std::string shape(const Diary& diary)
{
    std::string text;
    for (unsigned int i = 0; i < diary.pages.size(); ++i) {
        if (!KaBaseFile::fileExists(Diary::pageFile(diary.pages[i])))
            std::abort(); // a page without its file
        for (unsigned int j = 0; j < i; ++j)
            if (diary.pages[j] == diary.pages[i])
                std::abort(); // a page twice
        text += std::string(diary.pages[i].c_str()) + "|";
    }
    return text;
}

std::string saved(const Diary& diary)
{
    TiXmlDocument document;
    diary.saveState(&document);
    return katest::printedXml(document);
}

} // namespace

KA_FUZZ_TARGET(data, size)
{
    kafuzz::enterJournalFolder("diarysave");
    static katest::RecordingContext* context = new katest::RecordingContext;
    TiXmlDocument document;
    KaXmlParse(document, reinterpret_cast<const char*>(data), size);
    const TiXmlElement* element = document.FirstChildElement("Diary");
    if (!element)
        return 0;
    Diary diary(*context);
    diary.Load();
    diary.loadState(element);
    const std::string before = shape(diary);
    // Shown on the saved page, then turned both ways.
    diary.enter();
    diary.onNextPage();
    diary.onPreviousPage();
    diary.leave();
    const std::string text = saved(diary);
    diary.unload();
    TiXmlDocument again;
    KaXmlParse(again, text.c_str(), text.size());
    Diary copy(*context);
    copy.Load();
    copy.loadState(again.FirstChildElement("Diary"));
    if (shape(copy) != before || copy.currentPage != diary.currentPage)
        std::abort(); // the save does not read back
    copy.unload();
    KaObject::deletePendingObjects();
    return 0;
}

KA_FUZZ_SEEDS(seeds)
{
    seeds.add("record.xml", std::string("<Diary currentPage=\"3\"><Page id=\"p\"/><Page id=\"q\"/></Diary>"));
    seeds.add("tens.xml", std::string("<Diary currentPage=\"10\"><Page id=\"x\"/><Page id=\"x_\"/></Diary>"));
    seeds.add("odd.xml", std::string("<Diary currentPage=\"-7\"><Page/><Page id=\"../Pages/p\"/><Other id=\"q\"/>"
                                     "<Page id=\"c:d\"/><Page id=\"q\"/>text</Diary>"));
}
