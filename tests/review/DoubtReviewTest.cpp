// Review ordered by doubt: forms with the most unsure boxes first, then the lowest confidence; any
// column sorts the list (again: the other way round); in a form the unsure boxes are listed first
// and drawn in styles of their own (5 read checked, 6 unchecked), the next-unsure key goes from one
// to the next, and saving keeps what the file says about doubt.
#include "review/ReviewFixture.h"

namespace tallyfox::test {
namespace {

struct DoubtTest : ReviewFixture {
    Profile p = RowProfile("P", {"A", "B", "C", "D"});
    void SetUp() override {
        bench.Profiles = {p};
        bench.lvwReview.onColumnClick = [this](int column) { SortReviewList(bench, column); };
    }
    // A form whose boxes named in `unsure` carry Unsure="1".
    void AddDoubtForm(const std::string& name, const std::string& confidence, const std::vector<std::string>& unsure) {
        std::vector<Mark> marks = {{"A", "1"}, {"B", "0"}, {"C", "1"}, {"D", "0"}};
        WriteScan(Out(name + ".tif"), p, {"1", "0", "1", "0"});
        std::string text = ResultText("P", name + ".tif", "0", marks, confidence);
        for (const std::string& box : unsure) {
            const std::string entry = "<OMR Name=\"" + box + "\"";
            const auto at = text.find("/>", text.find(entry));
            text.insert(at, "Unsure=\"1\" ");
        }
        WriteFileText(Out(name + ".xml"), text);
    }
    std::vector<std::string> Notes() const {
        std::vector<std::string> notes;
        for (const ListItem& item : bench.lvwReview.Items()) notes.push_back(item.SubItems.at(1));
        return notes;
    }
};

TEST_F(DoubtTest, TheListIsOrderedByDoubtAndByAnyColumn) {
    AddDoubtForm("a", "100", {});
    AddDoubtForm("b", "70", {});
    AddDoubtForm("c", "100", {"B"});
    AddDoubtForm("d", "90", {"A", "D"});
    WriteScan(Out("lost.tif"), p, {});
    PressReview();
    EXPECT_EQ(RowKeys(), (std::vector<std::string>{"d", "c", "b", "a", "lost"}));
    EXPECT_EQ(Notes(), (std::vector<std::string>{"2 unsure", "1 unsure", "", "", kNoReasonLogged}));

    bench.lvwReview.UserClickColumn(1);  // confidence, lowest first; pages not read below every form
    EXPECT_EQ(RowKeys(), (std::vector<std::string>{"lost", "b", "d", "a", "c"}));
    bench.lvwReview.UserClickColumn(1);  // and the other way round
    EXPECT_EQ(RowKeys(), (std::vector<std::string>{"a", "c", "d", "b", "lost"}));
    Click("d");
    bench.lvwReview.UserClickColumn(0);  // by name; the open form stays selected
    EXPECT_EQ(RowKeys(), (std::vector<std::string>{"a", "b", "c", "d", "lost"}));
    EXPECT_EQ(bench.lvwReview.SelectedIndex(), 3);
    EXPECT_EQ(bench.CurrentForm, "d.xml");
    ASSERT_TRUE(SaveReview(bench));
    bench.lvwReview.UserClickColumn(2);  // a re-sort keeps the reviewed mark
    EXPECT_TRUE(bench.lvwReview.Item(bench.lvwReview.IndexOfKey("d")).Checked);
}

TEST_F(DoubtTest, UnsureBoxesComeFirstInTheirOwnStyleAndTheKeyGoesFromOneToTheNext) {
    AddDoubtForm("d", "90", {"B", "D"});
    PressReview();
    Click("d");
    EXPECT_EQ(BoxRows(), (std::vector<std::string>{"OMR1:B=0", "OMR3:D=0", "OMR0:A=1", "OMR2:C=1"}));
    EXPECT_EQ(Drawn("1").substr(0, 1), "6");  // unsure, read unchecked
    EXPECT_EQ(Drawn("0").substr(0, 1), "3");
    EXPECT_EQ(Panel(PanelKey::ElapsedTime), "Checked:2 of 4 Unsure:2");
    EXPECT_EQ(bench.lvwSettings.SelectedIndex(), 0);

    NextUnsureBox(bench);
    EXPECT_EQ(bench.lvwSettings.SelectedIndex(), 1);
    NextUnsureBox(bench);
    EXPECT_EQ(bench.lvwSettings.SelectedIndex(), 0);  // round the end
    bench.lvwSettings.UserDoubleClick();  // B becomes checked, still in doubt
    EXPECT_EQ(Drawn("1").substr(0, 1), "5");
    EXPECT_EQ(Panel(PanelKey::ElapsedTime), "Checked:3 of 4 Unsure:2");
    ASSERT_TRUE(SaveReview(bench));
    const std::string saved = ReadFileText(Out("d.xml"));
    EXPECT_NE(saved.find("Name=\"B\" Shift=\"0,0\" Checked=\"1\" Unsure=\"1\""), std::string::npos) << saved;
}

}  // namespace
}  // namespace tallyfox::test
