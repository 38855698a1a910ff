#pragma once
// Subtitle files as text: SRT blocks and XML subtitle sets. Shared by the
// subtitle tests and the fuzz targets' seeds, so they use no test framework.
namespace katest {
namespace subtitles {

// Two blocks: "Hello" and "World" from 1 s to 3 s, "Again" from 5 s to 6 s.
inline constexpr char twoBlocksSrt[] = "1\n00:00:01,000 --> 00:00:03,000\nHello\nWorld\n\n"
                                       "2\n00:00:05,000 --> 00:00:06,000\nAgain\n";

// The second line starts before the first ends.
inline constexpr char overlappingSrt[] = "1\n00:00:01,000 --> 00:00:02,000\nA\n\n"
                                         "2\n00:00:01,500 --> 00:00:02,500\nB\n\n"
                                         "3\n00:00:04,000 --> 00:00:05,000\nC\n";

// Blank lines before and between blocks, CRLF ends, times without
// milliseconds, an hour, a time line without its arrow (line 23) and a last
// line without a line end.
inline constexpr char untidySrt[] =
    "\n\n1\r\n00:00:01,250 --> 00:00:02,000\r\nOne line\r\n\r\n\r\n\r\n"
    "2\n00:01:02,500 --> 00:01:04,000\nFirst\nSecond\n\n"
    "3\n00:00:10 --> 00:00:11\nNo milliseconds\n\n"
    "4\n01:00:00,000 --> 01:00:01,001\nAn hour in\n\n"
    "5\n00:00:07,000 00:00:08,000\nNo arrow\n\n"
    "6\n00:00:09,000 --> 00:00:09,500\nLast, without a line end";

// Sets "intro" and "outro", and a set of another tag named "intro": four
// lines for "intro" (one without an end, one whose child is no text), one
// for "outro" past 2,147 seconds.
inline constexpr char setsXml[] =
    "<?xml version=\"1.0\"?>\n"
    "<KINEMATIC_SUBTITLES_SET>\n"
    "  <KINEMATIC_SUBTITLES name=\"intro\">\n"
    "    <SUBTITLE_TEXT start=\"2\" end=\"4\">Welcome</SUBTITLE_TEXT>\n"
    "    <SUBTITLE_TEXT start=\"5\">No end</SUBTITLE_TEXT>\n"
    "    <OTHER start=\"6\" end=\"7\"><b>not text</b></OTHER>\n"
    "  </KINEMATIC_SUBTITLES>\n"
    "  <KINEMATIC_SUBTITLES name=\"outro\">\n"
    "    <SUBTITLE_TEXT start=\"2148\" end=\"4000\">Late</SUBTITLE_TEXT>\n"
    "  </KINEMATIC_SUBTITLES>\n"
    "  <!-- a comment between the sets -->\n"
    "  <ANY name=\"intro\">\n"
    "    <SUBTITLE_TEXT start=\"9\" end=\"10\">From a set of another tag</SUBTITLE_TEXT>\n"
    "  </ANY>\n"
    "</KINEMATIC_SUBTITLES_SET>\n";

} // namespace subtitles
} // namespace katest
