// Every demo room can be told from the others at a glance: each wall shows
// the room's name, and the colour most of each wall shows is far from every
// colour of every other room's walls. Colours come from the pictures the
// build made, names from the descriptions they were made from. What can be
// clicked on a wall is seen looking level, its marker on it.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "codec/KaImage.h"
#include "codec/KaPng.h"

namespace {

namespace fs = std::filesystem;

using Rgb = std::array<int, 3>;

// Below this CIE76 distance two wall colours may be taken for one another.
constexpr double kLeastDistance = 20.0;

const char* const kWalls[4] = {"front", "right", "back", "left"};

struct Room
{
    std::string warp;             // Hall, ReadingRoom, ...
    std::string name;             // HALL, READING ROOM, ...
    std::vector<std::string> faces; // the walls' pictures, relative to 3D/
    std::vector<Rgb> colours;     // the colour most of each wall shows
};

// "ReadingRoom" -> "READING ROOM".
std::string nameOf(const std::string& warp)
{
    std::string name;
    for (char c : warp) {
        if (std::isupper(static_cast<unsigned char>(c)) && !name.empty())
            name += ' ';
        name += char(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
}

std::array<double, 3> lab(const Rgb& c)
{
    double linear[3];
    for (int i = 0; i < 3; ++i) {
        const double v = c[size_t(i)] / 255.0;
        linear[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    const double x = (0.4124 * linear[0] + 0.3576 * linear[1] + 0.1805 * linear[2]) / 0.95047;
    const double y = 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
    const double z = (0.0193 * linear[0] + 0.1192 * linear[1] + 0.9505 * linear[2]) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double distance(const Rgb& a, const Rgb& b)
{
    const std::array<double, 3> p = lab(a), q = lab(b);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// The colour of the most pixels of a picture; false when it cannot be read.
bool mostShown(const std::string& path, Rgb& colour)
{
    KaPng png;
    if (!png.loadFile(KaPath(path.c_str())) || png.format() != int(KaImage::RGB))
        return false;
    KaImage image;
    if (!image.create(KaImage::RGB, png.width(), png.height(), png.width(), png.height()) || !png.update(0, image))
        return false;
    std::map<Rgb, int> counts;
    for (uint32_t y = 0; y < png.height(); ++y)
        for (uint32_t x = 0; x < png.width(); ++x) {
            const uint8_t* p = image.pixelAddress(x, y);
            ++counts[Rgb{p[0], p[1], p[2]}];
        }
    int best = 0;
    for (const auto& entry : counts)
        if (entry.second > best) {
            best = entry.second;
            colour = entry.first;
        }
    return best > 0;
}

struct DrawnText
{
    std::string text;
    int top = 0;  // the row of the text's box top in its picture
    int size = 0; // its height in rows
};

// The texts drawn on each picture the descriptions of a folder make, by
// the picture's path.
std::map<std::string, std::vector<DrawnText>> textsOfPictures(const std::string& folder)
{
    std::map<std::string, std::vector<DrawnText>> texts;
    const std::regex picture(R"(^picture\s+(\S+))");
    const std::regex text(R"re(^\s+text\s+\S+\s+(\d+)\s+(\d+)\s.*"([^"]*)")re");
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".gen")
            continue;
        std::ifstream in(entry.path());
        std::string line, current;
        std::smatch m;
        while (std::getline(in, line)) {
            if (std::regex_search(line, m, picture))
                current = m[1];
            else if (!line.empty() && line[0] != ' ' && line[0] != '\t')
                current.clear();
            else if (!current.empty() && std::regex_search(line, m, text))
                texts[current].push_back(DrawnText{m[3], std::stoi(m[1]), std::stoi(m[2])});
        }
    }
    return texts;
}

// Looking level with the narrower of the game's two views (45 degrees high)
// a wall shows the rows 75 to 181 of its 256; the text lies whole in them.
bool seenLookingLevel(const DrawnText& text)
{
    const int from = 128 - int(std::floor(128.0 * std::tan(22.5 * 3.14159265 / 180.0)));
    return text.top >= from && text.top + text.size <= 256 - from;
}

// The name alone or before more words: "TERRACE - WEST".
bool namesRoom(const DrawnText& text, const Room& room)
{
    return text.text == room.name || text.text.rfind(room.name + " ", 0) == 0;
}

class DemoRoomLooksTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::regex face(R"(^face\s+(\w+)\s+(\S+))");
        for (const fs::directory_entry& entry : fs::directory_iterator(std::string(KA_DEMO_SOURCE) + "/3D")) {
            if (entry.path().extension() != ".warp")
                continue;
            Room room;
            room.warp = entry.path().stem().string();
            room.name = nameOf(room.warp);
            std::map<std::string, std::string> faces;
            std::ifstream in(entry.path());
            std::string line;
            std::smatch m;
            while (std::getline(in, line))
                if (std::regex_search(line, m, face))
                    faces[m[1]] = m[2];
            for (const char* wall : kWalls)
                room.faces.push_back(faces[wall]);
            rooms.push_back(room);
        }
    }

    std::vector<Room> rooms;
};

TEST_F(DemoRoomLooksTest, EveryWallOfARoomShowsItsName)
{
    ASSERT_GE(rooms.size(), 40u);
    const auto texts = textsOfPictures(std::string(KA_DEMO_SOURCE) + "/3D");
    for (const Room& room : rooms)
        for (size_t i = 0; i < room.faces.size(); ++i) {
            SCOPED_TRACE(room.warp + " " + kWalls[i]);
            ASSERT_FALSE(room.faces[i].empty());
            const auto found = texts.find("3D/" + room.faces[i]);
            ASSERT_NE(found, texts.end());
            bool named = false;
            for (const DrawnText& text : found->second)
                named = named || namesRoom(text, room);
            EXPECT_TRUE(named);
        }
}

// A player who has just come in reads, looking level, on one wall at least
// where they are without looking up.
TEST_F(DemoRoomLooksTest, EveryRoomShowsItsNameLookingLevel)
{
    ASSERT_GE(rooms.size(), 40u);
    const auto texts = textsOfPictures(std::string(KA_DEMO_SOURCE) + "/3D");
    for (const Room& room : rooms) {
        int walls = 0;
        for (const std::string& face : room.faces) {
            const auto found = texts.find("3D/" + face);
            bool seen = false;
            if (found != texts.end())
                for (const DrawnText& text : found->second)
                    seen = seen || (namesRoom(text, room) && seenLookingLevel(text));
            walls += seen ? 1 : 0;
        }
        EXPECT_GE(walls, 1) << room.warp;
    }
}

// What a wall writes for a puzzle shows looking level too: the slab
// floor's chalked walks stood at the storeroom's top edge, where a player
// looking at its grids never saw them.
TEST_F(DemoRoomLooksTest, TheCluesWrittenOnTheWallsShowLookingLevel)
{
    const auto texts = textsOfPictures(std::string(KA_DEMO_SOURCE) + "/3D");
    const struct
    {
        const char* picture;
        const char* text;
    } clues[] = {{"3D/StoreroomFaces/left.png", "LEFT 7-4-1-2-3-6"},
                 {"3D/StoreroomFaces/left.png", "RIGHT 9-6-3-2-1-4"},
                 {"3D/ArchiveFaces/left.png", "LEDGER"},
                 {"3D/ArchiveFaces/left.png", "filed, records room"},
                 {"3D/StoreroomFaces/right.png", "A"}};
    for (const auto& clue : clues) {
        SCOPED_TRACE(std::string(clue.picture) + " " + clue.text);
        const auto found = texts.find(clue.picture);
        ASSERT_NE(found, texts.end());
        const auto text = std::find_if(found->second.begin(), found->second.end(),
                                       [&](const DrawnText& t) { return t.text == clue.text; });
        ASSERT_NE(text, found->second.end());
        EXPECT_TRUE(seenLookingLevel(*text)) << "rows " << text->top << " to " << text->top + text->size;
    }
}

TEST_F(DemoRoomLooksTest, NoWallColourOfARoomIsNearOneOfAnotherRoom)
{
    ASSERT_GE(rooms.size(), 40u);
    for (Room& room : rooms)
        for (const std::string& face : room.faces) {
            Rgb colour{};
            ASSERT_TRUE(mostShown(std::string(KA_DEMO_DIR) + "/3D/" + face, colour)) << face;
            room.colours.push_back(colour);
        }
    for (size_t a = 0; a < rooms.size(); ++a)
        for (size_t b = a + 1; b < rooms.size(); ++b)
            for (size_t i = 0; i < 4; ++i)
                for (size_t j = 0; j < 4; ++j)
                    EXPECT_GE(distance(rooms[a].colours[i], rooms[b].colours[j]), kLeastDistance)
                        << rooms[a].warp << " " << kWalls[i] << " against " << rooms[b].warp << " " << kWalls[j];
}

// A level look shows a wall's middle 414 units high (a 45 degree view at
// 500 units); the bottom sixth of the screen is the subtitles' and the bag
// button's. So an object must show above 100 units under eye level, and
// its marker's middle, as a way through's, stand no lower than 120 under
// it nor near the top. A thing's marker stands on it or just beside it
// (40 units at most): further off, it reads as the mark of the wall under
// it.
TEST_F(DemoRoomLooksTest, WhatCanBeClickedOnAWallIsSeenLookingLevelWithItsMarkerOnIt)
{
    struct Rect
    {
        std::string face;
        int left, bottom, right, top;
    };
    const std::regex animation(R"(^animation\s+(\S+))");
    const std::regex pick(R"(^\s+pick\s+(\w+)\s+(-?\d+)\s+(-?\d+)\s+(-?\d+)\s+(-?\d+))");
    const std::regex object(R"(^object\s+(\S+))");
    const std::regex marker(R"(^\s+marker\s+on\s+(\w+)\s+(-?\d+)\s+(-?\d+))");
    const int kNear = 40;
    int checked = 0, ways = 0;
    for (const Room& room : rooms) {
        std::ifstream in(std::string(KA_DEMO_SOURCE) + "/3D/" + room.warp + ".warp");
        std::map<std::string, Rect> picks;
        std::string line, current, owner;
        bool way = false;
        std::smatch m;
        while (std::getline(in, line)) {
            if (std::regex_search(line, m, animation)) {
                current = m[1];
            } else if (std::regex_search(line, m, pick) && !current.empty()) {
                const Rect r{m[1], std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])};
                // On its wall: a rectangle past the wall's edge was drawn upside down.
                EXPECT_TRUE(r.left >= -500 && r.right <= 500 && r.bottom >= -500 && r.top <= 500)
                    << room.warp << " " << current << ": " << line;
                picks[current] = r;
            } else if (std::regex_search(line, m, object)) {
                owner = m[1];
                way = false;
            } else if (line.rfind("exit", 0) == 0) {
                owner.clear();
                way = true;
            } else if (std::regex_search(line, m, marker) && (way || !owner.empty())) {
                const bool ofAWay = way;
                way = false;
                const std::string face = m[1];
                if (face == "up" || face == "down")
                    continue;
                SCOPED_TRACE(room.warp + " " + (ofAWay ? std::string("way through") : owner) + ": " + line);
                const int x = std::stoi(m[2]), y = std::stoi(m[3]);
                EXPECT_GE(y, -120);
                EXPECT_LE(y, 200);
                if (ofAWay) {
                    ++ways;
                    continue;
                }
                const auto found = picks.find(owner);
                ASSERT_NE(found, picks.end());
                const Rect& r = found->second;
                EXPECT_GE(r.top, -100);
                EXPECT_EQ(r.face, face);
                EXPECT_TRUE(x >= r.left - kNear && x <= r.right + kNear && y >= r.bottom - kNear && y <= r.top + kNear)
                    << "the pick is " << r.left << " " << r.bottom << " " << r.right << " " << r.top;
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 40);
    EXPECT_GE(ways, 60);
}

} // namespace
