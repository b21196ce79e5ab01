/*
 * Exercises the MIDI mapping manager from note names up to whole files: reading several document
 * versions, saving, scanning folders and following renames. The fixture builds a parameter tree
 * and a manager for three instruments, BD, SN and HH, and plays the part of the channel owner
 * through two callbacks. Most tests build XML text, apply or load it, then read the results back
 * from parameters, names and the channel. Two flags recur: loading marks changes that come from a
 * document, and modified marks unsaved edits. The factory test stands apart because the fixture
 * empties the folder it needs.
 */
#include "library/MidiMappingManager.h"

#include "core/bindings/filesystem/SafeFileIO.h"
#include "library/DataFolders.h"
#include "tests/TestSupport.h"
#include "tests/library/LibraryTestRig.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <regex>
#include <tuple>
#include <vector>

namespace
{
void writeFile(const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    // A null line ending keeps the text as given, so the \r\n pairs from mappingText reach the
    // disk unchanged.
    ASSERT_TRUE(file.replaceWithText(text, false, false, nullptr));
}

juce::String mappingText(const juce::String& rootAndAttributes, const juce::String& body)
{
    // The closing tag is what precedes the first space: "KitMapping presetVersion=..." closes with
    // "KitMapping". Without attributes there is no space and the whole string is the tag.
    const auto tag = rootAndAttributes.upToFirstOccurrenceOf(" ", false, false);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + rootAndAttributes + ">\r\n" + body + "</" + tag
        + ">\r\n";
}

juce::String element(const juce::String& tag, const juce::String& value)
{
    // The value is inserted without escaping, so callers must pass text that is valid inside a
    // quoted attribute.
    return "  <" + tag + " value=\"" + value + "\"/>\r\n";
}

// The manager outlives listeners that are local to a test, so tests unregister them before they go
// out of scope.
struct CountingListener : MidiMappingManager::InstrumentNameListener
{
    void instrumentNamesChanged() override { ++calls; }
    int calls = 0;
};

// Records the manager's loading flag whenever a note parameter changes.
struct NoteWatcher : juce::AudioProcessorValueTreeState::Listener
{
    explicit NoteWatcher(const MidiMappingManager& m)
        : manager(m)
    {
    }
    // One entry per change, so the vector shows how many changes arrived as well as the flag
    // during each.
    void parameterChanged(const juce::String&, float) override { loadingSeen.push_back(manager.loading.load()); }
    const MidiMappingManager& manager;
    std::vector<bool> loadingSeen;
};

class MidiMappingManagerTest : public ::testing::Test
{
protected:
    // The data root comes first, because the folders and the manager work inside it. Both mapping
    // folders are then emptied so that a scan finds just what the test writes.
    void SetUp() override
    {
        zeltvesk::test::useFreshDataRoot();
        rig = std::make_unique<zeltvesk::test::LibraryTestRig>();
        const auto& folders = DataFolders::getInstance();
        folders.ensureFolders();
        for (const auto& folder : { folders.getFactoryMappingsFolder(), folders.getUserMappingsFolder() })
        {
            folder.deleteRecursively();
            folder.createDirectory();
        }
        manager = std::make_unique<MidiMappingManager>(rig->parameters, juce::StringArray { "BD", "SN", "HH" });
        manager->setChannel = [this](int c) {
            // The limiting to 1..16 happens here in the test's callback, so the channel results
            // below include it.
            channel = juce::jlimit(1, 16, c);
            ++channelCalls;
        };
        manager->getChannel = [this] { return channel; };
    }

    int note(const juce::String& id)
    {
        // Parameters store a value from 0 to 1; this converts back to the note number and rounds
        // away the float error.
        auto* p = rig->parameters.getParameter(id);
        return juce::roundToInt(p->convertFrom0to1(p->getValue()));
    }

    void setNote(const juce::String& id, int value)
    {
        auto* p = rig->parameters.getParameter(id);
        // Notifies as a host change would, so registered parameter listeners run too.
        p->setValueNotifyingHost(p->convertTo0to1((float) value));
    }

    std::array<int, 3> notes() { return { note("bd_note"), note("sn_note"), note("hh_note") }; }

    std::array<juce::String, 3> names() const
    {
        return { manager->getInstrumentName(0), manager->getInstrumentName(1), manager->getInstrumentName(2) };
    }

    bool apply(const juce::String& text)
    {
        const auto xml = juce::parseXML(text);
        // Text that does not parse gives a null pointer here, which applyMappingXml answers with
        // false.
        return manager->applyMappingXml(xml.get());
    }

    juce::File userFile(const juce::String& relative) const
    {
        return DataFolders::getInstance().getUserMappingsFolder().getChildFile(relative);
    }

    juce::File factoryFile(const juce::String& relative) const
    {
        return DataFolders::getInstance().getFactoryMappingsFolder().getChildFile(relative);
    }

    // Declared before the manager, which uses its parameters, so that it is destroyed after it.
    std::unique_ptr<zeltvesk::test::LibraryTestRig> rig;
    std::unique_ptr<MidiMappingManager> manager;
    int channel = 10;
    int channelCalls = 0;
};

TEST(MidiMappingNoteNames, BothDirections)
{
    // The octave is note / 12 - 2 and the letter comes from the remainder: 127 / 12 is 10,
    // remainder 7, giving G8. Numbers outside 0..127 give "C0", the name of note 24, so they do
    // not convert back.
    const std::pair<int, const char*> names[] = { { 0, "C-2" }, { 36, "C1" },  { 38, "D1" },   { 42, "F#1" },
                                                  { 60, "C3" }, { 127, "G8" }, { 13, "C#-1" }, { 128, "C0" },
                                                  { -1, "C0" }, { 70, "A#3" } };
    for (const auto& [note, name] : names)
        EXPECT_EQ(MidiMappingManager::getNoteName(note), name) << note;

    for (int n = 0; n < 128; ++n)
        EXPECT_EQ(MidiMappingManager::parseNoteName(MidiMappingManager::getNoteName(n)), n);

    // Text that starts with no note letter gives -1, which keeps it apart from note 0. Results are
    // limited to 0..127: G#8 would be 128 and becomes 127, C-3 would be -12 and becomes 0. A
    // missing or unreadable octave counts as 0, so "A" is 9 + 24 = 33. Flats are not understood:
    // "DB1" is D with octave 0, hence 26. Blanks are tolerated, even after a minus: "C- 1" is 12.
    const std::pair<const char*, int> texts[] = {
        { "C1", 36 },
        { "  f#1 ", 42 },
        { "C-2", 0 },
        { "C-3", 0 },
        { "G8", 127 },
        { "G#8", 127 },
        { "A", 33 },
        { "H1", -1 },
        { "", -1 },
        { "DB1", 26 },
        { "a#3", 70 },
        { "C 1", 36 },
        { "C99999999999", 127 },
        { "B-99999999999", 0 },
        { "x", -1 },
        { "   ", -1 },
        { "C--1", 36 },
        { "C- 1", 12 },
    };
    for (const auto& [text, expected] : texts)
        EXPECT_EQ(MidiMappingManager::parseNoteName(text), expected) << "'" << text << "'";
}

struct ApplyCase
{
    const char* name;
    juce::String document;
    // Expected values in the order BD, SN, HH; a document that leaves an instrument out keeps its
    // note but resets its name to the default.
    std::array<int, 3> notes;
    std::array<const char*, 3> names;
};

TEST_F(MidiMappingManagerTest, EveryFormatAppliesItsNotesAndNames)
{
    // Just the version 5 case below takes its names from this list; the others that include it
    // must ignore it.
    const auto names5 = "  <InstrumentNames ch0=\"Kick Drum\" ch1=\"Snare\" ch2=\"Hat\"/>\r\n";
    // Version 1.0, no version and an empty presetVersion hold notes as fractions of 127: 0.2835 *
    // 127 is about 36, and 0.5 * 127 = 63.5 rounds to 64. Later versions hold note names. Where
    // both forms of an id are present, the kit1_ one wins whatever its case. The unreadable name
    // "H2" ends as note 0, a missing value as 24 (C0), and "nan" leaves the note alone. With a
    // kit1_sn_name present the list is ignored even for BD and HH.
    const ApplyCase cases[] = {
        { "current",
          mappingText("KitMapping presetVersion=\"1.0\"",
                      element("kit1_bd_note", "C1") + element("kit1_sn_note", "E1") + element("kit1_hh_note", "F#1")
                          + element("kit1_bd_name", "Kick")),
          { 36, 40, 42 },
          { "Kick", "SN", "HH" } },
        { "bare id in capitals",
          mappingText("KitMapping presetVersion=\"3.0\"", element("BD_NOTE", "D1")),
          { 38, 38, 42 },
          { "BD", "SN", "HH" } },
        { "prefixed wins",
          mappingText("KitMapping presetVersion=\"3.0\"", element("bd_note", "D1") + element("KIT1_BD_NOTE", "E1")),
          { 40, 38, 42 },
          { "BD", "SN", "HH" } },
        { "unreadable name",
          mappingText("KitMapping presetVersion=\"3.0\"", element("kit1_hh_note", "H2")),
          { 36, 38, 0 },
          { "BD", "SN", "HH" } },
        { "missing value",
          mappingText("KitMapping presetVersion=\"3.0\"", "  <kit1_sn_note/>\r\n"),
          { 36, 24, 42 },
          { "BD", "SN", "HH" } },
        { "fractions",
          mappingText("MidiMapping version=\"1.0\"", element("bd_note", "0.2835") + element("sn_note", "nan")),
          { 36, 38, 42 },
          { "BD", "SN", "HH" } },
        { "fractions without version",
          mappingText("MidiMapping", element("hh_note", "1")),
          { 36, 38, 127 },
          { "BD", "SN", "HH" } },
        { "version 4 ignores names",
          mappingText("MidiMapping version=\"4.0\"", element("bd_note", "C#1") + names5),
          { 37, 38, 42 },
          { "BD", "SN", "HH" } },
        { "version 5 reads long names",
          mappingText("KitMapping version=\"5.0\"", names5),
          { 36, 38, 42 },
          { "Kick Drum", "Snare", "Hat" } },
        { "kit names win over the list",
          mappingText("KitMapping presetVersion=\"2.0\"", element("kit1_sn_name", "Rim") + names5),
          { 36, 38, 42 },
          { "BD", "Rim", "HH" } },
        { "empty presetVersion is not a version",
          mappingText("KitMapping presetVersion=\"\"", element("bd_note", "0.5") + names5),
          { 64, 38, 42 },
          { "BD", "SN", "HH" } },
    };
    for (const auto& c : cases)
    {
        // Known starting notes make an untouched instrument recognisable in the expected values.
        setNote("bd_note", 36);
        setNote("sn_note", 38);
        setNote("hh_note", 42);
        // "Old" must not survive an apply. The expected "BD" in most cases shows that names the
        // document lacks go back to their defaults.
        manager->setInstrumentName(0, "Old");
        ASSERT_TRUE(apply(c.document)) << c.name;
        EXPECT_EQ(notes(), c.notes) << c.name;
        EXPECT_EQ(names(), (std::array<juce::String, 3> { c.names[0], c.names[1], c.names[2] })) << c.name;
    }
}

TEST_F(MidiMappingManagerTest, ChannelElement)
{
    // Expected channel, then expected setter calls. Text without a leading number, such as "abc",
    // reads as 0 and is limited to 1, while an element without a value means 10. " 5x" yields 5.
    // With no element the setter is not called and the channel stays at 3.
    const std::tuple<juce::String, int, int> cases[] = {
        { element("MIDI_Channel", "0"), 1, 1 },   { element("midi_channel", "17"), 16, 1 },
        { "  <MIDI_Channel/>\r\n", 10, 1 },       { element("MIDI_Channel", "abc"), 1, 1 },
        { element("MIDI_Channel", " 5x"), 5, 1 }, { {}, 3, 0 },
    };
    for (const auto& [body, expected, calls] : cases)
    {
        channel = 3;
        channelCalls = 0;
        ASSERT_TRUE(apply(mappingText("KitMapping presetVersion=\"3.0\"", body)));
        EXPECT_EQ(channel, expected) << body;
        EXPECT_EQ(channelCalls, calls) << body;
    }

    // The callback is optional: a document with a channel still applies when nobody takes it.
    manager->setChannel = nullptr;
    EXPECT_TRUE(apply(mappingText("KitMapping presetVersion=\"3.0\"", element("MIDI_Channel", "4"))));
}

TEST_F(MidiMappingManagerTest, ApplyingSetsNotesUnderTheLoadingFlagAndNotifiesOnce)
{
    NoteWatcher watcher(*manager);
    rig->parameters.addParameterListener("bd_note", &watcher);
    CountingListener first, second;
    manager->addInstrumentNameListener(&first);
    // Adding the same listener twice must not make it run twice; the count of 1 below checks that.
    manager->addInstrumentNameListener(&first);
    manager->addInstrumentNameListener(&second);
    // Set beforehand so that the check below shows the apply clearing it.
    manager->modified.store(true);

    ASSERT_TRUE(apply(mappingText("KitMapping presetVersion=\"3.0\" author=\"Ann\"",
                                  element("kit1_bd_note", "G1") + "  <DESCRIPTION>"
                                      + juce::String::repeatedString("d", 1200) + "</DESCRIPTION>\r\n")));
    // Exactly one change of the note, made while loading was true, which lets listeners tell it
    // from a user's edit.
    EXPECT_EQ(watcher.loadingSeen, std::vector<bool> { true });
    EXPECT_FALSE(manager->loading.load());
    EXPECT_FALSE(manager->modified.load());
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(manager->author, "Ann");
    // The description had 1200 characters and is cut to 1000; its tag is matched without regard to
    // case.
    EXPECT_EQ(manager->description.length(), 1000);

    // A restore in progress keeps its flag through an apply.
    manager->loading.store(true);
    ASSERT_TRUE(apply(mappingText("KitMapping presetVersion=\"3.0\"", element("kit1_bd_note", "A1"))));
    EXPECT_TRUE(manager->loading.load());

    // Removing a listener a second time is allowed and does nothing.
    manager->removeInstrumentNameListener(&second);
    manager->removeInstrumentNameListener(&second);
    rig->parameters.removeParameterListener("bd_note", &watcher);
    manager->removeInstrumentNameListener(&first);
}

TEST_F(MidiMappingManagerTest, InstrumentNames)
{
    CountingListener listener;
    manager->addInstrumentNameListener(&listener);

    // Names set this way are cut to six characters, unlike names read from a version 5 document,
    // where "Kick Drum" stays whole.
    manager->setInstrumentName(1, "Snareish");
    EXPECT_EQ(manager->getInstrumentName(1), "Snarei");
    EXPECT_TRUE(manager->modified.load());
    EXPECT_EQ(listener.calls, 1);

    manager->modified.store(false);
    // Setting the name it already has still counts as an edit and still notifies.
    manager->setInstrumentName(1, "Snarei");
    EXPECT_TRUE(manager->modified.load());
    EXPECT_EQ(listener.calls, 2);

    manager->modified.store(false);
    // An empty name and indexes outside 0..2 are ignored: no change, no modified flag, no
    // notification.
    for (const auto& [index, name] : std::vector<std::pair<int, juce::String>> { { 0, {} }, { -1, "X" }, { 3, "X" } })
        manager->setInstrumentName(index, name);
    EXPECT_EQ(names(), (std::array<juce::String, 3> { "BD", "Snarei", "HH" }));
    EXPECT_FALSE(manager->modified.load());
    EXPECT_EQ(listener.calls, 2);
    EXPECT_EQ(manager->getInstrumentName(3), "");

    // During loading a name still takes effect but does not count as an edit.
    manager->loading.store(true);
    manager->setInstrumentName(2, "Ride");
    EXPECT_FALSE(manager->modified.load());
    EXPECT_EQ(manager->getInstrumentName(2), "Ride");
    manager->removeInstrumentNameListener(&listener);
}

TEST_F(MidiMappingManagerTest, SavedMappingLoadsBack)
{
    setNote("bd_note", 35);
    setNote("sn_note", 40);
    setNote("hh_note", 46);
    channel = 7;
    // "bd" differs from the default "BD" by case alone and is still written to the file; HH keeps
    // its default and is left out.
    manager->setInstrumentName(0, "bd");
    manager->setInstrumentName(1, "snare");
    manager->author = "Ann";
    manager->description = "Kit";

    const auto xml = manager->createMappingXml();
    const auto text = xml->toString();
    EXPECT_TRUE(text.startsWith(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KitMapping presetVersion=\"3.0\" timestamp=\""));
    // Once the \r\n pairs are gone no lone line feed may remain.
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n'));

    const std::regex iso(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(Z|[+-]\d{2}:\d{2}))");
    const auto stamp = xml->getStringAttribute("timestamp");
    EXPECT_TRUE(std::regex_match(stamp.toStdString(), iso)) << stamp;
    // Parsing the stamp back and comparing it with the present catches a wrong zone offset, which
    // the pattern alone would accept.
    EXPECT_LT(std::abs((juce::Time::fromISO8601(stamp) - juce::Time::getCurrentTime()).inSeconds()), 60.0);

    juce::StringArray tags;
    for (auto* child : xml->getChildIterator())
        tags.add(child->getTagName() + "=" + child->getStringAttribute("value"));
    // The Description value looks empty because its text is the element's content, not a value
    // attribute. The note names follow from the numbers: 35 is 2 * 12 + 11, so B0, and 46 is 3 *
    // 12 + 10, so A#1.
    EXPECT_EQ(tags,
              (juce::StringArray { "Description=", "kit1_bd_name=bd", "kit1_sn_name=snare", "MIDI_Channel=7",
                                   "kit1_bd_note=B0", "kit1_sn_note=E1", "kit1_hh_note=A#1" }));

    const auto file = userFile("Maker/Saved.xml");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(core::bindings::filesystem::writeTextAtomically(file, text));

    // Everything that was saved is changed first, so the checks after loading can pass only if the
    // file supplied the values.
    setNote("bd_note", 36);
    setNote("sn_note", 38);
    setNote("hh_note", 42);
    channel = 10;
    manager->setInstrumentName(0, "BD");
    manager->setInstrumentName(1, "SN");
    manager->author = {};
    manager->description = {};

    ASSERT_TRUE(manager->loadMappingFile(file));
    EXPECT_EQ(notes(), (std::array<int, 3> { 35, 40, 46 }));
    EXPECT_EQ(channel, 7);
    EXPECT_EQ(names(), (std::array<juce::String, 3> { "bd", "snare", "HH" }));
    EXPECT_EQ(manager->author, "Ann");
    EXPECT_EQ(manager->description, "Kit");
    EXPECT_FALSE(manager->modified.load());
    // Name and category come from the path Maker/Saved.xml, not from anything inside the document.
    EXPECT_EQ(manager->currentName, "Saved");
    EXPECT_EQ(manager->currentPath, file.getFullPathName());
    EXPECT_EQ(manager->getCurrentCategory(), "Maker");

    // Without a channel getter the file says 10; default names are not written.
    MidiMappingManager bare(rig->parameters, { "BD", "SN", "HH" });
    const auto plain = bare.createMappingXml();
    EXPECT_EQ(plain->getChildByName("MIDI_Channel")->getStringAttribute("value"), "10");
    EXPECT_EQ(plain->getChildByName("kit1_bd_name"), nullptr);
    // An empty description and author leave out the element and the attribute altogether.
    EXPECT_EQ(plain->getChildByName("Description"), nullptr);
    EXPECT_FALSE(plain->hasAttribute("author"));
}

TEST_F(MidiMappingManagerTest, UnreadableFilesChangeNothing)
{
    const auto folder = userFile("Folder.xml");
    folder.createDirectory();
    // G1 is 43, so a file that was applied by mistake would move bd_note away from 36.
    const auto noteElement = "<kit1_bd_note value=\"G1\"/>";
    // An unclosed root, a foreign root tag, a note given through a DOCTYPE entity, and a
    // well-formed mapping padded with blanks to more than 10 MiB.
    const std::pair<const char*, juce::String> files[] = {
        { "Broken.xml", juce::String("<KitMapping presetVersion=\"3.0\">") + noteElement },
        { "Other.xml", juce::String("<CorvaneZeltVesk presetVersion=\"3.0\">") + noteElement + "</CorvaneZeltVesk>" },
        { "Doctype.xml",
          juce::String("<?xml version=\"1.0\"?><!DOCTYPE k [<!ENTITY n \"G1\">]>")
              + "<KitMapping presetVersion=\"3.0\"><kit1_bd_note value=\"&n;\"/></KitMapping>" },
        { "Huge.xml",
          juce::String("<KitMapping presetVersion=\"3.0\">") + noteElement + "</KitMapping>"
              + juce::String::repeatedString(" ", 10 * 1024 * 1024) },
    };
    // An empty path, a file that does not exist, and a folder with an .xml name join the bad
    // files.
    juce::Array<juce::File> candidates { juce::File(), userFile("Missing.xml"), folder };
    for (const auto& [name, text] : files)
    {
        writeFile(userFile(name), text);
        candidates.add(userFile(name));
    }

    CountingListener listener;
    manager->addInstrumentNameListener(&listener);
    manager->setInstrumentName(0, "Kick");
    // Sets name and path without needing the file to exist, and leaves the modified flag from the
    // rename above in place.
    manager->setCurrentMappingFile(userFile("Current.xml"));
    // The rename above has already notified once, so counting starts again here.
    listener.calls = 0;

    for (const auto& file : candidates)
    {
        EXPECT_FALSE(manager->loadMappingFile(file)) << file.getFullPathName();
        EXPECT_EQ(note("bd_note"), 36);
        EXPECT_EQ(manager->getInstrumentName(0), "Kick");
        EXPECT_EQ(manager->currentName, "Current");
        // A failed load must keep the unsaved state, or the edit made above would look saved.
        EXPECT_TRUE(manager->modified.load());
    }
    EXPECT_EQ(listener.calls, 0);
    EXPECT_FALSE(manager->applyMappingXml(nullptr));
    manager->removeInstrumentNameListener(&listener);
}

TEST_F(MidiMappingManagerTest, ScanListsTwoFolderLevelsSorted)
{
    zeltvesk::test::ScopedTempFolder outside;
    const auto doc = mappingText("KitMapping presetVersion=\"3.0\"", {});
    writeFile(outside.getFolder().getChildFile("Secret.xml"), doc);

    writeFile(factoryFile("[Factory] Software/Stand.xml"), doc);
    writeFile(factoryFile("[Factory] Hardware/Roland/TR-909.xml"), doc);
    // Three folders down, one more than the scan descends, so it must not be listed.
    writeFile(factoryFile("[Factory] Hardware/Roland/Deep/Too Deep.xml"), doc);
    writeFile(factoryFile("[Factory] Hardware/Nord.xml"), doc);
    writeFile(userFile("Mine.xml"), doc);
    writeFile(userFile("Mine/b kit.xml"), doc);
    writeFile(userFile("Mine/A Kit.xml"), doc);
    writeFile(userFile("Mine/a kit.txt"), "text");
    // One linked file and one linked folder, both leading out of the data root; neither may
    // appear.
    ASSERT_TRUE(outside.getFolder().getChildFile("Secret.xml").createSymbolicLink(userFile("Mine/Link.xml"), true));
    ASSERT_TRUE(outside.getFolder().createSymbolicLink(userFile("Mine/Away"), true));

    manager->rescanMappings();
    std::vector<std::pair<juce::String, juce::String>> seen;
    for (const auto& item : manager->getMappingList())
        seen.emplace_back(item.category, item.name);
    // Sorted by category, then name. Files directly in the user folder have an empty category and
    // come first, and "[" sorts after "M", which puts the factory folders last. The .txt file is
    // missing as well.
    const std::vector<std::pair<juce::String, juce::String>> expected {
        { "", "Mine" },
        { "Mine", "A Kit" },
        { "Mine", "b kit" },
        { "[Factory] Hardware", "Nord" },
        { "[Factory] Hardware/Roland", "TR-909" },
        { "[Factory] Software", "Stand" },
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(manager->entries[4].path, factoryFile("[Factory] Hardware/Roland/TR-909.xml").getFullPathName());

    // The category is the folder path relative to the mapping folder; a file directly in it, or
    // outside the data root, has none.
    const std::pair<juce::File, const char*> categories[] = {
        { factoryFile("[Factory] Hardware/Roland/TR-909.xml"), "[Factory] Hardware/Roland" },
        { userFile("Top.xml"), "" },
        { outside.getFolder().getChildFile("X.xml"), "" },
    };
    for (const auto& [file, category] : categories)
    {
        manager->setCurrentMappingFile(file);
        EXPECT_EQ(manager->getCurrentCategory(), category) << file.getFullPathName();
    }
    manager->clearCurrentMapping();
    EXPECT_EQ(manager->getCurrentCategory(), "");
    EXPECT_TRUE(manager->currentName.isEmpty() && manager->currentPath.isEmpty());
}

TEST_F(MidiMappingManagerTest, CurrentFileFollowsRenames)
{
    int changes = 0;
    // Set before the current file is chosen, so the count of 0 below also shows that
    // setCurrentMappingFile does not call it.
    manager->onMappingChanged = [&] { ++changes; };
    manager->modified.store(true);
    manager->setCurrentMappingFile(userFile("Maker/Kit.xml"));

    manager->handleFileRenamed(userFile("Other.xml"), userFile("New.xml"));
    EXPECT_EQ(changes, 0);
    // Renaming a parent folder must carry the current path along: Maker/Kit.xml becomes
    // Brand/Kit.xml. No files exist here, so this works on paths alone.
    manager->handleFileRenamed(userFile("Maker"), userFile("Brand"));
    EXPECT_EQ(manager->currentPath, userFile("Brand/Kit.xml").getFullPathName());
    EXPECT_EQ(manager->getCurrentCategory(), "Brand");
    manager->handleFileRenamed(userFile("Brand/Kit.xml"), userFile("Brand/Renamed.xml"));
    EXPECT_EQ(manager->currentName, "Renamed");
    EXPECT_EQ(changes, 2);
    // A rename does not touch the contents, so unsaved edits stay marked.
    EXPECT_TRUE(manager->modified.load());
}
}

namespace
{
TEST(MidiMappingManagerFactory, EveryInstalledFactoryMappingApplies)
{
    // The data root must be fresh before the install, so that the counts below cover the factory
    // files and nothing left from elsewhere.
    zeltvesk::test::useFreshDataRoot();
    DataFolders::getInstance().ensureFolders();
    MidiMappingManager::installFactoryMappings();

    zeltvesk::test::LibraryTestRig rig;
    MidiMappingManager manager(rig.parameters, { "BD", "SN", "HH" });
    manager.rescanMappings();
    // Fatal on a mismatch, since the counts per category below mean little when the total is
    // wrong.
    ASSERT_EQ(manager.entries.size(), 114u);

    std::map<juce::String, int> perCategory;
    for (const auto& entry : manager.entries)
    {
        ++perCategory[entry.category];
        EXPECT_TRUE(manager.loadMappingFile(juce::File(entry.path))) << entry.path;
        EXPECT_EQ(manager.currentName, entry.name);
    }
    EXPECT_EQ(perCategory["[Factory] Hardware/Roland"], 12);
    EXPECT_EQ(perCategory["[Factory] Software/Ableton Live"], 37);
    EXPECT_EQ(perCategory["[Factory] General MIDI"], 2);
    // Uses count because operator[] would insert the empty category it is looking for.
    EXPECT_EQ(perCategory.count(""), 0u);
}
}
