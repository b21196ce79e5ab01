/*
 * Checks how a processor's state is written to a binary blob and read back. Tests either save one
 * processor and restore the blob into another, or wrap hand-written XML with the helpers below and
 * restore it into a live processor, then compare parameters, shared settings, and the preset and
 * mapping managers. Successive restores in one test act on the same processor, so what an earlier
 * one set is the starting point for the next. The last tests feed in unreadable numbers and
 * damaged bytes.
 */
#include "engine/HostState.h"
#include "engine/CorvaneZeltVeskProcessor.h"
#include "engine/params/ParameterIds.h"
#include "library/DataFolders.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// The text must be well-formed XML: parseXML returns null otherwise, and the result is
// dereferenced without a check. copyXmlToBinary adds the same framing a host would hand back.
juce::MemoryBlock blobOf(const juce::String& xmlText)
{
    juce::MemoryBlock out;
    auto xml = juce::parseXML(xmlText);
    juce::AudioProcessor::copyXmlToBinary(*xml, out);
    return out;
}

void restore(CorvaneZeltVeskProcessor& p, const juce::String& xmlText)
{
    const auto blob = blobOf(xmlText);
    p.setStateInformation(blob.getData(), (int) blob.getSize());
}

// Parameters store a normalised 0 to 1 value; this converts it to the parameter's own range. The
// id must exist, because getParameter returns null for an unknown one.
float plain(CorvaneZeltVeskProcessor& p, const juce::String& id)
{
    auto* param = p.parameters.getParameter(id);
    return param->convertFrom0to1(param->getValue());
}

// The inverse of plain(): converts to 0 to 1 first, since setValueNotifyingHost takes only
// normalised values.
void setPlain(CorvaneZeltVeskProcessor& p, const juce::String& id, float value)
{
    auto* param = p.parameters.getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1(value));
}

// Normalised values in the processor's parameter order, so the vectors of two processors can be
// compared element by element.
std::vector<float> allValues(CorvaneZeltVeskProcessor& p)
{
    std::vector<float> values;
    for (auto* param : p.getParameters())
        values.push_back(param->getValue());
    return values;
}

class HostStateTest : public ::testing::Test
{
protected:
    // Runs before each test body, so the data root is replaced before that test constructs its
    // first processor.
    void SetUp() override { zeltvesk::test::useFreshDataRoot(); }
};
}

TEST_F(HostStateTest, SavedStateHasTheBinaryLayoutAndEveryPropertyInOrder)
{
    CorvaneZeltVeskProcessor p;
    juce::MemoryBlock blob;
    p.getStateInformation(blob);

    // The framing takes 9 bytes: four for the tag, four for the length and one closing zero. This
    // assertion stops the test before the size - 9 and the reads below could go wrong on a shorter
    // blob.
    ASSERT_GT(blob.getSize(), 9u);
    const auto* bytes = static_cast<const char*>(blob.getData());
    EXPECT_EQ(juce::String(bytes, 4), "VC2!");
    // The stored length counts the text alone: 100 bytes of text make a blob of 109, and 109 - 9 =
    // 100.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), (juce::uint32) blob.getSize() - 9);
    EXPECT_EQ(bytes[blob.getSize() - 1], 0);
    const juce::String text = juce::String::fromUTF8(bytes + 8);
    EXPECT_TRUE(text.startsWith("<?xml"));
    EXPECT_FALSE(text.containsChar('\n'));

    auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), (int) blob.getSize());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "CorvaneZeltVesk");
    const juce::StringArray expected { "version",
                                       "minCompatibleVersion",
                                       "internal_clock_sync",
                                       "internal_clock_bpm",
                                       "midi_output_channel",
                                       "midi_output_device_name",
                                       "midi_output_device_id",
                                       "xy_map_animation",
                                       "beat_monitor_state",
                                       "theme_name",
                                       "chaos_type",
                                       "editor_width",
                                       "editor_height",
                                       "preset_name",
                                       "preset_category",
                                       "preset_modified",
                                       "midi_mapping_name",
                                       "midi_mapping_modified",
                                       "kit1_bd_name",
                                       "kit1_sn_name",
                                       "kit1_hh_name" };
    juce::StringArray names;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        names.add(xml->getAttributeName(i));
    // StringArray equality is sensitive to order, so moving a property in the table fails here
    // just as dropping one does.
    EXPECT_EQ(names, expected);
    EXPECT_EQ(xml->getStringAttribute("version"), "1.0");
    EXPECT_EQ(xml->getStringAttribute("minCompatibleVersion"), "0.3.0");
    EXPECT_EQ(xml->getStringAttribute("chaos_type"), "ZELT");
    EXPECT_EQ(xml->getIntAttribute("midi_output_channel"), 10);
    EXPECT_EQ(xml->getNumChildElements(), 57);
}

TEST_F(HostStateTest, RoundTripInThePlugInRestoresEverything)
{
    juce::MemoryBlock blob;
    std::vector<float> saved;
    {
        // The inner scope destroys this processor before the second one exists, so nothing can be
        // carried over through a live object.
        CorvaneZeltVeskProcessor p;
        std::mt19937 rng(7);
        for (auto* param : p.getParameters())
            param->setValueNotifyingHost(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));
        // Read back after setting instead of keeping the random numbers, so any snapping a
        // parameter applies is already in the expected values.
        saved = allValues(p);
        p.getSharedSettings().internalTempo = 97.5f;
        p.setMidiOutputChannel(3);
        p.getSharedSettings().xyMapAnimation = false;
        p.getSharedSettings().beatMonitorValue = 0.0f;
        p.getSharedSettings().themeName = "Light";
        p.getSharedSettings().chaosType = 1;
        p.getSharedSettings().editorWidth = 1234;
        p.getSharedSettings().editorHeight = 555;
        p.presetManager->setCurrentPresetFile(
            DataFolders::getInstance().getFactoryPresetsFolder().getChildFile("[Factory] Init.xml"));
        p.presetManager->modified = true;
        p.midiMappingManager->currentName = "My Kit";
        p.midiMappingManager->modified = true;
        p.midiMappingManager->setInstrumentName(1, "Clap");
        p.getStateInformation(blob);
    }

    CorvaneZeltVeskProcessor q;
    q.setStateInformation(blob.getData(), (int) blob.getSize());
    EXPECT_EQ(allValues(q), saved);
    EXPECT_FLOAT_EQ(q.getSharedSettings().internalTempo.load(), 97.5f);
    // Channels are set from 1 but held from 0, so channel 3 becomes index 2.
    EXPECT_EQ(q.voices[2].channelIndex.load(), 2);
    EXPECT_FALSE(q.getSharedSettings().xyMapAnimation.load());
    EXPECT_EQ(q.getSharedSettings().beatMonitorValue.load(), 0.0f);
    EXPECT_EQ(q.getSharedSettings().themeName, "Light");
    // Only the theme's name was set before saving; the restore has to derive the colour scheme
    // from it.
    EXPECT_TRUE(q.getSharedSettings().colourScheme == ColorScheme::getLightScheme());
    EXPECT_EQ(q.getSharedSettings().chaosType.load(), 1);
    EXPECT_EQ(q.getSharedSettings().editorWidth.load(), 1234);
    EXPECT_EQ(q.getSharedSettings().editorHeight.load(), 555);
    EXPECT_EQ(q.presetManager->currentName, "[Factory] Init");
    EXPECT_TRUE(q.presetManager->modified.load());
    EXPECT_EQ(q.midiMappingManager->currentName, "My Kit");
    EXPECT_TRUE(q.midiMappingManager->modified.load());
    EXPECT_EQ(q.midiMappingManager->getInstrumentName(1), "Clap");
    EXPECT_FALSE(q.transport.useInternalClock);

    // The loading flag stays up after setStateInformation returns and is lowered once the message
    // loop has run, so the pump must come between the two checks.
    EXPECT_TRUE(q.presetManager->loading.load());
    zeltvesk::test::pumpMessages(50);
    EXPECT_FALSE(q.presetManager->loading.load());
    EXPECT_FALSE(q.midiMappingManager->loading.load());
    EXPECT_TRUE(q.midiMappingManager->modified.load()); // the restore itself marks nothing
}

TEST_F(HostStateTest, PropertyCases)
{
    CorvaneZeltVeskProcessor p;

    restore(
        p,
        R"(<CorvaneZeltVesk internal_clock_sync="0.0" internal_clock_bpm="300" midi_output_channel="0" chaos_type="hardware" version="9.9" minCompatibleVersion="9.0"/>)");
    EXPECT_FALSE(p.transport.useInternalClock); // the plug-in keeps following the host
    EXPECT_EQ(p.getSharedSettings().internalClockSync.load(), 1.0f);
    // A tempo above the range is limited, not rejected: 300 becomes 240. The higher version
    // numbers in the same state do not stop it from being applied.
    EXPECT_FLOAT_EQ(p.getSharedSettings().internalTempo.load(), 240.0f);
    // Channel 0 would give index -1 and is held at 0; below, 17 would give 16 and is held at 15.
    EXPECT_EQ(p.voices[0].channelIndex.load(), 0);
    // Type names are matched by exact case: "hardware" does not select type 1, while "HARDWARE"
    // does in the next restore.
    EXPECT_EQ(p.getSharedSettings().chaosType.load(), 0);

    restore(
        p,
        R"(<CorvaneZeltVesk midi_output_channel="17" chaos_type="HARDWARE"><PARAM id="beat_monitor" value="0.3"/></CorvaneZeltVesk>)");
    EXPECT_EQ(p.voices[1].channelIndex.load(), 15);
    EXPECT_EQ(p.getSharedSettings().chaosType.load(), 1);
    // The beat monitor can also arrive as a PARAM child, where 0.3 is read as off.
    EXPECT_EQ(p.getSharedSettings().beatMonitorValue.load(), 0.0f);
    EXPECT_FALSE(p.transport.useInternalClock);

    restore(p, R"(<corvanezeltvesk chaos_type="HARDWARE"/>)"); // root compared ignoring case
    EXPECT_EQ(p.getSharedSettings().chaosType.load(), 1);
    // Applying this state would turn the type back to 0, so the 1 that remains shows that a
    // foreign root is ignored whole.
    restore(p, R"(<SomethingElse chaos_type="ZELT"/>)");
    EXPECT_EQ(p.getSharedSettings().chaosType.load(), 1);
}

// A state from a later build keeps what this build does not know, and its root's name whatever
// the case it came in.
TEST_F(HostStateTest, UnknownPropertiesSurviveAndTheRootIsNormalised)
{
    CorvaneZeltVeskProcessor p;
    restore(
        p,
        R"(<corvanezeltvesk later_setting="7" theme_name="Light" another="x"><PARAM id="bd_swing" value="-1.1"/></corvanezeltvesk>)");

    juce::MemoryBlock blob;
    p.getStateInformation(blob);
    auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), (int) blob.getSize());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "CorvaneZeltVesk");
    EXPECT_EQ(xml->getStringAttribute("later_setting"), "7");
    EXPECT_EQ(xml->getStringAttribute("another"), "x");
    EXPECT_EQ(xml->getStringAttribute("theme_name"), "Light");
    const auto n = xml->getNumAttributes();
    // Guards the n - 2 and n - 1 lookups below.
    ASSERT_GE(n, 2);
    EXPECT_EQ(xml->getAttributeName(n - 2), "later_setting"); // after the table, in their order
    EXPECT_EQ(xml->getAttributeName(n - 1), "another");
    EXPECT_EQ(xml->getNumChildElements(), 57);

    CorvaneZeltVeskProcessor q;
    q.setStateInformation(blob.getData(), (int) blob.getSize());
    // The tolerance allows for float rounding, as -1.1 is converted to the 0 to 1 range and back.
    EXPECT_NEAR(plain(q, "bd_swing"), -1.1f, 1e-4f);
    juce::MemoryBlock again;
    q.getStateInformation(again);
    // Saving a restored state must reproduce it byte for byte, unknown properties and their order
    // included.
    EXPECT_EQ(again, blob);
}

TEST_F(HostStateTest, PresetNamingFollowsTheLibrary)
{
    CorvaneZeltVeskProcessor p;
    const auto factory = DataFolders::getInstance().getFactoryPresetsFolder();
    factory.getChildFile("Funk").createDirectory();
    // The file has to exist under the factory folder before the restore, whose expected path is
    // built from category and name as Funk/Groove.xml.
    factory.getChildFile("Funk/Groove.xml").replaceWithText("<CorvaneZeltVesk/>");

    restore(p, R"(<CorvaneZeltVesk preset_name="Groove" preset_category="Funk"/>)");
    EXPECT_EQ(juce::File(p.presetManager->currentPath), factory.getChildFile("Funk/Groove.xml"));
    EXPECT_EQ(p.presetManager->currentCategory, "Funk");

    restore(p, R"(<CorvaneZeltVesk/>)"); // no name: the current preset stays
    EXPECT_EQ(p.presetManager->currentName, "Groove");

    // Each of these would lead out of the library folder if used as a path; "a/../../b", for one,
    // resolves to "../b". They are tried first as name, then as category, and the current preset
    // must stay.
    for (const auto* hostile : { "../../x", "~", "a/../../b" })
    {
        restore(p, juce::String(R"(<CorvaneZeltVesk preset_name=")") + hostile + R"(" preset_category=""/>)");
        EXPECT_EQ(p.presetManager->currentName, "Groove") << hostile;
        restore(p, juce::String(R"(<CorvaneZeltVesk preset_name="x" preset_category=")") + hostile + R"("/>)");
        EXPECT_EQ(p.presetManager->currentName, "Groove") << hostile;
    }

    // An empty name differs from a missing one: missing keeps the current preset, empty clears it.
    restore(p, R"(<CorvaneZeltVesk preset_name=""/>)");
    EXPECT_TRUE(p.presetManager->currentName.isEmpty());
    EXPECT_TRUE(p.presetManager->currentPath.isEmpty());
}

TEST_F(HostStateTest, UnreadableParameterValuesKeepTheCurrentValue)
{
    CorvaneZeltVeskProcessor p;
    setPlain(p, ParameterIds::topographicX, 100.0f);
    setPlain(p, ParameterIds::topographicY, 50.0f);
    // A value that is not finite skips only its own parameter; the density in the same state must
    // still arrive.
    restore(
        p,
        R"(<CorvaneZeltVesk><PARAM id="topographic_x" value="nan"/><PARAM id="topographic_y" value="inf"/><PARAM id="density_bd" value="200"/></CorvaneZeltVesk>)");
    EXPECT_EQ(plain(p, ParameterIds::topographicX), 100.0f);
    EXPECT_EQ(plain(p, ParameterIds::topographicY), 50.0f);
    EXPECT_EQ(plain(p, ParameterIds::densityIds[0]), 200.0f);
}

TEST_F(HostStateTest, RandomAndMutatedBlobsChangeNothing)
{
    CorvaneZeltVeskProcessor p;
    juce::MemoryBlock valid;
    p.getStateInformation(valid);
    // Taken before any damaged blob is applied, so it holds the defaults that the fresh processor
    // is compared with at the end.
    const auto before = allValues(p);

    std::mt19937 rng(1234);
    auto byte = [&] { return (char) std::uniform_int_distribution<int>(0, 255)(rng); };
    for (int i = 0; i < 3000; ++i)
    {
        // Each round starts from an intact copy, so damage does not build up in the blob, though
        // the processor itself is reused.
        juce::MemoryBlock blob(valid);
        switch (i % 5)
        {
            case 0:
                // Sizes from 0 to 12 fall on both sides of the 9 framing bytes.
                blob.setSize((size_t) std::uniform_int_distribution<int>(0, 12)(rng));
                break;
            case 1:
                // Flips one bit in one of the four tag bytes, for example 'V' (0x56) to 'v'
                // (0x76), so the tag never matches.
                static_cast<char*>(blob.getData())[std::uniform_int_distribution<int>(0, 3)(rng)] ^= 0x20;
                break;
            case 2:
                // Bytes 4 to 7 hold the length, which now claims far more than the halved blob
                // contains.
                static_cast<juce::uint32*>(blob.getData())[1] = 0xFFFFFFFFu;
                blob.setSize(blob.getSize() / 2);
                break;
            case 3:
                // Overwrites start at byte 8, leaving tag and length intact so that the damaged
                // text gets as far as the XML parser.
                for (int k = 0; k < 8; ++k)
                    static_cast<char*>(
                        blob.getData())[(size_t) std::uniform_int_distribution<int>(8, (int) blob.getSize() - 1)(rng)] =
                        byte();
                break;
            default:
                blob.setSize((size_t) std::uniform_int_distribution<int>(0, 400)(rng));
                for (size_t k = 0; k < blob.getSize(); ++k)
                    static_cast<char*>(blob.getData())[k] = byte();
        }
        p.setStateInformation(blob.getData(), (int) blob.getSize());
    }
    // Damaged text can still parse; then only values that read as numbers may land. Random
    // bytes never form our root, so the untouched cases must leave everything as it was.
    for (auto* param : p.getParameters())
        EXPECT_TRUE(std::isfinite(param->getValue()));

    // The first processor may have taken on values from damaged text that still parsed, so the
    // exact comparison needs one that has seen only random bytes.
    CorvaneZeltVeskProcessor fresh;
    for (int i = 0; i < 500; ++i)
    {
        juce::MemoryBlock blob((size_t) std::uniform_int_distribution<int>(0, 300)(rng));
        for (size_t k = 0; k < blob.getSize(); ++k)
            static_cast<char*>(blob.getData())[k] = byte();
        fresh.setStateInformation(blob.getData(), (int) blob.getSize());
    }
    EXPECT_EQ(allValues(fresh), before);
}
