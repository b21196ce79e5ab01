/*
 * Tests the preset store from the text of a file to the parameters, and back again. The fixture
 * gives each test a fresh data root, an empty library and a store wired to a LibraryTestRig, whose
 * fake host records tempo, chaos type and notifications. Tests write preset files, load them
 * directly or after rescanPresets by name or by stepping, and then read parameters, host and
 * store. Scanning has to come before loading by name or stepping, as both work on the scanned
 * entries. The last tests need no fixture: they check the value parsers alone and load the
 * installed factory presets.
 */
#include "library/PresetManager.h"

#include "core/bindings/filesystem/SafeFileIO.h"
#include "engine/params/ParameterLayout.h"
#include "library/DataFolders.h"
#include "tests/TestSupport.h"
#include "tests/library/LibraryTestRig.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <tuple>
#include <vector>

namespace
{
using zeltvesk::test::ScopedTempFolder;

// Body and rootAttributes go into the text as they are, so they must already be valid XML. An
// empty body gives a preset that sets no parameter.
juce::String presetText(const juce::String& root, const juce::String& body, const juce::String& rootAttributes = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + root + " version=\"1.0\" " + rootAttributes + ">\r\n"
        + body + "</" + root + ">\r\n";
}

// The value is not escaped; a quote or an ampersand in it would break the file.
juce::String param(const juce::String& id, const juce::String& value)
{
    return "  <PARAM id=\"" + id + "\" value=\"" + value + "\"/>\r\n";
}

// The null line ending keeps the text's own \r\n pairs as they are. An existing file is replaced,
// which lets loops reuse one name.
void writeFile(const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(file.replaceWithText(text, false, false, nullptr));
}

class PresetManagerTest : public ::testing::Test
{
protected:
    // The root is switched first, because makeStore looks up the preset folders and empties them.
    void SetUp() override
    {
        dataRoot = zeltvesk::test::useFreshDataRoot();
        makeStore(false);
    }

    // The legacy root is shared by the whole program, so it is reset here to keep it from reaching
    // the next test.
    void TearDown() override { DataFolders::setLegacyPresetRootForTesting({}); }

    // Replaces rig and store and empties both preset folders, so a test calls it before writing
    // the files it needs. Parameter values and references taken from the old rig are gone
    // afterwards.
    void makeStore(bool standalone)
    {
        // The store works on the host and parameters of the old rig, so it has to go before the
        // rig does.
        store.reset();
        rig = std::make_unique<zeltvesk::test::LibraryTestRig>();
        // Set before the store is built, so the store never sees the other mode.
        rig->host.standalone = standalone;

        // Only the files a test writes itself are in the library.
        const auto& folders = DataFolders::getInstance();
        folders.ensureFolders();
        for (const auto& folder : { folders.getFactoryPresetsFolder(), folders.getUserPresetsFolder() })
        {
            folder.deleteRecursively();
            folder.createDirectory();
        }
        store = std::make_unique<PresetManager>(rig->host, rig->parameters);
    }

    // The id must exist in the layout. The check is an EXPECT because an ASSERT cannot be used in
    // a function that returns a value.
    juce::RangedAudioParameter& parameter(const juce::String& id)
    {
        auto* p = rig->parameters.getParameter(id);
        EXPECT_NE(p, nullptr) << id;
        return *p;
    }

    // Gives the value in the parameter's own units, not the 0 to 1 form the host sees. For a
    // choice that is its index.
    float value(const juce::String& id) { return parameter(id).convertFrom0to1(parameter(id).getValue()); }

    // Takes real units and snaps to the parameter's steps, so the value read back may differ
    // slightly from the one given.
    void set(const juce::String& id, float real)
    {
        parameter(id).setValueNotifyingHost(parameter(id).convertTo0to1(real));
    }

    juce::File userFile(const juce::String& relative) const
    {
        return DataFolders::getInstance().getUserPresetsFolder().getChildFile(relative);
    }

    juce::File factoryFile(const juce::String& relative) const
    {
        return DataFolders::getInstance().getFactoryPresetsFolder().getChildFile(relative);
    }

    // Creates missing folders on the way, so a relative path such as G/H/Deep.xml is enough.
    juce::File write(const juce::String& relative, const juce::String& text, bool factory = false)
    {
        const auto file = factory ? factoryFile(relative) : userFile(relative);
        writeFile(file, text);
        return file;
    }

    // Follows the order in which the processor holds its parameters; the check of the written file
    // compares ids in that order.
    std::vector<juce::RangedAudioParameter*> layout() const
    {
        std::vector<juce::RangedAudioParameter*> list;
        for (auto* p : rig->processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
                list.push_back(ranged);
        return list;
    }

    juce::File dataRoot;
    // Declared before store and so destroyed after it, since the store refers to the rig.
    std::unique_ptr<zeltvesk::test::LibraryTestRig> rig;
    std::unique_ptr<PresetManager> store;
};

TEST_F(PresetManagerTest, SavedPresetLoadsBackEveryParameterChaosTypeAndTempo)
{
    // Tempo is only taken from a preset in standalone mode.
    makeStore(true);

    // A value off the default for every parameter, snapped to what the parameter can hold.
    std::map<juce::String, float> saved;
    for (auto* p : layout())
    {
        // Picks the far side of the range: a default of 0 gives 0.87, a default of 1 gives 0.13.
        // Before snapping, the value is at least 0.37 away from the default, so a parameter that
        // was not loaded stands out.
        const float normalised = p->getDefaultValue() > 0.5f ? 0.13f : 0.87f;
        p->setValueNotifyingHost(p->convertTo0to1(p->convertFrom0to1(normalised)));
        saved[p->getParameterID()] = p->convertFrom0to1(p->getValue());
    }
    rig->host.chaosType = 1;
    rig->host.tempo = 97.8f;
    store->author = "Someone";
    store->description = "Driving";

    const auto file = userFile("Saved.xml");
    ASSERT_TRUE(core::bindings::filesystem::writeTextAtomically(file, store->createPresetXml()->toString()));

    // Back to the defaults, so that what is found after the load can only come from the file.
    for (auto* p : layout())
        p->setValueNotifyingHost(p->getDefaultValue());
    rig->host.chaosType = 0;
    rig->host.tempo = 120.0f;
    store->author = {};
    store->description = {};

    ASSERT_TRUE(store->loadPresetFile(file));
    for (auto* p : layout())
    {
        const auto id = p->getParameterID();
        // Note parameters are not part of a preset, so they keep the default set just before the
        // load.
        const float expected = id.endsWith("_note") ? p->convertFrom0to1(p->getDefaultValue()) : saved[id];
        EXPECT_NEAR(p->convertFrom0to1(p->getValue()), expected, 1.0e-4f) << id;
    }
    EXPECT_EQ(rig->host.chaosType, 1);
    // The fraction is cut, not rounded: 97.8 is stored as 97.
    EXPECT_EQ(rig->host.tempo, 97.0f);
    EXPECT_EQ(store->author, "Someone");
    EXPECT_EQ(store->description, "Driving");
    EXPECT_EQ(store->currentName, "Saved");
    // A file directly in the User folder has an empty category.
    EXPECT_EQ(store->currentCategory, "");
    EXPECT_EQ(store->currentPath, file.getFullPathName());
}

TEST_F(PresetManagerTest, WrittenFileHasTheStoredLayout)
{
    store->author = "Ann";
    store->description = juce::String::repeatedString("d", 1500);
    // Cut to 133 in the bpm attribute, where rounding would give 134.
    rig->host.tempo = 133.9f;
    set("bd_engine_probability", 0.5f);
    set("linear_priority_sn", 2.0f);

    const auto text = store->createPresetXml()->toString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<CorvaneZeltVesk version=\"1.0\" "
                                "presetVersion=\"2.0\" bpm=\"133\""));
    // With the \r\n pairs taken out, a newline that is left would be a bare one.
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n'));

    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("author"), "Ann");
    ASSERT_EQ(xml->getChildElement(0)->getTagName(), "Description");
    // Of the 1500 characters set above, the first 1000 are kept.
    EXPECT_EQ(xml->getChildElement(0)->getAllSubText().length(), 1000);

    // The file uses its own ids for some parameters, so the expected list goes through
    // getPresetParameterId. The notes are left out.
    juce::StringArray expectedIds;
    for (auto* p : layout())
        if (! p->getParameterID().endsWith("_note"))
            expectedIds.add(getPresetParameterId(p->getParameterID()));
    ASSERT_EQ(expectedIds.size(), 54);
    // The chaos type comes from the host and not from the parameter list, and is written last, as
    // the 55th entry.
    expectedIds.add("chaos_type");

    juce::StringArray ids;
    juce::StringPairArray values;
    for (auto* child : xml->getChildWithTagNameIterator("PARAM"))
    {
        ids.add(child->getStringAttribute("id"));
        values.set(child->getStringAttribute("id"), child->getStringAttribute("value"));
    }
    // Compares the order as well as the set of ids.
    EXPECT_EQ(ids, expectedIds);
    EXPECT_EQ(ids[0], "map_x");

    // Mostly default values. The 0.50 of bd_blend and the PRIORITY 3 of sn_priority come from the
    // two set calls above; the latter is index 2, since the texts count from 1.
    const std::pair<const char*, const char*> texts[] = {
        { "map_x", "45" },
        { "map_y", "220" },
        { "bd_steps", "16" },
        { "bd_blend", "0.50" },
        { "bd_shift", "63.00" },
        { "bd_swing", "0.00" },
        { "bd_clock", "x1" },
        { "bd_priority", "PRIORITY 1" },
        { "sn_priority", "PRIORITY 3" },
        { "note_duration", "16N" },
        { "linear_grid", "16N" },
        { "bender_4nt", "0.00" },
        { "bd_pre_prob", "100.00" },
        { "chaos_type", "ZELT" },
    };
    for (const auto& [id, expected] : texts)
        EXPECT_EQ(values[id], expected) << id;

    // Every real value carries exactly two decimals.
    set("hh_swing", -12.34f);
    const auto again = store->createPresetXml();
    for (auto* child : again->getChildWithTagNameIterator("PARAM"))
    {
        const auto id = child->getStringAttribute("id");
        // An id without a parameter gives null, and the cast passes null on, so such entries are
        // skipped along with choices and whole numbers.
        if (dynamic_cast<juce::AudioParameterFloat*>(rig->parameters.getParameter(getCurrentParameterId(id)))
            != nullptr)
            EXPECT_TRUE(
                std::regex_match(child->getStringAttribute("value").toStdString(), std::regex(R"(-?\d+\.\d\d)")))
                << id;
        if (id == "hh_swing")
            EXPECT_EQ(child->getStringAttribute("value"), "-12.30");
    }
}

// One PARAM line and its effect on one parameter. Both before and expected are in real units, or
// an index for choices; where they are equal, the text must have been ignored.
struct ValueCase
{
    const char* fileId;
    const char* text;
    const char* parameterId;
    float before;
    float expected;
};

TEST_F(PresetManagerTest, ValueTextsAreReadByParameterKind)
{
    // Texts are trimmed and read as a label or, for choices, as a bare index. Thus x1 and 11 both
    // give clock index 11, while 23 is past the end and leaves 3. The grid's MIN is index 5, which
    // the bare number 5 does not reach. Numbers are held to the range and step: 300 becomes 255
    // and 12.345 becomes 12.3.
    const ValueCase cases[] = {
        { "bd_clock", "x1", "bd_clock_ratio", 3, 11 },
        { "bd_clock", "  x1 ", "bd_clock_ratio", 3, 11 },
        { "bd_clock", "11", "bd_clock_ratio", 3, 11 },
        { "bd_clock", "/2.5", "bd_clock_ratio", 3, 8 },
        { "bd_clock", "-", "bd_clock_ratio", 3, 3 },
        { "bd_clock", "23", "bd_clock_ratio", 3, 3 },
        { "note_duration", "16n", "note_duration", 0, 2 },
        { "note_duration", "5", "note_duration", 0, 0 },
        { "linear_grid", "MIN", "linear_grid", 0, 5 },
        { "linear_grid", "5", "linear_grid", 0, 0 },
        { "linear_grid", "4", "linear_grid", 0, 4 },
        { "sn_priority", "PRIORITY 5", "linear_priority_sn", 0, 2 },
        { "sn_priority", "priority 2", "linear_priority_sn", 0, 1 },
        { "sn_priority", "6", "linear_priority_sn", 0, 0 },
        { "map_x", "300", "topographic_x", 10, 255 },
        { "map_x", " 77 ", "topographic_x", 10, 77 },
        { "bd_swing", "12.345", "bd_swing", 0, 12.3f },
        { "bd_blend", "0.5", "bd_engine_probability", 0, 0.5f },
        // Texts that are not numbers leave the parameter as it was.
        { "map_x", "nan", "topographic_x", 10, 10 },
        { "map_x", "inf", "topographic_x", 10, 10 },
        { "map_x", "abc", "topographic_x", 10, 10 },
        { "map_x", "", "topographic_x", 10, 10 },
        { "bd_swing", "-nan", "bd_swing", 5, 5 },
        // Ids that a preset does not set.
        { "bd_note", "50", "bd_note", 40, 40 },
        { "master_chaos", "9", "bd_chaos", 4, 4 },
        { "chaos", "9", "bd_chaos", 4, 4 },
        { "bd_acc_density", "9", "density_bd", 4, 4 },
    };
    for (const auto& c : cases)
    {
        set(c.parameterId, c.before);
        // Each round overwrites the same file. The load has to succeed even when the value is
        // unusable, because one bad PARAM is skipped without failing the preset.
        const auto file = write("Case.xml", presetText("CorvaneZeltVesk", param(c.fileId, c.text)));
        ASSERT_TRUE(store->loadPresetFile(file)) << c.fileId << " " << c.text;
        EXPECT_NEAR(value(c.parameterId), c.expected, 1.0e-4f) << c.fileId << " = '" << c.text << "'";
    }
}

// A null text leaves that voice's PARAM out of the file.
struct RankCase
{
    const char* bd;
    const char* sn;
    const char* hh;
    int expected[3]; // -1: unchanged
};

// The other edition has six priorities where this one has three.
TEST_F(PresetManagerTest, FullEditionPrioritiesAreRankedAndItsExtraIdsSkipped)
{
    // With three texts the distinct values are ranked, and equal ones share a rank: 1, 3, 5 become
    // 0, 1, 2, where merely limiting the indexes 0, 2, 4 would give 0, 2, 2. In the last row hh is
    // missing and the others are only limited: PRIORITY 2 is index 1, and PRIORITY 6 is index 5,
    // cut to 2.
    const RankCase cases[] = {
        { "PRIORITY 2", "PRIORITY 2", "PRIORITY 6", { 0, 0, 1 } },
        { "PRIORITY 1", "PRIORITY 3", "PRIORITY 5", { 0, 1, 2 } },
        { "PRIORITY 6", "PRIORITY 4", "PRIORITY 4", { 1, 0, 0 } },
        { "PRIORITY 2", "PRIORITY 6", nullptr, { 1, 2, -1 } },
    };
    // The two arrays run in parallel: the id in the file and the parameter it sets share an index.
    const char* voiceIds[3] { "bd_priority", "sn_priority", "hh_priority" };
    const char* parameterIds[3] { "linear_priority_bd", "linear_priority_sn", "linear_priority_hh" };

    for (const auto& c : cases)
    {
        // Starting from 1 makes an untouched voice visible, which is what -1 in the table stands
        // for.
        for (const auto* id : parameterIds)
            set(id, 1);
        // The first two ids are not taken over. The map_x after them shows that the rest of the
        // file is still read.
        juce::String body = param("bd_acc_density", "200") + param("master_swing", "3") + param("map_x", "99");
        const char* texts[3] { c.bd, c.sn, c.hh };
        for (int v = 0; v < 3; ++v)
            if (texts[v] != nullptr)
                body += param(voiceIds[v], texts[v]);

        const auto file = write("Full.xml", presetText("CorvaneZelt", body));
        ASSERT_TRUE(store->loadPresetFile(file));
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ((int) value(parameterIds[v]), c.expected[v] < 0 ? 1 : c.expected[v])
                << (c.bd ? c.bd : "-") << " voice " << v;
        EXPECT_EQ(value("topographic_x"), 99.0f);
        EXPECT_EQ(value("density_bd"), 0.0f);
    }
}

TEST_F(PresetManagerTest, ChaosTypeFlagsAndTempo)
{
    // Only the exact text HARDWARE gives 1. Lower case, another text or no entry at all gives 0,
    // unlike the choice texts, which ignore case.
    const std::pair<juce::String, int> chaosCases[] = {
        { param("chaos_type", "HARDWARE"), 1 },
        { param("chaos_type", "hardware"), 0 },
        { param("chaos_type", "ZELT"), 0 },
        { {}, 0 },
    };
    for (const auto& [body, expected] : chaosCases)
    {
        // Starts from the opposite type, so the load has to set it even when the file does not
        // mention it.
        rig->host.chaosType = expected == 1 ? 0 : 1;
        rig->host.parametersChanged = false;
        rig->host.allNotesOffRequested = false;
        ASSERT_TRUE(store->loadPresetFile(write("Chaos.xml", presetText("CorvaneZeltVesk", body))));
        EXPECT_EQ(rig->host.chaosType, expected) << body;
        // The fake host raises this flag in setChaosType and setTempo, so it proves the store went
        // through the host.
        EXPECT_TRUE(rig->host.parametersChanged);
        EXPECT_TRUE(rig->host.allNotesOffRequested);
    }

    // The plug-in follows the host's tempo; a preset's bpm is for the standalone program only.
    rig->host.tempo = 120.0f;
    ASSERT_TRUE(store->loadPresetFile(write("Bpm.xml", presetText("CorvaneZeltVesk", {}, "bpm=\"300\""))));
    EXPECT_EQ(rig->host.tempo, 120.0f);

    // Builds a new rig and empties the folders; the host read from here on is a different object.
    makeStore(true);
    // The tempo is held to 40 to 240 and loses its fraction. Text without a number ends at the
    // lower limit, and a number too large for 32 bits still ends at the upper one instead of
    // wrapping round.
    const std::pair<const char*, float> tempoCases[] = {
        { "300", 240.0f }, { "abc", 40.0f }, { " 97.9", 97.0f }, { "-5", 40.0f }, { "99999999999", 240.0f }
    };
    for (const auto& [bpm, expected] : tempoCases)
    {
        const auto attribute = juce::String("bpm=\"") + bpm + "\"";
        ASSERT_TRUE(store->loadPresetFile(write("Bpm.xml", presetText("CorvaneZeltVesk", {}, attribute))));
        EXPECT_EQ(rig->host.tempo, expected) << bpm;
    }
}

TEST_F(PresetManagerTest, AuthorDescriptionAndTutorialBox)
{
    const auto longText = juce::String::repeatedString("x", 1500);
    // The store writes this element as Description, but reading accepts the lower-case name too.
    const auto body = "  <description>" + longText + "</description>\r\n";
    const auto file = write("Tut.xml",
                            presetText("CorvaneZeltVesk", body,
                                       "author=\"Ann\" tutorialX=\"0.1\" tutorialY=\"nan\" "
                                       "tutorialH=\"0.9\" tutorialTipSide=\"right\""));
    int changes = 0;
    store->onPresetChanged = [&] { ++changes; };
    // Set by hand to show that a load clears it.
    store->modified.store(true);

    ASSERT_TRUE(store->loadPresetFile(file));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(store->modified.load());
    EXPECT_EQ(store->author, "Ann");
    EXPECT_EQ(store->description, longText.substring(0, 1000));
    EXPECT_TRUE(store->hasTutorialBox);
    EXPECT_FLOAT_EQ(store->tutorialX, 0.1f);
    // The nan in the file counts like a missing attribute, so tutorialY takes 0.2 just as the
    // absent width and tip position take their 0.3.
    EXPECT_FLOAT_EQ(store->tutorialY, 0.2f);
    EXPECT_FLOAT_EQ(store->tutorialW, 0.3f);
    EXPECT_FLOAT_EQ(store->tutorialH, 0.9f);
    EXPECT_FLOAT_EQ(store->tutorialTipY, 0.3f);
    EXPECT_EQ(store->tutorialTipSide, "right");

    // Without a box the last box stays, but the flag drops; author and description follow the file.
    ASSERT_TRUE(store->loadPresetFile(write("Plain.xml", presetText("CorvaneZeltVesk", {}))));
    EXPECT_FALSE(store->hasTutorialBox);
    EXPECT_FLOAT_EQ(store->tutorialH, 0.9f);
    EXPECT_EQ(store->author, "");
    EXPECT_EQ(store->description, "");
}

TEST_F(PresetManagerTest, UnreadableFilesLoadNothing)
{
    // A valid preset followed by 10 MiB of blanks, so its size is the only thing that can get it
    // refused.
    const auto bigText =
        presetText("CorvaneZeltVesk", param("map_x", "1")) + juce::String::repeatedString(" ", 10 * 1024 * 1024);

    const auto missing = userFile("Missing.xml");
    const auto folder = userFile("Folder.xml");
    folder.createDirectory();
    const auto broken = write("Broken.xml", "<CorvaneZeltVesk><PARAM id=\"map_x\" value=\"1\"></CorvaneZeltVesk>");
    // This one is well formed and would set map_x to 1 through the entity; it is the DOCTYPE that
    // keeps it from loading.
    const auto doctype = write("Doctype.xml",
                               "<?xml version=\"1.0\"?>\r\n<!DOCTYPE x [<!ENTITY a \"1\">]>\r\n"
                               "<CorvaneZeltVesk><PARAM id=\"map_x\" value=\"&a;\"/></CorvaneZeltVesk>");
    const auto huge = write("Huge.xml", bigText);

    const auto current = write("Current.xml", presetText("CorvaneZeltVesk", {}));
    ASSERT_TRUE(store->loadPresetFile(current));
    int changes = 0;
    store->onPresetChanged = [&] { ++changes; };
    // A load without a chaos_type entry would set this to 0, so a 1 at the end shows that the host
    // was not touched.
    rig->host.chaosType = 1;
    // The successful load above has already raised this flag.
    rig->host.allNotesOffRequested = false;

    for (const auto& file : { juce::File(), missing, folder, broken, doctype, huge })
    {
        EXPECT_FALSE(store->loadPresetFile(file)) << file.getFullPathName();
        // 45 is the default of map_x; the files that carry a value would have made it 1.
        EXPECT_EQ(value("topographic_x"), 45.0f);
        EXPECT_EQ(store->currentPath, current.getFullPathName());
    }
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(rig->host.chaosType, 1);
    EXPECT_FALSE(rig->host.allNotesOffRequested);
}

TEST_F(PresetManagerTest, ScanListsTwoLevelsSortedByCategoryThenName)
{
    ScopedTempFolder outside;
    const auto secret = outside.getFolder().getChildFile("secret.xml");
    writeFile(secret, presetText("CorvaneZeltVesk", {}));

    const auto empty = presetText("CorvaneZeltVesk", {});
    write("[Factory] Init.xml", empty, true);
    write("[Factory] Simple/Motor.xml", empty, true);
    write("b.xml", empty);
    write("Z.xml", empty);
    write("G/A.xml", empty);
    write("G/Upper.XML", empty);
    write("G/notes.txt", "text");
    write("G/H/Deep.xml", empty);
    write("a/x.xml", empty);
    // Both links lead out of the User folder, one to a file and one to a folder, and neither may
    // add an entry.
    ASSERT_TRUE(secret.createSymbolicLink(userFile("G/Link.xml"), true));
    ASSERT_TRUE(outside.getFolder().createSymbolicLink(userFile("Out"), true));

    store->rescanPresets();
    const auto list = store->getPresetList();
    std::vector<std::tuple<juce::String, juce::String, bool>> seen;
    for (const auto& item : list)
        seen.emplace_back(item.category, item.name, item.isFactory);

    // User and Factory entries are sorted together by character code, so capitals come before the
    // bracket and the bracket before small letters: Z, [Factory] Init, b. G/H/Deep.xml lies a
    // level too deep and notes.txt has the wrong extension, while Upper.XML counts.
    const std::vector<std::tuple<juce::String, juce::String, bool>> expected {
        { "", "Z", false },      { "", "[Factory] Init", true },        { "", "b", false },  { "G", "A", false },
        { "G", "Upper", false }, { "[Factory] Simple", "Motor", true }, { "a", "x", false },
    };
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(store->entries.size(), list.size());
    EXPECT_EQ(store->entries[0].path, userFile("Z.xml").getFullPathName());
}

TEST_F(PresetManagerTest, StepsWrapWithinTheCurrentCategory)
{
    // Never scanned, so it has no entries and a step has nowhere to go.
    PresetManager emptyStore(rig->host, rig->parameters);
    EXPECT_FALSE(emptyStore.loadNextPreset());
    EXPECT_FALSE(emptyStore.loadPreviousPreset());

    const auto empty = presetText("CorvaneZeltVesk", {});
    write("[Factory] Init.xml", empty, true);
    write("Root2.xml", empty);
    write("G/A.xml", empty);
    write("G/B.xml", empty);
    write("G/C.xml", empty);
    write("Solo/Only.xml", empty);
    store->rescanPresets();

    // No current preset: the first and the last entry of the empty category.
    ASSERT_TRUE(store->loadNextPreset());
    EXPECT_EQ(store->currentName, "Root2");
    // Without this the step back would start from Root2 and not from the end of the category.
    store->clearCurrentPreset();
    ASSERT_TRUE(store->loadPreviousPreset());
    EXPECT_EQ(store->currentName, "[Factory] Init");

    ASSERT_TRUE(store->loadPresetByName("B", "G"));
    // Starting at B, the steps run past C, wrap to A and never leave G for the presets in other
    // folders.
    const char* forward[] { "C", "A", "B" };
    for (const auto* name : forward)
    {
        ASSERT_TRUE(store->loadNextPreset());
        EXPECT_EQ(store->currentName, name);
        EXPECT_EQ(store->currentCategory, "G");
    }
    const char* backward[] { "A", "C", "B" };
    for (const auto* name : backward)
    {
        ASSERT_TRUE(store->loadPreviousPreset());
        EXPECT_EQ(store->currentName, name);
    }

    // An empty category matches any folder, so Only is found in Solo.
    ASSERT_TRUE(store->loadPresetByName("Only", {}));
    int loads = 0;
    store->onPresetChanged = [&] { ++loads; };
    ASSERT_TRUE(store->loadNextPreset());
    EXPECT_EQ(store->currentName, "Only");
    // In a category of one, a step loads the same preset again and still reports the change.
    EXPECT_EQ(loads, 1);

    // A current file that is not listed counts as none.
    store->setCurrentPresetFile(userFile("Elsewhere/Gone.xml"));
    EXPECT_EQ(store->getCurrentPresetIndex(), -1);
    ASSERT_TRUE(store->loadNextPreset());
    EXPECT_EQ(store->currentName, "Root2");
}

// Names that differ only in case are different files here: stepping, the current item and
// renames tell them apart.
TEST_F(PresetManagerTest, PathsThatDifferOnlyInCaseAreDifferentItems)
{
    const auto empty = presetText("CorvaneZeltVesk", {});
    for (const auto* name : { "G/A.xml", "G/B.xml", "G/a.xml" })
        write(name, empty);
    store->rescanPresets();

    ASSERT_TRUE(store->loadPresetByName("a", "G"));
    // Checked before the cast below, where -1 would turn into a huge index.
    ASSERT_GE(store->getCurrentPresetIndex(), 0);
    EXPECT_EQ(store->entries[(size_t) store->getCurrentPresetIndex()].path, userFile("G/a.xml").getFullPathName());
    ASSERT_TRUE(store->loadNextPreset()); // sorted A, B, a: on from the last
    EXPECT_EQ(store->currentPath, userFile("G/A.xml").getFullPathName());
    ASSERT_TRUE(store->loadPresetByName("a", "G"));
    ASSERT_TRUE(store->loadPreviousPreset());
    EXPECT_EQ(store->currentPath, userFile("G/B.xml").getFullPathName());

    ASSERT_TRUE(store->loadPresetByName("a", "G"));
    // Only reports a rename and moves no file. The current preset is G/a.xml, so news about
    // G/A.xml must not touch it.
    store->handleFileRenamed(userFile("G/A.xml"), userFile("G/Z.xml"));
    EXPECT_EQ(store->currentPath, userFile("G/a.xml").getFullPathName());
    // The same rule for folders: g is not the parent of a file in G.
    store->handleFileRenamed(userFile("g"), userFile("H"));
    EXPECT_EQ(store->currentCategory, "G");
}

TEST_F(PresetManagerTest, LoadByNameMatchesExactly)
{
    const auto empty = presetText("CorvaneZeltVesk", {});
    // Each file carries its own map_x, which tells afterwards which of them was loaded.
    write("[Factory] Init.xml", presetText("CorvaneZeltVesk", param("map_x", "7")), true);
    write("One/Groove.xml", presetText("CorvaneZeltVesk", param("map_x", "1")));
    write("Two/Groove.xml", presetText("CorvaneZeltVesk", param("map_x", "2")));
    store->rescanPresets();

    EXPECT_TRUE(store->loadPresetByName("[Factory] Init", {}));
    EXPECT_EQ(value("topographic_x"), 7.0f);
    EXPECT_TRUE(store->loadPresetByName("Groove", "Two"));
    EXPECT_EQ(value("topographic_x"), 2.0f);
    // With no category given, the first match in the sorted list wins, which is the one in One.
    EXPECT_TRUE(store->loadPresetByName("Groove", {}));
    EXPECT_EQ(value("topographic_x"), 1.0f);
    EXPECT_EQ(store->currentCategory, "One");

    // Near misses: other case in the name or the category, an unknown category that must not fall
    // back to another folder, an empty name, and a path instead of a name.
    for (const auto& [name, category] : std::vector<std::pair<juce::String, juce::String>> {
             { "[factory] init", {} }, { "Groove", "two" }, { "Groove", "Three" }, { "", {} }, { "../Groove", "One" } })
        EXPECT_FALSE(store->loadPresetByName(name, category)) << name << " / " << category;
    // The failed attempts leave the preset loaded last as the current one.
    EXPECT_EQ(store->currentCategory, "One");
}

TEST_F(PresetManagerTest, CurrentCategoryFollowsTheFileAndRenames)
{
    ScopedTempFolder legacy, outside;
    DataFolders::setLegacyPresetRootForTesting(legacy.getFolder());

    // None of these files exists; the category is worked out from the path. It is the folder below
    // the User, Factory or legacy root, with G/H kept whole, and outside these roots just the name
    // of the parent folder.
    const std::pair<juce::File, const char*> cases[] = {
        { userFile("G/A.xml"), "G" },
        { userFile("G/H/A.xml"), "G/H" },
        { userFile("A.xml"), "" },
        { factoryFile("[Factory] Complex/A.xml"), "[Factory] Complex" },
        { legacy.getFolder().getChildFile("Old/A.xml"), "Old" },
        { outside.getFolder().getChildFile("Loose/A.xml"), "Loose" },
    };
    for (const auto& [file, category] : cases)
    {
        store->setCurrentPresetFile(file);
        EXPECT_EQ(store->currentName, "A");
        EXPECT_EQ(store->currentCategory, category) << file.getFullPathName();
        EXPECT_EQ(store->currentPath, file.getFullPathName());
    }

    int changes = 0;
    rig->host.presetChanges = 0;
    store->onPresetChanged = [&] { ++changes; };
    store->modified.store(true);
    // Setting the current file does not count as a change; the counter is still 0 after the next
    // call.
    store->setCurrentPresetFile(userFile("G/H/A.xml"));

    store->handleFileRenamed(userFile("Other.xml"), userFile("Moved.xml"));
    EXPECT_EQ(changes, 0);
    // Renaming a folder above the current file carries its path and category along, here from G/H
    // to G/K.
    store->handleFileRenamed(userFile("G/H"), userFile("G/K"));
    EXPECT_EQ(store->currentPath, userFile("G/K/A.xml").getFullPathName());
    EXPECT_EQ(store->currentCategory, "G/K");
    store->handleFileRenamed(userFile("G/K/A.xml"), userFile("Top.xml"));
    EXPECT_EQ(store->currentName, "Top");
    EXPECT_EQ(store->currentCategory, "");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(rig->host.presetChanges, 2); // the standalone program keeps the last preset's name
    // A rename keeps unsaved changes marked, whereas a load clears the mark.
    EXPECT_TRUE(store->modified.load());

    store->clearCurrentPreset();
    EXPECT_TRUE(store->currentPath.isEmpty() && store->currentName.isEmpty() && store->currentCategory.isEmpty());
}

TEST_F(PresetManagerTest, PresetFileRefusesNamesLeavingTheRoot)
{
    const auto root = DataFolders::getInstance().getUserPresetsFolder();
    // The category comes first here and the name second, the other way round from
    // loadPresetByName.
    EXPECT_EQ(PresetManager::getPresetFile("Funk", "Groove", root), root.getChildFile("Funk/Groove.xml"));
    EXPECT_EQ(PresetManager::getPresetFile("G/H", "A", root), root.getChildFile("G/H/A.xml"));
    EXPECT_EQ(PresetManager::getPresetFile({}, "[Factory] Init", root), root.getChildFile("[Factory] Init.xml"));

    // An empty File is the answer to a home sign, dot folders, an absolute path, either kind of
    // slash in a name, an empty name and an empty part inside a category. An empty category alone
    // is fine and means the root.
    const std::pair<const char*, const char*> hostile[] = {
        { "~", "x" }, { "..", "x" },   { "a/../..", "x" }, { "/etc", "passwd" },
        { "", "~" },  { "", ".." },    { "", "a/b" },      { "", "a\\b" },
        { "G", "" },  { "G//H", "x" }, { "G\\..", "x" },   { "", "/etc/passwd" },
    };
    for (const auto& [category, name] : hostile)
        EXPECT_EQ(PresetManager::getPresetFile(category, name, root), juce::File()) << category << " | " << name;
}

TEST(PresetManagerParsing, ChoiceAndClockRatioTexts)
{
    // The result is the index of the choice, or -1 if the text fits none. The id decides which
    // labels apply: 64N is 4 for note_duration but 0 for linear_grid. A bare index must be plain
    // digits within range, so 1.0, -1 and a number too large for an int are refused, and an
    // unknown id is read as a priority.
    const std::tuple<const char*, const char*, int> choices[] = {
        { "note_duration", "4N", 0 },
        { "note_duration", " 64n ", 4 },
        { "note_duration", "4", 4 },
        { "note_duration", "5", -1 },
        { "note_duration", "MIN", -1 },
        { "linear_grid", "min", 5 },
        { "linear_grid", "64N", 0 },
        { "linear_grid", "5", -1 },
        { "linear_priority_bd", "PRIORITY 6", 5 },
        { "linear_priority_bd", "5", 5 },
        { "linear_priority_bd", "6", -1 },
        { "linear_priority_bd", "", -1 },
        { "linear_priority_bd", "-1", -1 },
        { "linear_priority_bd", "1.0", -1 },
        { "other", "priority 1", 0 },
        { "note_duration", "99999999999999", -1 },
    };
    for (const auto& [id, text, expected] : choices)
        EXPECT_EQ(PresetManager::parseChoiceValue(id, text), expected) << id << " '" << text << "'";

    // The indexes run from 0 for /10 through 11 for x1 to 22 for x10. The x must be lower case
    // here, although choice labels may be in either case.
    const std::pair<const char*, int> ratios[] = { { "x1", 11 }, { " x10 ", 22 }, { "/10", 0 }, { "X1", -1 },
                                                   { "-", -1 },  { "22", 22 },    { "23", -1 }, { "", -1 },
                                                   { "0", 0 },   { "1.5", -1 } };
    for (const auto& [text, expected] : ratios)
        EXPECT_EQ(PresetManager::parseClockRatioValue(text), expected) << "'" << text << "'";
}
}

namespace
{
TEST(PresetManagerFactory, EveryInstalledFactoryPresetLoads)
{
    // Stands without the fixture, whose makeStore would empty the Factory folder.
    zeltvesk::test::useFreshDataRoot();
    DataFolders::getInstance().ensureFolders();
    EXPECT_TRUE(PresetManager::installFactoryPresets());
    // The second call finds the presets in place and reports that it installed nothing.
    EXPECT_FALSE(PresetManager::installFactoryPresets());

    zeltvesk::test::LibraryTestRig rig;
    PresetManager store(rig.host, rig.parameters);
    store.rescanPresets();
    // The sum of the five categories below: 1 + 81 + 77 + 17 + 23.
    ASSERT_EQ(store.entries.size(), 199u);

    std::map<juce::String, int> perCategory;
    for (const auto& entry : store.entries)
    {
        EXPECT_TRUE(entry.isFactory);
        ++perCategory[entry.category];
        EXPECT_TRUE(store.loadPresetFile(juce::File(entry.path))) << entry.path;
    }
    const std::map<juce::String, int> expected { { "", 1 },
                                                 { "[Factory] Complex", 81 },
                                                 { "[Factory] Euclidean", 77 },
                                                 { "[Factory] Simple", 17 },
                                                 { "[Factory] Tutorial Presets", 23 } };
    EXPECT_EQ(perCategory, expected);

    // The loop has left its last preset current; cleared, the next step starts at the first entry
    // of the empty category, which holds just the Init preset.
    store.clearCurrentPreset();
    ASSERT_TRUE(store.loadNextPreset());
    EXPECT_EQ(store.currentName, "[Factory] Init");
    EXPECT_TRUE(store.loadPresetByName("[Factory] Init", {}));
    EXPECT_FALSE(store.loadPresetByName("[factory] init", {}));
}
}
