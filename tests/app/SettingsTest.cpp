// The eight settings: defaults written back on a first run, the number and boolean rules, and
// the store on an INI file.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/AppSettings.h"
#include "app/Failure.h"
#include "app/SettingsStore.h"
#include "support/MemoryStore.h"
#include "support/TempDir.h"

namespace tallyfox {
namespace {

using test::MemoryStore;

// Runs ReadAppSettings on an in-memory store and on INI files. Reading can also write: a number
// that is missing or reads as zero is replaced by its default, which goes back to the store. The
// tests therefore check both the returned settings and what the store holds afterwards. A number
// too large for 16 bits or an unreadable file throws a Failure, while a refused write is passed
// over.
TEST(Settings, FirstRunWritesDefaultsBack) {
    MemoryStore store;
    const AppSettings s = ReadAppSettings(store);
    EXPECT_EQ(store.Get("BoxMinWidth"), "16");
    EXPECT_EQ(store.Get("BoxMaxWidth"), "38");
    EXPECT_EQ(store.Get("BoxMinHeight"), "16");
    EXPECT_EQ(store.Get("BoxMaxHeight"), "34");
    EXPECT_EQ(store.Get("FillThreshold"), "8");
    EXPECT_EQ(store.Get("DisplayDuringProcess"), "1");
    // These two get no default in the store; their absence reads as false and as an empty folder.
    EXPECT_FALSE(store.Has("ProcessSingle"));
    EXPECT_FALSE(store.Has("WorkDir"));
    EXPECT_EQ(s.BoxMinWidth, 16);
    EXPECT_EQ(s.BoxMaxHeight, 34);
    EXPECT_EQ(s.FillThreshold, 8);
    EXPECT_TRUE(s.DisplayDuringProcess);
    EXPECT_FALSE(s.ProcessSingle);
    EXPECT_TRUE(s.WorkDir.empty());
}

TEST(Settings, StoredNumbersFollowTheRules) {
    // Zero counts as not set, so "0", "" and "abc" all give 16 and are overwritten. Any other
    // number is used rounded, but its text stays: "17.5" is used as 18 and remains "17.5". A
    // negative number such as -5 is accepted here.
    const struct { const char* stored; int used; const char* storedAfter; } cases[] = {
        {"0", 16, "16"},        {"", 16, "16"},       {"abc", 16, "16"},  {"-5", -5, "-5"},
        {"16.5", 16, "16.5"},   {"17.5", 18, "17.5"}, {" 20px", 20, " 20px"},
    };
    for (const auto& c : cases) {
        MemoryStore store;
        store.Set("BoxMinWidth", c.stored);
        EXPECT_EQ(ReadAppSettings(store).BoxMinWidth, c.used) << c.stored;
        EXPECT_EQ(store.Get("BoxMinWidth"), c.storedAfter) << c.stored;
    }
}

TEST(Settings, ANumberBeyondSixteenBitsFailsWithOverflowNamingTheKey) {
    MemoryStore store;
    store.Set("BoxMaxHeight", "40000");
    try {
        ReadAppSettings(store);
        FAIL() << "no failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.Description(), "Overflow: the setting BoxMaxHeight in the settings store is \"40000\", which is not "
                                   "a number from -32768 to 32767");
    }
}

TEST(Settings, AFileThatCannotBeReadIsAFailureNamingItAndIsLeftAlone) {
    test::TempDir dir;
    const std::string unreadable = (dir / "settings.ini").string();
    // This differs from a file that does not exist, which reads as empty settings and gets the
    // defaults. Something present but unreadable must not be taken for a first run.
    std::filesystem::create_directory(unreadable);  // there, but no file that can be read
    auto store = QtSettingsStore::File(unreadable);
    try {
        ReadAppSettings(*store);
        FAIL() << "no failure";
    } catch (const Failure& f) {
        EXPECT_NE(f.Description().find("The settings in " + unreadable + " cannot be read"), std::string::npos)
            << f.Description();
    }
    // WriteSetting tells of a failure by its result, where reading throws.
    EXPECT_FALSE(WriteSetting(*store, "Tallyfox CheckBoxes", "Common", "WorkDir", "/x"));
    EXPECT_TRUE(std::filesystem::is_directory(unreadable));

    // A value beyond 16 bits in a file names the file and the key.
    const std::string file = (dir / "garbage.ini").string();
    test::WriteFileText(file, "[Common]\nBoxMinWidth=16\nFillThreshold=99999999\n");
    auto garbage = QtSettingsStore::File(file);
    try {
        ReadAppSettings(*garbage);
        FAIL() << "no failure";
    } catch (const Failure& f) {
        // The same overflow as with the in-memory store, except that the store names its file
        // here. Only the start of the message is compared.
        EXPECT_EQ(f.Description().rfind("Overflow: the setting FillThreshold in " + file + " is \"99999999\"", 0), 0u)
            << f.Description();
    }
}

TEST(Settings, BooleansAreTrueExactlyForOne) {
    // The text goes through the leading-number rule and is then compared with 1, so " 1" and "1.0"
    // are true while 2, -1 and "yes" are false.
    const struct { const char* stored; bool value; } cases[] = {
        {"1", true}, {" 1", true}, {"1.0", true}, {"0", false}, {"2", false}, {"-1", false}, {"yes", false},
    };
    for (const auto& c : cases) {
        MemoryStore store;
        store.Set("ProcessSingle", c.stored);
        EXPECT_EQ(ReadAppSettings(store).ProcessSingle, c.value) << c.stored;
    }
}

// The default for DisplayDuringProcess hangs on FillThreshold: it is written only when the
// threshold itself has to be filled in. With 12 stored, a missing switch stays missing and reads
// as false.
TEST(Settings, ThresholdPresentWithoutDisplaySwitchWritesNothing) {
    MemoryStore store;
    for (const char* key : {"BoxMinWidth", "BoxMaxWidth", "BoxMinHeight", "BoxMaxHeight"}) store.Set(key, "20");
    store.Set("FillThreshold", "12");
    store.Set("WorkDir", " /some where ");
    // Taken after the set-up, so the comparison below covers only what ReadAppSettings writes.
    const int writesBefore = store.writes;
    const AppSettings s = ReadAppSettings(store);
    EXPECT_EQ(store.writes, writesBefore);
    EXPECT_FALSE(s.DisplayDuringProcess);
    EXPECT_FALSE(store.Has("DisplayDuringProcess"));
    EXPECT_EQ(s.FillThreshold, 12);
    EXPECT_EQ(s.WorkDir, " /some where ");  // used exactly as stored
}

TEST(Settings, AStoreThatRefusesWritesIsNotAnError) {
    MemoryStore store;
    store.refuseWrites = true;
    const AppSettings s = ReadAppSettings(store);
    // A number falls back to its default even when that default could not be stored, unlike the
    // switch below.
    EXPECT_EQ(s.BoxMaxWidth, 38);
    EXPECT_FALSE(s.DisplayDuringProcess);  // "1" could not be stored, so it reads as absent
    EXPECT_TRUE(store.values.empty());
}

TEST(Settings, IniStoreKeepsTextValuesInTheCommonSection) {
    test::TempDir dir;
    const std::string file = (dir / "settings.ini").string();
    {
        // This store ends with its block, so the values read through the second one must have come
        // from the file.
        auto store = QtSettingsStore::File(file);
        EXPECT_EQ(ReadSetting(*store, "Tallyfox CheckBoxes", "Common", "WorkDir"), "");
        // The comma and the umlaut are deliberate: QSettings reads an unquoted comma in an INI
        // value as a list separator, so the text must survive quoting and encoding.
        EXPECT_TRUE(WriteSetting(*store, "Tallyfox CheckBoxes", "Common", "WorkDir", "/data/Förms, 2024"));
        ReadAppSettings(*store);
    }
    auto again = QtSettingsStore::File(file);
    EXPECT_EQ(ReadSetting(*again, "Tallyfox CheckBoxes", "Common", "WorkDir"), "/data/Förms, 2024");
    EXPECT_EQ(ReadSetting(*again, "Tallyfox CheckBoxes", "Common", "BoxMaxWidth"), "38");
    const std::string text = test::ReadFileText(file);
    EXPECT_NE(text.find("[Common]"), std::string::npos) << text;
    EXPECT_NE(text.find("BoxMaxWidth=38"), std::string::npos) << text;
}

}  // namespace
}  // namespace tallyfox
