// Profile files on disk: the bytes written, replacing a file safely, the reading rules of the list
// entry (numbers, Active, Count, failures naming the attribute), and the editor's boxes read and
// written without any window state.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "app/Failure.h"
#include "profiles/BoxListText.h"
#include "profiles/Profile.h"
#include "profiles/ProfileFile.h"
#include "profiles/ProfileStore.h"
#include "support/FileModes.h"
#include "support/TempDir.h"

namespace tallyfox {
namespace {

using test::ReadFileText;
using test::TempDir;
using test::WriteFileText;

// Builds the document in memory without touching a file. The default name holds an ampersand and
// quotes, which must be escaped in the XML, and the two resolutions differ so that swapping them
// would be noticed.
ProfileDocument SmallProfile(const std::string& boxName = "Q1 & \"yes\"") {
    ProfileDocument document =
        ProfileDocument::Create({"Survey", "/scans/Blank Form ü.tif", 300, 200, true});
    // The numbers are ID, L, T, R, B. T is 40 and B is 20, because in these profiles the top edge
    // normally has the larger coordinate.
    document.AppendBoxList(BuildBoxListText(1, {{1, 10, 40, 30, 20, boxName}}));
    return document;
}

TEST(ProfileFile, WritesUtf8WithoutDeclarationInFixedOrder) {
    TempDir dir;
    const auto file = dir / "Survey.Tfp";
    WriteProfileFile(SmallProfile(), file);
    EXPECT_EQ(ReadFileText(file),
              "<Tallyfox Profile=\"Survey\" Image=\"/scans/Blank Form \xC3\xBC.tif\" DPI_X=\"300\" DPI_Y=\"200\" "
              "Active=\"1\">\n"
              "\t<OMRs Count=\"1\">\n"
              "\t\t<OMR ID=\"1\" L=\"10\" T=\"40\" R=\"30\" B=\"20\" Name=\"Q1 &amp; &quot;yes&quot;\" />\n"
              "\t</OMRs>\n"
              "</Tallyfox>\n");
    // Only the profile itself may be in the folder, so a temporary file used while writing must be
    // gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(ProfileFile, ReplacesTheOldFileAndReadsBackTheSameNames) {
    TempDir dir;
    const auto file = dir / "Survey.Tfp";
    // The old contents are not a profile, so replacing a file must not depend on being able to
    // read it.
    WriteFileText(file, "old contents");
    const std::string name = "<Größe> & 'Ωmega' \"quoted\"";
    WriteProfileFile(SmallProfile(name), file);
    const Profile entry = ReadProfileEntry(file);
    EXPECT_EQ(entry.Name, "Survey");
    ASSERT_EQ(entry.Boxes.size(), 1u);
    EXPECT_EQ(entry.Boxes[0].Name, name);
    EXPECT_EQ(ReadProfileFile(file).RootAttribute("Image"), "/scans/Blank Form \xC3\xBC.tif");
}

TEST(ProfileFile, FailedWriteLeavesTheOldFile) {
    TempDir dir;
    const auto file = dir / "Survey.Tfp";
    WriteFileText(file, "old contents");
    {
        // A folder that cannot be written makes the write fail before anything is renamed.
        test::ReadOnlyFolder readOnly(dir.path());
        // Root normally ignores folder modes, and the write would then succeed. The failure is
        // expected only when the guard reports that the modes really bind.
        test::ModesBindEvenRoot guard;
        if (guard.ok()) EXPECT_THROW(WriteProfileFile(SmallProfile(), file), Failure);
    }
    EXPECT_EQ(ReadFileText(file), "old contents");
    // A missing parent folder is a failure; it is not created on the way.
    EXPECT_THROW(WriteProfileFile(SmallProfile(), dir / "missing folder" / "X.Tfp"), Failure);
}

TEST(ProfileFile, SavingReplacesTheBoxListAndRenumbersIds) {
    ProfileDocument document = SmallProfile();
    document.SetRootAttribute("Active", "0");
    // The IDs 3 and 5 are what remains after deletions; with the last argument true they are
    // written as 1 and 2, in list order.
    document.ReplaceBoxList(BuildBoxListText(2, {{3, 1, 2, 3, 4, "c"}, {5, 5, 6, 7, 8, "e"}}, true));
    const std::string text = ProfileFileText(document);
    EXPECT_NE(text.find("Active=\"0\""), std::string::npos);
    EXPECT_NE(text.find("<OMR ID=\"1\" L=\"1\""), std::string::npos) << text;
    EXPECT_NE(text.find("<OMR ID=\"2\" L=\"5\""), std::string::npos) << text;
    EXPECT_EQ(text.find("Q1"), std::string::npos) << text;
    // A broken box list leaves the document as it was.
    EXPECT_THROW(document.ReplaceBoxList(""), Failure);
    EXPECT_EQ(ProfileFileText(document), text);
}

// A profile file with the given root attributes and OMRs content.
std::string ProfileText(const std::string& active, const std::string& omrs) {
    // Both arguments go in without escaping, so a test can put any markup or value there,
    // including broken ones.
    return "<Tallyfox Profile=\"P\" Image=\"i.tif\" DPI_X=\"300\" DPI_Y=\"300\" Active=\"" + active + "\">" + omrs +
           "</Tallyfox>";
}

// The folder is gone when this returns, so the entry must hold all its data itself. The lower-case
// extension and the space check how the profile's name is taken from the file name.
Profile EntryOf(const std::string& text) {
    TempDir dir;
    WriteFileText(dir / "Form A.tfp", text);
    return ReadProfileEntry(dir / "Form A.tfp");
}

TEST(ProfileEntry, ReadsBoxesPerimeterCountAndResolution) {
    const Profile entry = EntryOf(ProfileText(
        "1", "\n  <OMRs Count=\"5\">\n <OMR ID=\"1\" L=\"10\" T=\"40\" R=\"30\" B=\"20\" Name=\"a\"/>"
             "<X L=\"12.5\" T=\"13.5\" R=\"0\" B=\"0\"/><OMR L=\"0\" T=\"20\" R=\"10\" B=\"30\"/></OMRs>"));
    // The name comes from the file, not from the Profile attribute, which says P here.
    EXPECT_EQ(entry.Name, "Form A");
    EXPECT_TRUE(entry.Active);
    EXPECT_EQ(entry.DPI_X, 300);
    EXPECT_EQ(entry.Count, 5);  // as written, though there are three boxes
    ASSERT_EQ(entry.Boxes.size(), 3u);
    // The box is 20 wide and 20 high, and 2 x (20 + 20) - 4 = 76, the number of pixels on the
    // outline of such a square.
    EXPECT_EQ(entry.Boxes[0].Perimeter, 76);
    // Halves go to the even neighbour: 12.5 becomes 12 here and 13.5 becomes 14 below. The element
    // is called X and still counts as a box, so element names inside the list do not matter.
    EXPECT_EQ(entry.Boxes[1].L, 12);
    EXPECT_EQ(entry.Boxes[1].T, 14);
    EXPECT_EQ(entry.Boxes[2].Name, "");
    EXPECT_EQ(entry.Boxes[2].T, 20);  // T below B stays
    EXPECT_EQ(entry.Boxes[2].B, 30);
}

TEST(ProfileEntry, ActiveOnlyWhenItReadsAsTheNumberOne) {
    // The value is read as a number and must equal one exactly. Other non-zero values such as 2
    // and -1 do not count as true, and 1.5 is not cut down to 1.
    const struct {
        const char* value;
        bool active;
    } cases[] = {{"1", true}, {"1.0", true}, {" 1", true}, {"0", false}, {"2", false}, {"-1", false}, {"1.5", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(EntryOf(ProfileText(c.value, "<OMRs Count=\"0\"/>")).Active, c.active) << c.value;
    }
}

TEST(ProfileEntry, BrokenFilesFailWithClearDescription) {
    const std::string box = "<OMR L=\"1\" T=\"2\" R=\"3\" B=\"4\"/>";
    // Boxes are counted by position from 1, so a fault in the second one is reported as box 2
    // although neither has an ID. In the overflow case each edge fits 16 bits, but the width 30000
    // - (-30000) = 60000 does not. Texts that are not well-formed XML only need to give a
    // description naming the profile file.
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {ProfileText("", "<OMRs Count=\"0\"/>"), "Not a number in attribute Active of the root element: \"\""},
        {ProfileText("yes", "<OMRs Count=\"0\"/>"), "Not a number in attribute Active"},
        {ProfileText("1", ""), "No OMRs element in the profile"},
        {ProfileText("1", "<OMRs/>"), "Missing attribute Count of the OMRs element"},
        {ProfileText("1", "<OMRs Count=\"1\">" + box + "<OMR L=\"1\" R=\"3\" B=\"4\"/></OMRs>"),
         "Missing attribute T of box 2"},
        {ProfileText("1", "<OMRs Count=\"1\"><OMR L=\"1\" T=\"2\" R=\"3,5\" B=\"4\"/></OMRs>"),
         "Not a number in attribute R of box 1: \"3,5\""},
        {ProfileText("1", "<OMRs Count=\"1\"><OMR L=\"40000\" T=\"2\" R=\"3\" B=\"4\"/></OMRs>"),
         "Out of range (-32768 to 32767) in attribute L of box 1: \"40000\""},
        {ProfileText("1", "<OMRs Count=\"1\"><OMR L=\"-30000\" T=\"30000\" R=\"30000\" B=\"-30000\"/></OMRs>"),
         "Overflow"},
        {"<Tallyfox DPI_X=\"300\" DPI_Y=\"300\" Active=\"1\"><OMRs Count=\"0\"/>", "Profile file "},
        {"not xml at all", "Profile file "},
        {"", "Profile file "},
    };
    for (const auto& c : cases) {
        // EXPECT_THROW would check only the type; catching the failure here lets its description
        // be compared as well.
        try {
            EntryOf(c.text);
            ADD_FAILURE() << "no failure for " << c.text;
        } catch (const Failure& failure) {
            EXPECT_NE(failure.Description().find(c.expected), std::string::npos)
                << c.text << " gave " << failure.Description();
        }
    }
    TempDir dir;
    EXPECT_THROW(ReadProfileEntry(dir / "absent.Tfp"), Failure);
}

TEST(ProfileBoxes, SavingWritesTheSlotsInUseAndReadingGivesThemBackWithTheirIds) {
    TempDir dir;
    const auto file = dir / "Survey.Tfp";
    ProfileDocument document = SmallProfile();
    // The fields of a slot are name, L, T, R, B and whether it is in use. Slot 2 keeps its data
    // after deletion, so saving has to go by the flag and not by empty contents.
    std::vector<OmrBox> slots(4);  // slot 0 is unused
    slots[1] = {"A", 10, 40, 30, 20, true};
    slots[2] = {"deleted", 50, 40, 70, 20, false};
    slots[3] = {"C", 90, 40, 110, 20, true};
    // The document was created active; the false passed here overrides that and is written as
    // Active 0.
    SaveProfileFile(document, slots, false, file);

    const ProfileDocument saved = ReadProfileFile(file);
    EXPECT_EQ(saved.RootAttribute("Active"), "0");
    EXPECT_EQ(saved.RootAttribute("Image"), "/scans/Blank Form \xC3\xBC.tif");
    EXPECT_EQ(ReadBoxListCount(saved), 2);
    const std::vector<ProfileBox> boxes = ReadProfileBoxes(saved);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Id, 1);
    EXPECT_EQ(boxes[0].Box.Name, "A");
    // C sat in slot 3 but is saved as the second box, so slot numbers do not survive saving and
    // reading.
    EXPECT_EQ(boxes[1].Id, 2);
    EXPECT_EQ(boxes[1].Box.Name, "C");
    EXPECT_EQ(boxes[1].Box.L, 90);
    EXPECT_EQ(boxes[1].Box.B, 20);

    // Reading for the editor requires an ID on each box, while the list entry accepts the same box
    // without one.
    ProfileDocument broken = ProfileDocument::Create({"Survey", "", 300, 300, true});
    broken.AppendBoxList("<OMRs Count=\"1\"><OMR L=\"1\" T=\"2\" R=\"3\" B=\"4\"/></OMRs>");
    try {
        ReadProfileBoxes(broken);
        ADD_FAILURE() << "a box without ID was read";
    } catch (const Failure& failure) {
        EXPECT_NE(failure.Description().find("ID of box 1"), std::string::npos) << failure.Description();
    }
    // A document has no box list until one is appended, and asking for the count then fails
    // instead of giving 0.
    EXPECT_THROW(ReadBoxListCount(ProfileDocument::Create({"Survey", "", 300, 300, true})), Failure);
}

}  // namespace
}  // namespace tallyfox
