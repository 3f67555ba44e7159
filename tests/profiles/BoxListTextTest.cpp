// The box-list text: its exact bytes, escaping of names, and the reading rules on its numbers.
#include <gtest/gtest.h>

#include "app/Failure.h"
#include "profiles/BoxListText.h"

namespace tallyfox {
namespace {

// Checks the XML text that stores a profile's boxes, in both directions. BuildBoxListText is
// compared byte for byte and then fed to ParseBoxListText to show that names and numbers survive
// the round trip; hand-written texts cover rounding and the failures the parser reports.
TEST(BoxListText, ExactBytesInElementAndAttributeOrder) {
    // The fields run ID, L, T, R, B, Name, so the first box has T 40, R 30 and B 20, in the same
    // order as the attributes.
    const std::vector<BoxListItem> boxes{{1, 10, 40, 30, 20, "Un-named-1"}, {2, -5, 3, 7, 9, "Q 2"}};
    EXPECT_EQ(BuildBoxListText(2, boxes),
              "<OMRs Count=\"2\">\r\n"
              "<OMR ID=\"1\" L=\"10\" T=\"40\" R=\"30\" B=\"20\" Name=\"Un-named-1\"/>\r\n"
              "<OMR ID=\"2\" L=\"-5\" T=\"3\" R=\"7\" B=\"9\" Name=\"Q 2\"/>\r\n"
              "</OMRs>\r\n");
    EXPECT_EQ(BuildBoxListText(0, {}), "<OMRs Count=\"0\">\r\n</OMRs>\r\n");
    // The third argument puts one line break in front of the list and changes nothing else.
    EXPECT_EQ(BuildBoxListText(0, {}, true), "\r\n<OMRs Count=\"0\">\r\n</OMRs>\r\n");
}

TEST(BoxListText, EscapesNamesSoTheyReadBackUnchanged) {
    // An XML reader turns a raw tab or line break in an attribute into a space, so these must be
    // written as character references to survive. The ampersand of "&amp; literally" must itself
    // be escaped, or the name would read back as "& literally".
    const std::vector<std::string> names{"say \"yes\"", "Fish & Chips", "<a> & </b>", "it's", "Größe, café, Ωmega",
                                         "tab\there\nnew line\r", "&amp; literally", ""};
    std::vector<BoxListItem> boxes;
    for (size_t i = 0; i < names.size(); ++i) boxes.push_back({int16_t(i + 1), 1, 2, 3, 4, names[i]});
    const std::string text = BuildBoxListText(int16_t(boxes.size()), boxes);
    EXPECT_NE(text.find("Name=\"say &quot;yes&quot;\""), std::string::npos) << text;
    EXPECT_NE(text.find("Name=\"Fish &amp; Chips\""), std::string::npos) << text;
    const BoxList parsed = ParseBoxListText(text);
    ASSERT_EQ(parsed.Boxes.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(parsed.Boxes[i].Name, names[i]);
}

TEST(BoxListText, ParsesWhatWasBuiltIncludingReversedEdgesAndCountAsWritten) {
    // T smaller than B stays as it is, and Count is not compared with the boxes.
    const std::vector<BoxListItem> boxes{{1, 10, 20, 30, 40, "a"}, {7, -32768, 32767, 0, 1, "b"}};
    // Count is given as 5 for two boxes, and the text starts with a line break, which the parser
    // has to accept.
    const BoxList parsed = ParseBoxListText(BuildBoxListText(5, boxes, true));
    EXPECT_EQ(parsed.Count, 5);
    ASSERT_EQ(parsed.Boxes.size(), 2u);
    EXPECT_EQ(parsed.Boxes[0].T, 20);
    EXPECT_EQ(parsed.Boxes[0].B, 40);
    EXPECT_EQ(parsed.Boxes[1].ID, 7);
    EXPECT_EQ(parsed.Boxes[1].L, -32768);
    EXPECT_EQ(parsed.Boxes[1].T, 32767);
}

// A half goes to the even neighbour: 12.5 gives 12 and 13.5 gives 14. Rounding comes before the
// range check, so 32767.4 is still accepted as 32767.
TEST(BoxListText, NumbersRoundHalfToEven) {
    const struct {
        const char* value;
        int16_t expected;
    } cases[] = {{"12.5", 12}, {"13.5", 14}, {"-12.5", -12}, {"12.4999", 12}, {" 7 ", 7}, {"+3", 3},
                 {"1e2", 100}, {".5", 0}, {"32767.4", 32767}, {"-32768", -32768}};
    for (const auto& c : cases) {
        // The box has no Name attribute, which is no error, unlike a missing edge.
        const std::string text = std::string("<OMRs Count=\"1\"><OMR ID=\"1\" L=\"") + c.value +
                                 "\" T=\"0\" R=\"0\" B=\"0\"/></OMRs>";
        EXPECT_EQ(ParseBoxListText(text).Boxes.at(0).L, c.expected) << c.value;
    }
}

// The range applies to the rounded number: 32767.5 rounds to 32768 and is refused. 1e999 is too
// large even for a double, yet must be reported as out of range and not as no number.
TEST(BoxListText, BrokenTextFailsWithClearDescription) {
    const struct {
        const char* text;
        const char* expected;  // a part of the description
    } cases[] = {
        {"", "The box list is empty"},
        {"<OMRs Count=\"1\"><OMR", "not well-formed XML"},
        {"<Boxes Count=\"0\"/>", "No OMRs element"},
        {"<OMRs/>", "Missing attribute Count of the OMRs element"},
        {"<OMRs Count=\"1\"><OMR ID=\"1\" L=\"1\" T=\"2\" R=\"3\"/></OMRs>", "Missing attribute B of box 1"},
        {"<OMRs Count=\"2\"><OMR ID=\"1\" L=\"1\" T=\"2\" R=\"3\" B=\"4\"/><OMR ID=\"2\" L=\"x\" T=\"2\" R=\"3\" "
         "B=\"4\"/></OMRs>",
         "Not a number in attribute L of box 2: \"x\""},
        {"<OMRs Count=\"\"/>", "Not a number in attribute Count"},
        {"<OMRs Count=\"1.0.0\"/>", "Not a number"},
        {"<OMRs Count=\"0x10\"/>", "Not a number"},
        {"<OMRs Count=\"32767.5\"/>", "Out of range (-32768 to 32767) in attribute Count"},
        {"<OMRs Count=\"-32769\"/>", "Out of range"},
        {"<OMRs Count=\"1e999\"/>", "Out of range"},
        {"<OMRs Count=\"1\">text</OMRs>", "something other than elements"},
    };
    for (const auto& c : cases) {
        try {
            ParseBoxListText(c.text);
            ADD_FAILURE() << "no failure for " << c.text;
        } catch (const Failure& failure) {
            // Only a part of the description is compared, so the wording around it may change, but
            // the attribute and box number in the longer entries may not.
            EXPECT_NE(failure.Description().find(c.expected), std::string::npos)
                << c.text << " gave " << failure.Description();
        }
    }
}

}  // namespace
}  // namespace tallyfox
